#include "zorlan/working_buffers.h"

#include <new>

#include "screen/popup.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

namespace {

template <typename T>
bool allocate(T*& buffer, int bytes) {
    buffer = new (std::nothrow) T[bytes]();
    return buffer != nullptr;
}

template <typename T>
void release(T*& buffer) {
    delete[] buffer;
    buffer = nullptr;
}

}  // namespace

bool allocate_working_buffers() {
    WorkingBuffers& b = run_state().buffers;
    if (!allocate(b.search_name, kSearchNameBytes) || !allocate(b.output_line, kOutputLineBytes) ||
        !allocate(b.work, kWorkBufferBytes) || !allocate(b.line, kLineBufferBytes) ||
        !allocate(b.work_record, kRecordBytes) || !allocate(b.current_entry, kRecordBytes) ||
        !allocate(b.following_entry, kRecordBytes) ||
        !allocate(b.selection_condition, kRecordBytes) ||
        !allocate(b.standing_selection, kRecordBytes) ||
        !allocate(b.memo_record, kMemoRecordBytes) ||
        !allocate(b.saved_characters, kTextScreenBytes) ||
        !allocate(b.saved_attributes, kTextScreenBytes)) {
        return false;
    }
    attach_text_screen_save_areas(b.saved_characters, b.saved_attributes);
    return true;
}

void free_working_buffers() {
    WorkingBuffers& b = run_state().buffers;
    attach_text_screen_save_areas(nullptr, nullptr);
    release(b.search_name);
    release(b.output_line);
    release(b.work);
    release(b.line);
    release(b.work_record);
    release(b.current_entry);
    release(b.following_entry);
    release(b.selection_condition);
    release(b.standing_selection);
    release(b.memo_record);
    release(b.saved_characters);
    release(b.saved_attributes);
}

}  // namespace zorlan
