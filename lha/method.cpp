#include "lha/method.h"

namespace lha {

Method method_of(std::string_view id) {
    if (id == "-lh0-") return Method::lh0;
    if (id == "-lh4-") return Method::lh4;
    if (id == "-lh5-") return Method::lh5;
    if (id == "-lh6-") return Method::lh6;
    if (id == "-lh7-") return Method::lh7;
    if (id == "-lhd-") return Method::lhd;
    return Method::unknown;
}

bool is_lz(Method m) {
    return m == Method::lh4 || m == Method::lh5 || m == Method::lh6 || m == Method::lh7;
}

LzParams lz_params(Method m) {
    switch (m) {
        case Method::lh4:
            return {12, 14, 4};
        case Method::lh6:
            return {15, 16, 5};
        case Method::lh7:
            return {16, 17, 5};
        default:
            return {13, 14, 4};
    }
}

}  // namespace lha
