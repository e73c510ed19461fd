#include "postcards/cairo/make_typesetter.h"

#include "postcards/cairo/cairo_typesetter.h"

namespace zor::postcards {

std::unique_ptr<Typesetter> make_typesetter(std::string&) {
    return std::make_unique<CairoTypesetter>();
}

}  // namespace zor::postcards
