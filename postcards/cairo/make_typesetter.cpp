/*
 * Loads the typesetting module from the directory of the program's own path and hands the caller
 * ownership of the object its factory makes, or returns null with the path and error in
 * not_loaded.
 */
#include "postcards/cairo/make_typesetter.h"

#include "platform/os/dos_name.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/os/module.h"
#include "postcards/cairo/typesetter_module.h"

namespace zor::postcards {

std::unique_ptr<Typesetter> make_typesetter(std::string&, std::string& not_loaded) {
    const std::string own = platform::environment().own_path();
    const std::string directory(platform::dos_name::directory_prefix(own));
    std::string path = directory + kTypesetterModule;
    // The second name is not tested; if it is absent too, the error names this path.
    if (!platform::file_system().file_exists(path)) path = directory + kTypesetterModuleInstalled;
    std::string error;
    void* make = platform::module_symbol(path, kNewTypesetter, error);
    if (make == nullptr) {
        not_loaded = path + ": " + error;
        return nullptr;
    }
    using Make = Typesetter* (*)();
    return std::unique_ptr<Typesetter>(reinterpret_cast<Make>(make)());
}

}  // namespace zor::postcards
