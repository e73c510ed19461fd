#include "zorlan/environment_file.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/dos_name.h"
#include "platform/file_system.h"
#include "zorlan/run_settings.h"
#include "zorlan/working_buffers.h"

namespace zor {

namespace {

// Field layout of the block.
constexpr int kEditorAt = 0, kEditorBytes = 12;
constexpr int kDbmsAt = 12, kTempAt = 76, kDirectoryBytes = 64;
constexpr int kSelectAt = 140, kInmodeAt = 142;
constexpr int kSeverAt = 144, kSeverBytes = 12;
constexpr int kTimeAt = 156, kAutoAt = 158;
constexpr std::int16_t kNotSet = 99;

// The eight pattern fields and the standing-selection fields they fill.
struct Pattern {
    int block_at, record_at, width;
};
constexpr Pattern kPatterns[] = {
    {160, 0, 24},  {184, 24, 16},  {200, 40, 16},  {216, 56, 16},
    {232, 72, 60}, {292, 132, 60}, {352, 192, 60}, {412, 252, 60},
};

std::int16_t number_at(const unsigned char* block, int at) {
    return static_cast<std::int16_t>(block[at] | (block[at + 1] << 8));
}

// A string field goes into a name buffer of 64 bytes, always terminated.
void take_string(char* target, const unsigned char* block, int at, int bytes) {
    if (block[at] == 0) return;
    std::memset(target, 0, kNameBytes);
    std::memcpy(target, block + at, static_cast<std::size_t>(bytes));
    target[kNameBytes - 1] = '\0';
}

void apply(const unsigned char* block) {
    take_string(settings.editor_command, block, kEditorAt, kEditorBytes);
    take_string(settings.data_directory, block, kDbmsAt, kDirectoryBytes);
    take_string(settings.work_directory, block, kTempAt, kDirectoryBytes);
    take_string(settings.screen_saver, block, kSeverAt, kSeverBytes);

    if (std::int16_t v = number_at(block, kSelectAt); v != kNotSet)
        settings.frequently_used_all = v;
    if (std::int16_t v = number_at(block, kInmodeAt); v != kNotSet) settings.input_mode = v;
    if (std::int16_t v = number_at(block, kAutoAt); v != kNotSet) settings.input_method = v;
    if (std::int16_t v = number_at(block, kTimeAt); v != kNotSet) settings.idle_time = v;

    if (buffers.standing_selection == nullptr) return;
    for (const Pattern& p : kPatterns) {
        if (block[p.block_at] == 0) continue;
        std::memcpy(buffers.standing_selection + p.record_at, block + p.block_at,
                    static_cast<std::size_t>(p.width));
    }
}

// True when the file exists, opens for reading and writing and yields at least one byte.
bool read_block(const std::string& path, unsigned char* block) {
    platform::FileSystem& fs = platform::file_system();
    if (!fs.file_exists(path)) return false;
    int handle = fs.open(path, platform::OpenMode::read_write);
    if (handle < 0) return false;
    std::memset(block, 0, kEnvironmentBlockBytes);
    std::int64_t n = fs.read_at(handle, 0, block, kEnvironmentBlockBytes);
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
        unsigned char block[kEnvironmentBlockBytes];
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
