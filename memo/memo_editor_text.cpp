/*
 * Converts the memo work file in place, before the editor runs and again after it: each direction
 * reads the whole text into memory, converts it and writes back only when the bytes differ.
 */
#include "memo/memo_editor_text.h"

#include <string>

#include "db/block.h"
#include "platform/os/editor_text.h"
#include "platform/os/file_system.h"

namespace zor {

namespace {

bool read_text(platform::FileSystem& fs, const char* path, std::string& text) {
    text.clear();
    const int handle = fs.open(path, platform::OpenMode::read);
    if (handle < 0) return false;
    char buffer[16384];
    std::uint64_t offset = 0;
    std::int64_t n = 0;
    // A 20000-byte file comes in as 16384 and then 3616 bytes when no read falls short; the next
    // read gives 0 and ends the loop.
    while ((n = fs.read_at(handle, offset, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    close_file(fs, handle);
    // A negative n is a failed read: text then holds only the part before it.
    return n == 0;
}

// The work file made private again (the editor may have written a new one in its place)
// and holding text.
bool rewrite_text(MemoWorkFiles& files, const std::string& text) {
    platform::FileSystem& fs = *files.fs;
    const int handle = fs.open(files.text, platform::OpenMode::private_file);
    if (handle < 0) return false;
    files.made_text = true;
    const bool written = text.empty() || fs.write_at(handle, 0, text.data(), text.size()) ==
                                             static_cast<std::int64_t>(text.size());
    // close_file stands first in the && so that the handle is closed even after a failed or short
    // write.
    return close_file(fs, handle) == 0 && written;
}

}  // namespace

bool memo_text_for_editor(MemoWorkFiles& files) {
    std::string stored;
    if (!read_text(*files.fs, files.text, stored)) return false;
    const std::string edited = platform::editor_text::for_editor(stored);
    return edited == stored || rewrite_text(files, edited);
}

int memo_text_from_editor(MemoWorkFiles& files) {
    std::string edited;
    if (!read_text(*files.fs, files.text, edited)) return kMemoWorkFileRefused;
    std::string sjis;
    // Both refusals return before rewrite_text can open the file for writing.
    switch (platform::editor_text::from_editor(edited, sjis)) {
        case platform::editor_text::Taken::not_readable:
            return kMemoTextNotReadable;
        case platform::editor_text::Taken::no_sjis_form:
            return kMemoTextNoSjisForm;
        case platform::editor_text::Taken::taken:
            break;
    }
    if (sjis == edited) return 0;
    return rewrite_text(files, sjis) ? 0 : kMemoWorkFileRefused;
}

}  // namespace zor
