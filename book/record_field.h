// Where a field lies in one of the stored layouts: its byte offset from the start of the
// record or block and its width in bytes.
#pragma once

namespace zor {

struct RecordField {
    int offset;
    int width;

    constexpr int end() const { return offset + width; }
};

}  // namespace zor
