#include "zorlan/environment_file.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "book/environment_block.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"
#include "zorlan/run_settings.h"
#include "zorlan/working_buffers.h"

namespace zor {

namespace {

namespace eb = environment_block;

// A string field goes into a name buffer of 64 bytes, always terminated.
void take_string(char* target, const char* block, RecordField field) {
    if (block[field.offset] == 0) return;
    std::memset(target, 0, kNameBytes);
    std::memcpy(target, block + field.offset, static_cast<std::size_t>(field.width));
    target[kNameBytes - 1] = '\0';
}

void apply(const char* block) {
    take_string(settings.editor_command, block, eb::kEditor);
    take_string(settings.data_directory, block, eb::kDbms);
    take_string(settings.work_directory, block, eb::kTemp);
    take_string(settings.screen_saver, block, eb::kSever);

    if (std::int16_t v = eb::number(block, eb::kSelect); v != eb::kNotSet)
        settings.frequently_used_all = v;
    if (std::int16_t v = eb::number(block, eb::kInmode); v != eb::kNotSet) settings.input_mode = v;
    if (std::int16_t v = eb::number(block, eb::kAuto); v != eb::kNotSet) settings.input_method = v;
    if (std::int16_t v = eb::number(block, eb::kTime); v != eb::kNotSet) settings.idle_time = v;

    if (buffers.standing_selection == nullptr) return;
    for (const eb::Pattern& p : eb::kPatterns) {
        if (block[p.block.offset] == 0) continue;
        std::memcpy(buffers.standing_selection + p.record.offset, block + p.block.offset,
                    static_cast<std::size_t>(p.block.width));
    }
}

// True when the file exists, opens for reading and writing and yields at least one byte.
bool read_block(const std::string& path, char* block) {
    platform::FileSystem& fs = platform::file_system();
    if (!fs.file_exists(path)) return false;
    int handle = fs.open(path, platform::OpenMode::read_write);
    if (handle < 0) return false;
    std::memset(block, 0, eb::kLength);
    std::int64_t n = fs.read_at(handle, 0, block, eb::kLength);
    fs.close(handle);
    return n > 0;
}

}  // namespace

int load_environment_file(const char* own_path) {
    settings.environment_loaded = false;
    bool missing = true;
    const std::string names[2] = {platform::dos_name::with_extension(own_path, "sys"),
                                  "ZORLAN.sys"};
    for (const std::string& name : names) {
        char block[eb::kLength];
        if (!read_block(name, block)) continue;
        settings.environment_loaded = true;
        missing = false;
        apply(block);
    }
    if (missing) {
        platform::out_printf("\n\n%s", "\033[33m");
        platform::out_printf("\tZORLAN.SYSが、存在しません。\n");
        platform::out_printf("\tZORBAT -w を実行して、ZORLAY.SYSを作成して下さい。\n");
        platform::out_printf("\n\n%s", "\033[m");
        return 1;
    }
    return 0;
}

}  // namespace zor
