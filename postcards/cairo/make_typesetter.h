// The typesetter that the programs use: cairo and pango, in the typesetting module that is
// loaded the first time one is asked for (typesetter_module.h), so that no other job loads
// the typesetting libraries; else none, and why.
#pragma once

#include <memory>
#include <string>

#include "postcards/typesetter.h"

namespace zor::postcards {

// nullptr when there is none: why_not says what this build was made without, or
// not_loaded which module could not be loaded, and why.
std::unique_ptr<Typesetter> make_typesetter(std::string& why_not, std::string& not_loaded);

}  // namespace zor::postcards
