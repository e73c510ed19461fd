#include "zorbat/environment_file.h"

#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/sjis.h"
#include "platform/text_file.h"
#include "zorbat/input_line.h"
#include "zorbat/settings_text.h"

namespace zor {

namespace {

namespace ef = environment_file;

enum class Kind { string, time, select, inmode, auto_ };

struct Key {
    const char* key;
    Kind kind;
    ef::Field field;
};

// In the order of the key table: a line is compared with each in turn.
const Key keys[] = {
    {"editor", Kind::string, ef::editor}, {"dbms", Kind::string, ef::dbms},
    {"temp", Kind::string, ef::temp},     {"name", Kind::string, ef::name},
    {"tel", Kind::string, ef::tel},       {"fax", Kind::string, ef::fax},
    {"no", Kind::string, ef::no},         {"adr", Kind::string, ef::adr},
    {"adr1", Kind::string, ef::adr1},     {"sever", Kind::string, ef::sever},
    {"time", Kind::time, ef::time},       {"ets", Kind::string, ef::ets},
    {"ets1", Kind::string, ef::ets1},     {"select", Kind::select, ef::select},
    {"inmode", Kind::inmode, ef::inmode}, {"auto", Kind::auto_, ef::auto_},
};

// The standard decimal conversion: blanks, a sign, digits, the rest ignored; no digits: 0.
long decimal(const char* value) {
    long n = std::strtol(value, nullptr, 10);
    if (n > 32767) return 32767;
    if (n < -32768) return -32768;
    return n;
}

void put16(char* at, long value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

SettingsImage::SettingsImage() {
    std::memset(image_, 0, sizeof image_);
    put16(image_ + ef::time.offset, ef::not_set);
    put16(image_ + ef::inmode.offset, ef::not_set);
    put16(image_ + ef::select.offset, ef::not_set);
}

void SettingsImage::apply_line(const char* line) {
    if (line[0] == '!') return;
    char value[setting_size];
    extract_value(line, value);
    for (const Key& k : keys) {
        if (!line_selects(line, k.key)) continue;
        char* at = image_ + k.field.offset;
        switch (k.kind) {
            case Kind::string: {
                // The field keeps its width less one byte for the terminating zero.
                std::size_t n = platform::sjis::cut_length(value, k.field.size - 1);
                std::memset(at, 0, k.field.size);
                std::memcpy(at, value, n);
                break;
            }
            case Kind::time: {
                long seconds = decimal(value);
                put16(at, seconds <= 0 ? 300 : seconds);
                break;
            }
            case Kind::select:
                put16(at, value[0] == '\0' || value[0] == '0' ? 1 : 0);
                break;
            case Kind::inmode:
            case Kind::auto_:
                put16(at, decimal(value) == 1 ? 1 : 0);
                break;
        }
    }
}

std::int16_t convert_settings_text() {
    platform::TextReader settings;
    if (!settings.open("zorlan.cfg")) {
        platform::err_printf("zorlan.cfg が開けません。ZORLAN.SYS は作成しません。\n");
        return -1;
    }
    platform::FileSystem& fs = platform::file_system();
    int handle = fs.open("ZORLAN.SYS", platform::OpenMode::create);
    if (handle < 0) {
        platform::err_printf("ZORLAN.SYS が作成できません。\n");
        return -1;
    }
    SettingsImage image;
    char line[settings_line_size];
    while (read_input_line(settings, line, sizeof line))
        image.apply_line(line);
    bool written = fs.write_at(handle, 0, image.bytes(), ef::size) == ef::size;
    fs.close(handle);
    settings.close();
    if (!written) {
        platform::err_printf("ZORLAN.SYS に書き込めません。\n");
        return -1;
    }
    return 0;
}

}  // namespace zor
