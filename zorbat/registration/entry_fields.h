// How bulk registration fills an address record: the fields in CSV column order (columns
// 1 to 9), with the tags of the tagged format.  Values are copied without terminators into
// a record of blanks, cut to the field's width but never after the first half of a
// double-byte character (the blank stays instead).
#pragma once

#include <cstddef>
#include <cstdint>

#include "book/address_record.h"
#include "zorbat/registration/bulk_store.h"

namespace zorbat {

struct EntryField {
    const char* tag;
    zor::RecordField field;
};

inline constexpr int kEntryFieldCount = 9;
extern const EntryField kEntryFields[kEntryFieldCount];

// The key buffer: the name, blank-padded, passed to db_store and shown in the progress line.
inline constexpr int kKeyBufferSize = 64;

// Blanks the record and the key buffer before an entry is assembled.
void clear_entry(char* record, char* key);

// Whether the name in the key buffer is blanks only: no entry to the screens, so bulk
// registration skips it.
bool name_is_blank(const char* key);

// Copies value[0..length) into the field at most width bytes long.
void copy_value(const char* value, std::size_t length, char* field, int width);

// The start of a registration: the book at base opened (created when it is new) and the
// entry's buffers blanked.  The engine's result; below 0 (reported) when the book cannot
// be opened.
std::int16_t open_registered_book(const char* base, char* record, char* key);

// The end of a registration: what is held written, the book flushed to the disk once for
// all its entries, then closed.  0, or -1 when the run must not pass for one that stored what
// its input holds: the book was damaged, entries were not stored (how many, and how many
// were, is said), or the flush failed (each reported).
std::int16_t close_registered_book(const char* base, BulkStore& bulk);

}  // namespace zorbat
