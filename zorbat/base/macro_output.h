// Where the macro output goes: a file opened for appending, the console device CON, or
// the device NUL.  The run state holds it, so that the break handler can close it and
// nothing written so far is lost.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/text_file.h"

namespace zorbat {

class MacroOutput {
  public:
    // Opens directory + name for appending; the names CON and NUL (any case) are the
    // devices.  The directory may be one others share (/tmp): the file is reached through
    // no link below the directory and taken only as this user's plain file with one name
    // (OpenMode::own_file).  False when the file cannot be opened; refused() then tells a
    // file refused for that from one that could not be opened at all.
    bool open(const std::string& directory, std::string_view name);
    bool refused() const { return refused_; }
    void open_console();
    bool is_open() const { return target_ != Target::none; }
    // False once a write has failed.
    bool write(std::string_view text);
    // False when the file could not be written to its end.
    bool close();
    const std::string& name() const { return name_; }

  private:
    enum class Target { none, file, console, null };
    Target target_ = Target::none;
    platform::TextWriter file_;
    std::string name_;
    bool refused_ = false;
};

}  // namespace zorbat
