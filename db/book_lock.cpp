#include "db/book_lock.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"

namespace zor {

namespace {

constexpr const char* kMsgBookInUse =
    "住所録 %s は %s が使用中です。そちらを終了してから実行して下さい。\n";
constexpr const char* kMsgBookNotLocked = "住所録 %s を確保できません。%s が作れません。(%d)\n";
// The book, the directory, the lock file, the directory again, the cause.
constexpr const char* kMsgDirectoryNotWritable =
    "住所録 %s を確保できません。%s に書き込めないので %s が作れません。chmod u+w %s "
    "で書き込めるようにして下さい。(%d)\n";
// The book, the lock file: a link, or no plain file of this user's, under the lock's name.
constexpr const char* kMsgLockNotOwnFile =
    "住所録 %s を確保できません。%s がリンクか、このユーザーのふつうのファイルではありません。"
    "確かめて消してから実行して下さい。\n";
constexpr const char* kSomeoneElse = "別のプログラム";

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    va_end(args);
    return text;
}

}  // namespace

std::string absolute_path(platform::FileSystem& fs, std::string_view path) {
    if (platform::dos_name::is_absolute(path)) return std::string(path);
    while (path.size() >= 2 && path[0] == '.' && platform::dos_name::is_separator(path, 1))
        path.remove_prefix(2);
    return fs.current_directory() + std::string(path);
}

int lock_book(platform::FileSystem& fs, const char* base, const char* program,
              std::string& refusal) {
    const std::string path = std::string(base) + kBookLockExtension;
    std::string holder;
    const int lock = fs.lock(path, program, holder);
    if (lock >= 0) {
        refusal.clear();
        return lock;
    }
    if (lock == platform::kLockHeld) {
        // The holder writes its words just after it took the lock: a refusal in between
        // finds none yet.
        refusal = formatted(kMsgBookInUse, absolute_path(fs, base).c_str(),
                            holder.empty() ? kSomeoneElse : holder.c_str());
        return -1;
    }
    const int cause = fs.last_error();
    if (cause == platform::file_error::kLink || cause == platform::file_error::kNotOwn) {
        refusal = formatted(kMsgLockNotOwnFile, absolute_path(fs, base).c_str(),
                            absolute_path(fs, path).c_str());
        return -1;
    }
    const std::string directory(platform::dos_name::directory_prefix(base));
    if (fs.directory_exists(directory.empty() ? "." : directory) &&
        !fs.directory_writable(directory)) {
        const std::string shown = absolute_path(fs, directory);
        refusal = formatted(kMsgDirectoryNotWritable, base, shown.c_str(), path.c_str(),
                            shown.c_str(), cause);
    } else {
        refusal = formatted(kMsgBookNotLocked, base, path.c_str(), cause);
    }
    return -1;
}

void unlock_book(platform::FileSystem& fs, int lock) {
    if (lock >= 0) fs.unlock(lock);
}

void clear_book_holder(platform::FileSystem& fs, int lock) {
    if (lock >= 0) fs.clear_holder(lock);
}

}  // namespace zor
