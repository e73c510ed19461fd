// The typesetting module: cairo and pango behind the typesetter, in a shared object of its
// own that zorbat loads only for the printed output (make_typesetter.h).
#include "postcards/cairo/typesetter_module.h"

#include "postcards/cairo/cairo_typesetter.h"

extern "C" zor::postcards::Typesetter* zorlan_new_typesetter() {
    return new zor::postcards::CairoTypesetter();
}
