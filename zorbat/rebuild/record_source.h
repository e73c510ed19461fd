// The record file a rebuild reads (the verified work copy): its slots in their stored,
// scrambled form.  Slot 1 holds the password table; slots 2 and up are the entries.  A
// record file cut within its last slot (an append cut short) still has that slot: its
// missing bytes read as blanks, so what was written of the entry is kept.
//
// A whole slot of zero bytes holds no record: it is the hole an append beyond the end of
// the file leaves when the store before it was cut between its key block and its record.
// Its key would be 24 zero bytes, the mark of a freed key block, so the rebuilds pass over
// it (is_unwritten).
#pragma once

#include <cstdint>
#include <string>

namespace zorbat {

class RecordSource {
  public:
    RecordSource() = default;
    ~RecordSource();
    RecordSource(const RecordSource&) = delete;
    RecordSource& operator=(const RecordSource&) = delete;

    // 0, or -1 when the file cannot be opened.
    int open(const std::string& path);
    void close();
    std::int64_t length() const { return length_; }
    // The slots after slot 1, a part slot at the end included.
    std::uint32_t entry_slots() const;
    // Whether slot 1 is whole (the password table to carry over).
    bool has_password_table() const;

    // count slots from slot first on (each within the file) into buffer, stored form.
    // 0, or -1 when a read fails.
    int read(std::uint32_t first, std::uint32_t count, char* buffer);

    // Whether a slot as read holds no record (all its bytes zero).
    static bool is_unwritten(const char* slot);

  private:
    int handle_ = -1;
    std::int64_t length_ = 0;
};

}  // namespace zorbat
