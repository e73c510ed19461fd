// The settings of the printed output: a file of its own, postcards.cfg in the user's
// settings directory ($XDG_CONFIG_HOME/zorlan/, else ~/.config/zorlan/), in the form of
// zorlan.cfg: Shift-JIS lines of a key, a TAB, a description, a TAB and the value ("!"
// begins a comment, NULL is an empty value).  Options of the command line win over it.
//
//   name          the sender's name (family and given name parted by a blank)
//   joint         the sender's joint names, parted by 、 or a comma
//   no            the sender's postal code
//   adr1, adr2    the sender's address lines
//   honorific     what follows the addressee's name (様)
//   boxes         1: draw the postal code boxes; 0: the cards have them printed
//   sender_boxes  where the sender's boxes are: the left edge and the top in mm ("6 133")
//   font          the fonts to set in, as fontconfig names them, the first found is used
//                 ("IPAexMincho,Noto Serif CJK JP")
#pragma once

#include <string>

#include "postcards/postcard_layout.h"

namespace zor::postcards {

inline constexpr const char* kSettingsFile = "postcards.cfg";
inline constexpr const char* kDefaultFonts = "IPAexMincho,Noto Serif CJK JP";

struct PrintSettings {
    Sender sender;
    CardStyle style;
    std::string fonts = kDefaultFonts;
};

// The settings file's path: the user's settings directory and kSettingsFile ("" when the
// user has no settings directory).
std::string settings_path();

// Reads the settings file at path into settings (what it does not set stays).  A missing
// file is no error unless required; a line whose value is wrong is reported with its
// line number and fails the read.
bool read_settings(const std::string& path, bool required, PrintSettings& settings);

// One key and its value into settings, as the file and the options give them; false when
// the value is wrong for the key (unknown keys are the caller's to report).
enum class Setting { taken, unknown, bad_value };
Setting apply_setting(const std::string& key, const std::string& value, PrintSettings& settings);

}  // namespace zor::postcards
