// The in-memory index of an open database's key file (internal to db/): a copy of every
// complete block as it stands in the file, what the reading of the file found (sound or
// damaged), and the live keys in ascending order.  Built by one sequential read of the key
// file and checked in full then; the engine puts every block it writes into it as well, and
// builds it again when the file's version shows that another program changed the file.
//
// Sound means: every block carries its own number; the live list runs from first_block in
// ascending key order, each block's prev_block naming the one before it, without a loop,
// through live blocks only; the free list runs from free_head through freed blocks only to
// free_tail.  A block that holds a key but is on neither list is the trace of an insert cut
// short before it was linked and is passed over; so is a trailing partial block.  A header
// that names the block after the last one as its first entry, with no free block, is the
// trace of a first store cut short after its header: the list reads as empty.
#pragma once

#include <cstdint>
#include <vector>

#include "db/key_file.h"
#include "db/sorted_keys.h"
#include "platform/os/file_system.h"

namespace zor {

class KeyIndex {
  public:
    enum class State { unread, sound, damaged };

    // Reads the key file from its start and checks it: db_done, or db_key_read_failed
    // (the index is then unread).
    std::int16_t build(platform::FileSystem& fs, int key_handle);
    // Whether the key file is no longer the one the index holds: db_done, or
    // db_key_read_failed.
    std::int16_t check_changed(platform::FileSystem& fs, int key_handle, bool& changed) const;
    // Takes the key file's version after the engine wrote it: db_done or db_key_read_failed
    // (the index is then unread).
    std::int16_t note_version(platform::FileSystem& fs, int key_handle);
    // Drops everything: the next operation reads the file again.
    void forget();

    State state() const { return state_; }
    // Complete blocks in the file, the header included; 0 when the file holds no header.
    std::uint32_t blocks() const { return blocks_; }
    // The header as the engine reads it (an interrupted first store's header reads as an
    // empty list).
    const HeaderBlock& header() const { return header_; }
    const KeyBlock& block(std::uint32_t n) const { return image_[n]; }  // 2 <= n <= blocks()
    // Whether block n is a live entry on the list.
    bool on_list(std::uint32_t n) const;
    // The highest block on the list as the file was read (0 for an empty list): the record
    // file must reach that far.
    std::uint32_t highest_entry() const { return highest_entry_; }
    SortedKeys& order() { return order_; }
    const SortedKeys& order() const { return order_; }

    // A block the engine has just written; the block after the last extends the copy.
    void put(const HeaderBlock& header);
    void put(const KeyBlock& block);

    // The only entry has no record (a first store cut short after its key block): the list
    // becomes empty and the block is passed over like any block that was never linked.
    void drop_only_entry();
    // The block whose record was last checked by the engine for that reason.
    std::uint32_t checked_only_entry = 0;

  private:
    bool check_lists();

    State state_ = State::unread;
    platform::FileVersion version_{};
    std::uint32_t blocks_ = 0;
    std::uint32_t highest_entry_ = 0;
    HeaderBlock header_;
    std::vector<KeyBlock> image_;  // image_[n] is block n; 0 and 1 unused
    SortedKeys order_;
};

}  // namespace zor
