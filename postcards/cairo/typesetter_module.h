// What the typesetting module offers its loader: one function that makes the typesetter.
// The module file lies beside the programs (a build) or in lib/zorlan/ beside bin/ (an
// install).
#pragma once

#include "postcards/typesetter.h"

namespace zor::postcards {

inline constexpr const char* kTypesetterModule = "zorlan-typesetter.so";
inline constexpr const char* kTypesetterModuleInstalled = "../lib/zorlan/zorlan-typesetter.so";
inline constexpr const char* kNewTypesetter = "zorlan_new_typesetter";

}  // namespace zor::postcards

extern "C" zor::postcards::Typesetter* zorlan_new_typesetter();
