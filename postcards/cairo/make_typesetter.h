// The typesetter that the programs use: cairo and pango where the build found them, else
// none, and why.
#pragma once

#include <memory>
#include <string>

#include "postcards/typesetter.h"

namespace zor::postcards {

// nullptr (why_not says what is missing) when this build has no typesetting library.
std::unique_ptr<Typesetter> make_typesetter(std::string& why_not);

}  // namespace zor::postcards
