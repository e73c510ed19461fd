#include "db/lost_key_file.h"

#include <string>

#include "db/block.h"
#include "db/key_file.h"
#include "platform/os/file_system.h"

namespace zor {

bool key_file_lost(platform::FileSystem& fs, const char* base, int record_length,
                   std::int64_t* records) {
    platform::FileInfo record_file;
    if (fs.stat(std::string(base) + ".REC", record_file) != 0) return false;
    // Slot 1 is never an entry's (the address book keeps its password table there).
    const std::int64_t entries = record_file.length / record_length - 1;
    if (records != nullptr) *records = entries > 0 ? entries : 0;
    if (entries < 1) return false;
    const std::string key_path = std::string(base) + ".KEY";
    platform::FileInfo key_file;
    if (fs.stat(key_path, key_file) != 0 || key_file.length < key_block_size) return true;
    const std::int64_t key_blocks = key_file.length / key_block_size - 1;
    if (entries <= key_blocks + 1) return false;

    char bytes[key_block_size];
    const int handle = fs.open(key_path, platform::OpenMode::read);
    if (handle < 0) return false;  // the open of the book names it
    const std::int32_t read = read_block(fs, handle, 1, bytes, key_block_size);
    fs.close(handle);
    if (read != key_block_size) return false;
    const HeaderBlock header = key_file::decode_header(bytes);
    if (header.free_head != 0 || header.free_tail != 0) return false;
    // A header that names the block after the last as its first entry is a first store cut
    // short after its header: the engine reads the list as empty.
    return header.first_block == 0 || std::int64_t{header.first_block} == key_blocks + 2;
}

}  // namespace zor
