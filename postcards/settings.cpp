/*
 * Turns pairs of key and value into the sender, card style and fonts of a PrintSettings.
 * read_settings splits the lines of a file into such pairs and hands them to apply_setting, which
 * holds the rules for each key and can be called with values from elsewhere too. A later value
 * replaces an earlier one, so options must be applied after the file to win over it.
 */
#include "postcards/settings.h"

#include <cstdlib>
#include <cstring>

#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "platform/os/text_file.h"
#include "platform/os/user_directories.h"
#include "postcards/messages.h"
#include "postcards/vertical_form.h"

namespace zor::postcards {

namespace {

constexpr std::size_t kLineSize = 1024;

bool parse_millimetres(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The first test refuses text with no number at its start; the range test also refuses a NaN.
    return end != text.c_str() && value >= 0 && value <= 200;
}

}  // namespace

std::string settings_path() {
    const std::string directory = platform::user_settings_directory();
    return directory.empty() ? "" : directory + kSettingsFile;
}

Setting apply_setting(const std::string& key, const std::string& value, PrintSettings& settings) {
    Sender& sender = settings.sender;
    if (key == "name") {
        sender.name = person_name(value);
    } else if (key == "joint") {
        // A new vector makes these names replace the earlier joint names instead of adding to
        // them.
        std::vector<PersonName> names;
        joint_names("連名:" + value, names);
        sender.joint = names;
    } else if (key == "no") {
        sender.code = std::string(trim_blanks(value));
    } else if (key == "adr1") {
        sender.adr1 = std::string(trim_blanks(value));
    } else if (key == "adr2") {
        sender.adr2 = std::string(trim_blanks(value));
    } else if (key == "honorific") {
        settings.style.honorific = std::string(trim_blanks(value));
    } else if (key == "boxes") {
        if (value != "0" && value != "1") return Setting::bad_value;
        settings.style.boxes = value == "1";
    } else if (key == "sender_boxes") {
        const std::size_t blank = value.find(' ');
        double left = 0, top = 0;
        // Both numbers are read before the style is touched, so a bad value leaves the old row
        // whole. "6 133" gives left 6 and top 133.
        if (blank == std::string::npos || !parse_millimetres(value.substr(0, blank), left) ||
            !parse_millimetres(value.substr(blank + 1), top))
            return Setting::bad_value;
        japan_post::BoxRow& row = settings.style.sender_boxes;
        // The row is placed by its right edge, so the width of the standard row is added to the
        // left edge given.
        row.right = left + (japan_post::kSenderBoxes.right - japan_post::kSenderBoxes.left(0));
        row.top = top;
    } else if (key == "font") {
        if (value.empty()) return Setting::bad_value;
        settings.fonts = value;
    } else {
        return Setting::unknown;
    }
    return Setting::taken;
}

bool read_settings(const std::string& path, bool required, PrintSettings& settings) {
    // Only a missing file is excused here; one that exists but cannot be opened fails even when it
    // is not required.
    if (path.empty() || !platform::file_system().file_exists(path)) {
        if (!required) return true;
        platform::err_printf(kMsgSettingsOpen, path.c_str());
        return false;
    }
    platform::TextReader reader;
    if (!reader.open(path)) {
        platform::err_printf(kMsgSettingsOpen, path.c_str());
        return false;
    }
    char line[kLineSize];
    int number = 0;
    while (reader.read_line(line, sizeof line)) {
        ++number;
        std::string text(line, std::strlen(line));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (text.empty() || text[0] == '!') continue;
        // key TAB description TAB value [TAB]
        const std::size_t first = text.find('\t');
        const std::size_t second = first == std::string::npos ? first : text.find('\t', first + 1);
        // Lines with fewer than two TABs are skipped, though they still count in the line number
        // reported.
        if (second == std::string::npos) continue;
        const std::string key = text.substr(0, first);
        std::string value = text.substr(second + 1);
        const std::size_t third = value.find('\t');
        if (third != std::string::npos) value.resize(third);
        // Tested after the third TAB is cut off, so NULL with a TAB behind it is empty too. An
        // empty value clears a text setting but is refused for font.
        if (value == "NULL") value.clear();
        // Unknown keys pass without a word. On a bad value the settings of the lines before it
        // have already been applied.
        if (apply_setting(key, value, settings) == Setting::bad_value) {
            platform::err_printf(kMsgSettingsValue, path.c_str(), number, key.c_str(),
                                 value.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace zor::postcards
