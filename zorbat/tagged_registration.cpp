#include "zorbat/jobs.h"

std::int16_t zor::register_original() {
    return 0;
}
std::int16_t zor::register_csv() {
    return 0;
}
