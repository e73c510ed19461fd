#include "memo/memo_archive.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "db/block.h"
#include "platform/os/file_system.h"
#include "platform/os/process.h"
#include "platform/os/text_file.h"

namespace zor {

namespace {

constexpr const char* kArchiveExtension = ".lzh";
constexpr int kLineBytes = 2560;

// "lha <command> -n2s <archive> [<text>]", standard output to the text file or not.
int run_lha(const char* command, const MemoWorkFiles& files, bool output_to_text) {
    platform::CommandRequest request;
    request.program = "lha";
    request.args = {command, "-n2s", files.archive};
    if (output_to_text) {
        request.output = platform::Redirect{platform::Redirect::Kind::file, files.text};
    } else {
        request.args.emplace_back(files.text);
    }
    request.search = platform::Search::own_directory_then_path;
    return platform::processes().run_command(request);
}

// The work file made as this user's own and empty: its handle, or -1 when that is refused.
int open_private(platform::FileSystem& fs, const char* path, bool& made) {
    const int handle = fs.open(path, platform::OpenMode::private_file);
    if (handle >= 0) made = true;
    return handle;
}

bool make_private(platform::FileSystem& fs, const char* path, bool& made) {
    const int handle = open_private(fs, path, made);
    if (handle < 0) return false;
    close_file(fs, handle);
    return true;
}

}  // namespace

bool set_memo_work_files(platform::FileSystem& fs, MemoWorkFiles& files, const char* work_directory,
                         const char* name) {
    files.fs = &fs;
    const int text = std::snprintf(files.text, sizeof files.text, "%s%s", work_directory, name);
    const int archive = std::snprintf(files.archive, sizeof files.archive, "%s%s%s", work_directory,
                                      name, kArchiveExtension);
    const bool fits =
        text >= 0 && text < kMemoPathBytes && archive >= 0 && archive < kMemoPathBytes;
    if (!fits) files.text[0] = files.archive[0] = '\0';
    files.made_text = files.made_archive = false;
    return fits;
}

bool set_own_memo_work_files(platform::FileSystem& fs, MemoWorkFiles& files,
                             const char* work_directory, const char* name) {
    char own[kMemoPathBytes];
    const int n = std::snprintf(own, sizeof own, "%s%ld@", name, platform::own_process_id());
    if (n < 0 || n >= kMemoPathBytes) {
        files.fs = &fs;
        files.text[0] = files.archive[0] = '\0';
        files.made_text = files.made_archive = false;
        return false;
    }
    return set_memo_work_files(fs, files, work_directory, own);
}

int unpack_memo(const char* record, MemoWorkFiles& files) {
    // The text file first: the unpacking writes into a file that is ours already.
    platform::FileSystem& fs = *files.fs;
    if (!make_private(fs, files.text, files.made_text)) return kMemoWorkFileRefused;
    const std::string_view packed = memo_record::decode(record);
    if (packed.empty()) return kMemoEmpty;

    const int archive = open_private(fs, files.archive, files.made_archive);
    if (archive < 0) return kMemoWorkFileRefused;
    const int size = static_cast<int>(packed.size());
    const std::int32_t written = write_block(fs, archive, 1, packed.data(), size);
    close_file(fs, archive);
    int result = written == size ? size : kMemoWriteFailed;
    if (result > 0 && run_lha("p", files, true) != 0) result = kMemoArchiverFailed;
    fs.remove(files.archive);
    return result;
}

int pack_memo(MemoWorkFiles& files, char* record) {
    // Made empty beforehand, so that lha writes into a private file and an archive left by
    // an earlier run can never be read back as this one.
    platform::FileSystem& fs = *files.fs;
    if (!make_private(fs, files.archive, files.made_archive)) return kMemoWorkFileRefused;
    if (run_lha("u", files, false) != 0) return kMemoArchiverFailed;

    const int archive = fs.open(files.archive, platform::OpenMode::read);
    if (archive < 0) return kMemoArchiveUnreadable;
    char packed[kMemoReadBackBytes];
    const std::int32_t n = read_block(fs, archive, 1, packed, kMemoReadBackBytes);
    close_file(fs, archive);
    if (n < 0) return kMemoArchiveUnreadable;
    if (n == 0 || n > kMemoArchiveLimit) return n;
    memo_record::encode(std::string_view(packed, static_cast<std::size_t>(n)), record);
    return n;
}

bool memo_text_is_empty(const MemoWorkFiles& files) {
    platform::FileInfo info;
    return files.fs->stat(files.text, info) != 0 || info.length == 0;
}

void remove_memo_work_files(MemoWorkFiles& files) {
    platform::FileSystem& fs = *files.fs;
    if (files.made_text && fs.file_exists(files.text)) fs.remove(files.text);
    if (files.made_archive && fs.file_exists(files.archive)) fs.remove(files.archive);
    files.made_text = files.made_archive = false;
}

int copy_memo_lines(const char* record, MemoWorkFiles& files,
                    const std::function<void(const char* line)>& write_line) {
    const int result = unpack_memo(record, files);
    if (result > 0) {
        platform::TextReader text(*files.fs);
        if (text.open(files.text)) {
            char line[kLineBytes];
            while (text.read_line(line, sizeof line))
                write_line(line);
        }
    }
    remove_memo_work_files(files);
    return result;
}

}  // namespace zor
