#include "db/lost_key_file.h"

#include <cstdint>
#include <string>

#include "db/key_file.h"
#include "platform/os/file_system.h"

namespace zor {

bool key_file_lost(platform::FileSystem& fs, const char* base, int record_length) {
    platform::FileInfo records;
    if (fs.stat(std::string(base) + ".REC", records) != 0) return false;
    // Slot 1 is never an entry's (the address book keeps its password table there).
    if (records.length < 2 * static_cast<std::int64_t>(record_length)) return false;
    platform::FileInfo keys;
    if (fs.stat(std::string(base) + ".KEY", keys) != 0) return true;
    return keys.length < key_block_size;
}

}  // namespace zor
