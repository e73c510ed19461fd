#include "platform/os/module.h"

#include <dlfcn.h>

#include "platform/os/file_system.h"

namespace platform {

void* module_symbol(const std::string& path, const char* name, std::string& error) {
    const std::string native = file_system().native_path(path);
    void* module = ::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
        const char* why = ::dlerror();
        error = why != nullptr ? why : native;
        return nullptr;
    }
    ::dlerror();
    void* symbol = ::dlsym(module, name);
    if (symbol == nullptr) {
        const char* why = ::dlerror();
        error = why != nullptr ? why : name;
    }
    return symbol;
}

}  // namespace platform
