// The environment file ZORLAN.SYS that zorlan loads at start: one 1026-byte block, written
// by zorbat -w from the settings text zorlan.cfg in the current directory.  Strings are
// zero-terminated and zero-filled; numbers are 16-bit little-endian; 99 in select, inmode
// and time means "not set".  The offsets are the contract with zorlan.
#pragma once

#include <cstdint>

namespace zor {

namespace environment_file {
inline constexpr int size = 1026;
inline constexpr int not_set = 99;

struct Field {
    int offset;
    int size;
};
inline constexpr Field editor{0, 12};
inline constexpr Field dbms{12, 64};
inline constexpr Field temp{76, 64};
inline constexpr Field select{140, 2};
inline constexpr Field inmode{142, 2};
inline constexpr Field sever{144, 12};
inline constexpr Field time{156, 2};
inline constexpr Field auto_{158, 2};
inline constexpr Field name{160, 24};
inline constexpr Field tel{184, 16};
inline constexpr Field fax{200, 16};
inline constexpr Field no{216, 16};
inline constexpr Field adr{232, 60};
inline constexpr Field adr1{292, 60};
inline constexpr Field ets{352, 60};
inline constexpr Field ets1{412, 60};
inline constexpr Field reserved{472, 554};
}  // namespace environment_file

// zorbat -w: zorlan.cfg to ZORLAN.SYS.  0 done; -1 when the settings text cannot be opened
// or the environment file cannot be opened or written (a message says which).
std::int16_t convert_settings_text();

// The block a settings text gives, line by line, without touching a file.
class SettingsImage {
  public:
    SettingsImage();
    void apply_line(const char* line);
    const char* bytes() const { return image_; }

  private:
    char image_[environment_file::size];
};

}  // namespace zor
