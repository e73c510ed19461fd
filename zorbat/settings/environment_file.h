// zorbat -w: the settings text zorlan.cfg in the current directory to the environment file
// ZORLAN.SYS that zorlan loads at start (its block: book/environment_block.h).
#pragma once

#include <cstdint>
#include <string>

#include "book/environment_block.h"

namespace zorbat {

// zorbat -w: zorlan.cfg to ZORLAN.SYS.  0 done; -1 when the settings text cannot be opened
// or the environment file cannot be opened or written (a message says which).
std::int16_t convert_settings_text();
// The same between two named files.
std::int16_t convert_settings_file(const std::string& settings_path,
                                   const std::string& environment_path);

// The block a settings text gives, line by line, without touching a file.
class SettingsImage {
  public:
    void apply_line(const char* line);
    const zor::environment_block::Settings& settings() const { return settings_; }
    // The block of the settings (book/environment_block.h encodes it).
    const char* bytes();

  private:
    zor::environment_block::Settings settings_;
    char image_[zor::environment_block::kLength];
};

}  // namespace zorbat
