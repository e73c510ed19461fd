#include "db/book_lock.h"

#include <cstdio>

#include "platform/os/dos_name.h"
#include "platform/os/file_system.h"

namespace zor {

namespace {

constexpr const char* kMsgBookInUse =
    "住所録 %s は %s が使用中です。そちらを終了してから実行して下さい。\n";
constexpr const char* kMsgBookNotLocked = "住所録 %s を確保できません。%s が作れません。(%d)\n";
constexpr const char* kSomeoneElse = "別のプログラム";

std::string formatted(const char* format, const std::string& a, const std::string& b,
                      int number = 0) {
    const int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str(), number);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, a.c_str(), b.c_str(), number);
    return text;
}

// The book as the user is to find it whatever directory they are in: a relative base from
// the current directory on, its leading "." components dropped.
std::string absolute_book(const char* base) {
    std::string_view rest = base;
    if (platform::dos_name::is_absolute(rest)) return std::string(rest);
    while (rest.size() >= 2 && rest[0] == '.' && platform::dos_name::is_separator(rest, 1))
        rest.remove_prefix(2);
    return platform::file_system().current_directory() + std::string(rest);
}

}  // namespace

int lock_book(const char* base, const char* program, std::string& refusal) {
    platform::FileSystem& fs = platform::file_system();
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
        refusal =
            formatted(kMsgBookInUse, absolute_book(base), holder.empty() ? kSomeoneElse : holder);
    } else {
        refusal = formatted(kMsgBookNotLocked, base, path, fs.last_error());
    }
    return -1;
}

void unlock_book(int lock) {
    if (lock >= 0) platform::file_system().unlock(lock);
}

}  // namespace zor
