// Records read ahead (internal to db/).  A walk along the list of a book stored in
// ascending order meets the record slots in file order; once two records in a row came
// from neighbouring slots, one read fetches the slots that follow too, and the next steps
// take their records from memory.  The window is emptied by every record write and at
// every operation that rereads the header, so it never outlives a walk.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {
class FileSystem;
}

namespace zor {

class RecordWindow {
  public:
    // Reads the record of slot into record (still scrambled): db_done, or
    // db_record_read_failed when the slot is missing or cut short.
    std::int16_t read(platform::FileSystem& fs, int record_handle, std::uint32_t slot, char* record,
                      int length);
    void clear() {
        count_ = 0;
        last_read_ = 0;
    }

  private:
    std::vector<char> bytes_;
    std::uint32_t first_ = 0;  // the slot of bytes_[0]
    std::uint32_t count_ = 0;  // complete slots held
    int length_ = 0;
    std::uint32_t last_read_ = 0;
};

}  // namespace zor
