#include "platform/os/command_builtins.h"

#include <string>
#include <vector>

#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"

namespace platform {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kChunk = 65536;

bool is_device(std::string_view name, std::string_view device) {
    if (!name.empty() && name.back() == ':') name.remove_suffix(1);
    return dos_name::names_equal(name, device);
}

// Where a built-in's standard output goes.
class Output {
  public:
    explicit Output(const Redirect& redirect) {
        bool console_device = redirect.kind != Redirect::Kind::none &&
                              redirect.kind != Redirect::Kind::null &&
                              is_console_device(redirect.path);
        if (redirect.kind == Redirect::Kind::none || console_device) {
            kind_ = Kind::console;
        } else if (redirect.kind == Redirect::Kind::null || is_null_device(redirect.path)) {
            kind_ = Kind::null;
        } else {
            kind_ = Kind::file;
            bool append = redirect.kind == Redirect::Kind::append;
            handle_ =
                file_system().open(redirect.path, append ? OpenMode::create : OpenMode::replace);
            if (handle_ >= 0 && append) {
                std::int64_t length = file_system().length(handle_);
                offset_ = length > 0 ? static_cast<std::uint64_t>(length) : 0;
            }
        }
    }
    ~Output() {
        if (handle_ >= 0) file_system().close(handle_);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    bool ok() const { return kind_ != Kind::file || handle_ >= 0; }

    bool write(std::string_view bytes) {
        switch (kind_) {
            case Kind::console:
                console().write_out(bytes);
                return true;
            case Kind::null:
                return true;
            case Kind::file:
                break;
        }
        if (file_system().write_at(handle_, offset_, bytes.data(), bytes.size()) !=
            static_cast<std::int64_t>(bytes.size())) {
            return false;
        }
        offset_ += bytes.size();
        return true;
    }

  private:
    enum class Kind { console, null, file };
    Kind kind_ = Kind::console;
    int handle_ = -1;
    std::uint64_t offset_ = 0;
};

// The file arguments of a command.  A word starting with "/" is a path here, not a DOS
// switch: the requests are structured and need no switches.
std::vector<std::string> operands(const CommandRequest& request) {
    std::vector<std::string> names;
    for (const std::string& arg : request.args) {
        if (!arg.empty()) names.push_back(arg);
    }
    return names;
}

// Copies a file's bytes to sink; with text set, up to the first Ctrl-Z.
template <typename Sink>
bool pass_file(std::string_view path, bool text, Sink sink) {
    FileSystem& fs = file_system();
    int handle = fs.open(path, OpenMode::read);
    if (handle < 0) return false;
    std::string buffer(kChunk, '\0');
    std::uint64_t offset = 0;
    bool ok = true;
    for (;;) {
        std::int64_t n = fs.read_at(handle, offset, buffer.data(), buffer.size());
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        std::string_view piece(buffer.data(), static_cast<std::size_t>(n));
        std::size_t end = text ? piece.find(kCtrlZ) : std::string_view::npos;
        if (!sink(piece.substr(0, end))) {
            ok = false;
            break;
        }
        if (end != std::string_view::npos) break;
        offset += static_cast<std::uint64_t>(n);
    }
    fs.close(handle);
    return ok;
}

int type_files(const CommandRequest& request) {
    Output out(request.output);
    if (!out.ok()) return -1;
    std::vector<std::string> names = operands(request);
    if (names.empty()) return -1;
    int result = 0;
    for (const std::string& name : names) {
        if (!pass_file(name, true, [&](std::string_view bytes) { return out.write(bytes); })) {
            result = -1;
        }
    }
    return result;
}

int erase_files(const CommandRequest& request) {
    std::vector<std::string> names = operands(request);
    if (names.empty()) return -1;
    int result = 0;
    for (const std::string& name : names) {
        if (file_system().remove(name) != 0) result = -1;
    }
    return result;
}

int copy_file(const CommandRequest& request) {
    Output out(request.output);
    if (!out.ok()) return -1;
    std::vector<std::string> names = operands(request);
    if (names.size() != 2) return -1;
    const std::string& source = names[0];
    std::string target = names[1];
    FileSystem& fs = file_system();
    if (!fs.file_exists(source)) return -1;

    if (is_null_device(target)) {
        return pass_file(source, false, [](std::string_view) { return true; }) ? 0 : -1;
    }
    if (is_console_device(target)) {
        return pass_file(source, false,
                         [](std::string_view bytes) {
                             console().write_out(bytes);
                             return true;
                         })
                   ? 0
                   : -1;
    }
    if (fs.directory_exists(target)) {
        if (!dos_name::is_separator(target, target.size() - 1)) target += '\\';
        target += dos_name::base_name(source);
    }
    // A file copied onto itself would be emptied before it is read.
    if (fs.native_path(source) == fs.native_path(target)) return -1;

    int handle = fs.open(target, OpenMode::replace);
    if (handle < 0) return -1;
    std::uint64_t offset = 0;
    bool ok = pass_file(source, false, [&](std::string_view bytes) {
        if (fs.write_at(handle, offset, bytes.data(), bytes.size()) !=
            static_cast<std::int64_t>(bytes.size())) {
            return false;
        }
        offset += bytes.size();
        return true;
    });
    fs.close(handle);
    return ok ? 0 : -1;
}

}  // namespace

bool is_null_device(std::string_view name) {
    return is_device(name, "NUL");
}
bool is_console_device(std::string_view name) {
    return is_device(name, "CON");
}

bool is_builtin(std::string_view program) {
    return dos_name::names_equal(program, "copy") || dos_name::names_equal(program, "erase") ||
           dos_name::names_equal(program, "del") || dos_name::names_equal(program, "type");
}

int run_builtin(const CommandRequest& request) {
    if (dos_name::names_equal(request.program, "copy")) return copy_file(request);
    if (dos_name::names_equal(request.program, "type")) return type_files(request);
    if (dos_name::names_equal(request.program, "erase") ||
        dos_name::names_equal(request.program, "del")) {
        return erase_files(request);
    }
    return -1;
}

}  // namespace platform
