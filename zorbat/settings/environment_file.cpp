#include "zorbat/settings/environment_file.h"

#include <cstdlib>
#include <cstring>

#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "platform/os/sjis.h"
#include "platform/os/text_file.h"
#include "platform/os/user_directories.h"
#include "zorbat/base/input_line.h"
#include "zorbat/base/messages.h"
#include "zorbat/base/run_state.h"
#include "zorbat/settings/settings_text.h"

namespace zorbat {

using namespace zor;

namespace {

namespace eb = environment_block;

// What a time of 0 or less, or one that is not a number, becomes.
constexpr std::int16_t kFallbackIdleSeconds = 300;

enum class Kind { string, time, select, inmode, auto_ };

// The string of the settings a string key fills.
using Text = std::string& (*)(eb::Settings&);
template <int pattern>
std::string& pattern_of(eb::Settings& s) {
    return s.patterns[pattern];
}

struct Key {
    const char* key;
    Kind kind;
    RecordField field;  // its width bounds a string
    Text text = nullptr;
};

// In the order of the key table: a line is compared with each in turn.
const Key kKeys[] = {
    {"editor", Kind::string, eb::kEditor, [](eb::Settings& s) -> std::string& { return s.editor; }},
    {"dbms", Kind::string, eb::kDbms, [](eb::Settings& s) -> std::string& { return s.dbms; }},
    {"temp", Kind::string, eb::kTemp, [](eb::Settings& s) -> std::string& { return s.temp; }},
    {"name", Kind::string, eb::kName, pattern_of<0>},
    {"tel", Kind::string, eb::kTel, pattern_of<1>},
    {"fax", Kind::string, eb::kFax, pattern_of<2>},
    {"no", Kind::string, eb::kNo, pattern_of<3>},
    {"adr", Kind::string, eb::kAdr, pattern_of<4>},
    {"adr1", Kind::string, eb::kAdr1, pattern_of<5>},
    {"sever", Kind::string, eb::kSever, [](eb::Settings& s) -> std::string& { return s.sever; }},
    {"time", Kind::time, eb::kTime},
    {"ets", Kind::string, eb::kEts, pattern_of<6>},
    {"ets1", Kind::string, eb::kEts1, pattern_of<7>},
    {"select", Kind::select, eb::kSelect},
    {"inmode", Kind::inmode, eb::kInmode},
    {"auto", Kind::auto_, eb::kAuto},
};

// The standard decimal conversion: blanks, a sign, digits, the rest ignored; no digits: 0.
std::int16_t decimal(const char* value) {
    long n = std::strtol(value, nullptr, 10);
    if (n > 32767) return 32767;
    if (n < -32768) return -32768;
    return static_cast<std::int16_t>(n);
}

// No settings text here: the one to convert where zorbat reads one (beside the program, the
// user's settings directory), or, for a user who has none, a new book.
void advise_settings_text() {
    RunState& run = run_state();
    const std::string settings = platform::user_settings_directory();
    for (const std::string& directory : {run.program_directory, run.files_directory, settings}) {
        const std::string path = directory + "zorlan.cfg";
        if (!directory.empty() && platform::file_system().file_exists(path)) {
            platform::err_printf(kMsgSettingsTextThere, path.c_str());
            return;
        }
    }
    platform::err_printf("%s", kMsgNewBookAdvice);
}

}  // namespace

const char* SettingsImage::bytes() {
    eb::encode(settings_, image_);
    return image_;
}

void SettingsImage::apply_line(const char* line) {
    if (line[0] == '!') return;
    char value[kSettingSize];
    extract_value(line, value);
    for (const Key& k : kKeys) {
        if (!line_selects(line, k.key)) continue;
        switch (k.kind) {
            case Kind::string: {
                // The field keeps its width less one byte for the terminating zero.
                std::size_t n = platform::sjis::cut_length(value, k.field.width - 1);
                k.text(settings_).assign(value, n);
                break;
            }
            case Kind::time: {
                std::int16_t seconds = decimal(value);
                settings_.time = seconds <= 0 ? kFallbackIdleSeconds : seconds;
                break;
            }
            case Kind::select:
                settings_.select = value[0] == '\0' || value[0] == '0' ? 1 : 0;
                break;
            case Kind::inmode:
                settings_.inmode = decimal(value) == 1 ? 1 : 0;
                break;
            case Kind::auto_:
                settings_.auto_ = decimal(value) == 1 ? 1 : 0;
                break;
        }
    }
}

std::int16_t convert_settings_text() {
    const std::int16_t result = convert_settings_file("zorlan.cfg", "ZORLAN.SYS");
    if (result != 0 && !platform::file_system().file_exists("zorlan.cfg")) advise_settings_text();
    return result;
}

std::int16_t convert_settings_file(const std::string& settings_path,
                                   const std::string& environment_path) {
    platform::TextReader settings;
    if (!settings.open(settings_path)) {
        platform::err_printf("%s", kMsgNoSettingsText);
        return -1;
    }
    platform::FileSystem& fs = platform::file_system();
    int handle = fs.open(environment_path, platform::OpenMode::create);
    if (handle < 0) {
        platform::err_printf("%s", kMsgEnvironmentCreate);
        return -1;
    }
    SettingsImage image;
    char line[kSettingsLineSize];
    while (read_input_line(settings, line, sizeof line))
        image.apply_line(line);
    bool written = fs.write_at(handle, 0, image.bytes(), eb::kLength) == eb::kLength;
    fs.close(handle);
    settings.close();
    if (!written) {
        platform::err_printf("%s", kMsgEnvironmentWrite);
        return -1;
    }
    return 0;
}

}  // namespace zorbat
