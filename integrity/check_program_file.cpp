#include "integrity/check_program_file.h"

#include <cstring>

#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "platform/os/program_file.h"

namespace zor {

namespace {

constexpr int kReadBufferSize = 2048;
const char kYellow[] = "\033[33m";
const char kReset[] = "\033[m";

void put16(char* at, int value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>((value >> 8) & 0xFF);
}
void put32(char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
int get16(const char* at) {
    return static_cast<unsigned char>(at[0]) | (static_cast<unsigned char>(at[1]) << 8);
}
std::uint32_t get32(const char* at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(at[i]);
    return value;
}

// Adds the bytes before end (all of them when end is negative) as signed values.
bool sum_bytes(int handle, std::int64_t end, std::uint16_t& sum) {
    platform::FileSystem& fs = platform::file_system();
    char buffer[kReadBufferSize];
    std::uint64_t offset = 0;
    sum = 0;
    for (;;) {
        std::int64_t n = fs.read_at(handle, offset, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        if (end >= 0 && static_cast<std::int64_t>(offset) + n > end) {
            n = end - static_cast<std::int64_t>(offset);
        }
        for (std::int64_t i = 0; i < n; ++i) {
            sum = static_cast<std::uint16_t>(sum + static_cast<signed char>(buffer[i]));
        }
        offset += static_cast<std::uint64_t>(n);
        if (end >= 0 && static_cast<std::int64_t>(offset) >= end) return true;
    }
}

std::int16_t fail(int handle, const char* message) {
    platform::out_printf("%s\n", message);
    if (handle >= 0) platform::file_system().close(handle);
    return -1;
}

}  // namespace

std::int16_t check_program_file(const char* path, char mode) {
    platform::FileSystem& fs = platform::file_system();
    char trailer[uils::kSize];

    // Read only: a running program file cannot be opened for writing here, and a check must
    // not create the file it looks for.  The trailer is appended separately.
    int handle = fs.open(path, platform::OpenMode::read);
    if (handle < 0) return fail(-1, "File Open Error\n");
    // Installing opens the file for writing, which a read-only program file refuses, even
    // when it already carries its record.
    platform::FileInfo attributes;
    if (mode == 'a' && fs.stat(path, attributes) == 0 && attributes.read_only) {
        return fail(handle, "File Open Error\n");
    }
    std::int64_t length = fs.length(handle);

    if (length < uils::kSize || fs.read_at(handle, static_cast<std::uint64_t>(length - uils::kSize),
                                           trailer, sizeof trailer) != uils::kSize) {
        return fail(handle, "File get Error\n");
    }

    platform::FileInfo info;
    if (fs.stat(path, info) != 0) return fail(handle, "File Not Found Error\n");
    const platform::DosStamp& stamp = info.stamp;
    int year = (stamp.date >> 9) + 80;
    int month = (stamp.date >> 5) & 0x0F;
    int day = stamp.date & 0x1F;
    int hour = stamp.time >> 11;
    int minute = (stamp.time >> 5) & 0x3F;

    if (mode == 'a' && std::memcmp(trailer + uils::kTag, "uils", 4) != 0) {
        std::memset(trailer, 0, sizeof trailer);
        put16(trailer + uils::kYear, year);
        put16(trailer + uils::kMonth, month);
        put16(trailer + uils::kDay, day);
        put16(trailer + uils::kHour, hour);
        put16(trailer + uils::kMinute, minute);
        put32(trailer + uils::kLength, static_cast<std::uint32_t>(length + uils::kSize));
        std::memcpy(trailer + uils::kTag, "uils", 4);
        std::uint16_t sum = 0;
        if (!sum_bytes(handle, -1, sum)) return fail(handle, "File get Error\n");
        put16(trailer + uils::kSum, sum);
        fs.close(handle);
        if (platform::append_to_program_file(path, trailer, sizeof trailer) != 0) {
            return fail(-1, "File uils Informastin Put Error\n");
        }
        return 0;
    }

    std::uint16_t sum = 0;
    if (!sum_bytes(handle, length - uils::kSize, sum)) return fail(handle, "File get Error\n");
    fs.close(handle);

    const char* difference = nullptr;
    if (get16(trailer + uils::kYear) != year || get16(trailer + uils::kMonth) != month ||
        get16(trailer + uils::kDay) != day) {
        difference = "%s\t作成年月日  不一致%s\n";
    } else if (get16(trailer + uils::kHour) != hour) {
        difference = "%s\t作成時間  不一致%s\n";
    } else if (get32(trailer + uils::kLength) != static_cast<std::uint32_t>(length)) {
        difference = "%s\tファイルサイズ  不一致%s\n";
    } else if (get16(trailer + uils::kSum) != sum) {
        difference = "%s\tＣＲＣ  不一致%s\n";
    }
    if (difference != nullptr) {
        platform::out_printf(difference, kYellow, kReset);
        return 1;
    }
    return 0;
}

std::int16_t check_own_program(const char* own_path, const char* version, bool install) {
    platform::out_printf("%s %s ウイルスチェックを行います。\n", own_path, version);
    std::int16_t result = check_program_file(own_path, install ? 'a' : ' ');
    if (result == 0) platform::out_printf("%s %sは、正常だよ\n", own_path, version);
    return result;
}

}  // namespace zor
