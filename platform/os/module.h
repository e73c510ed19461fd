// Parts of a program that only some of its runs need, loaded by the run that does: a shared
// object found by its path (as the file layer names paths), kept loaded for the rest of the
// run, since what its code makes must not outlive it.  The printed output's typesetting
// libraries come this way, so that every other job of zorbat starts without loading them.
#pragma once

#include <string>

namespace platform {

// The address of the symbol of that name in the shared object at path, or nullptr with the
// loader's words in error (no such file, a library it needs is missing, no such symbol).
void* module_symbol(const std::string& path, const char* name, std::string& error);

}  // namespace platform
