#include "zorbat/base/macro_output.h"

#include "platform/os/command_builtins.h"
#include "platform/os/console.h"
#include "platform/os/file_system.h"

namespace zorbat {

bool MacroOutput::open(const std::string& directory, std::string_view name) {
    close();
    refused_ = false;
    name_ = std::string(name);
    if (platform::is_console_device(name)) {
        target_ = Target::console;
        return true;
    }
    if (platform::is_null_device(name)) {
        target_ = Target::null;
        return true;
    }
    name_ = directory + name_;
    platform::FileSystem& fs = platform::file_system();
    if (fs.path_below(directory, name) != platform::PathBelow::plain) {
        refused_ = true;
        return false;
    }
    if (!file_.open(name_, platform::TextWriter::Mode::append_own)) {
        refused_ = fs.last_error() == platform::file_error::kLink ||
                   fs.last_error() == platform::file_error::kNotOwn;
        return false;
    }
    target_ = Target::file;
    return true;
}

void MacroOutput::open_console() {
    close();
    name_ = "CON";
    target_ = Target::console;
}

bool MacroOutput::write(std::string_view text) {
    switch (target_) {
        case Target::file:
            return file_.write(text);
        case Target::console:
            platform::console().write_out(text);
            return true;
        case Target::null:
            return true;
        case Target::none:
            break;
    }
    return false;
}

bool MacroOutput::close() {
    const Target was = target_;
    target_ = Target::none;
    if (was == Target::console) platform::console().flush();
    return was == Target::file ? file_.close() : true;
}

}  // namespace zorbat
