// A build without cairo and pango: the printed output says so.
#include "postcards/cairo/make_typesetter.h"

namespace zor::postcards {

std::unique_ptr<Typesetter> make_typesetter(std::string& why_not, std::string&) {
    why_not = "cairo, pango (libcairo2-dev, libpango1.0-dev)";
    return nullptr;
}

}  // namespace zor::postcards
