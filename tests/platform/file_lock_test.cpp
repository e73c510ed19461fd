// The real lock across processes: a holder that is killed lets go at once, even while a
// child program it started still runs, and the refused learns who holds it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/os/file_system.h"
#include "tests/support/support.h"

extern char** environ;

namespace {

TEST(FileLock, AKilledHolderLetsGoWhileItsChildRuns) {
    zortest::TempDir dir;
    const std::string path = dir.file("ADDRESS.LCK");
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(pipe_fds[0]);
        std::string words;
        if (platform::host_file_system().lock(path, "zorlan", words) < 0) ::_exit(1);
        // A child of the holder (an editor, a screen saver) must not inherit the lock.
        char sleep_program[] = "/bin/sleep", seconds[] = "30";
        char* argv[] = {sleep_program, seconds, nullptr};
        pid_t child = 0;
        if (::posix_spawn(&child, sleep_program, nullptr, nullptr, argv, environ) != 0) ::_exit(1);
        if (::write(pipe_fds[1], &child, sizeof child) != sizeof child) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    pid_t child = 0;
    ASSERT_EQ(::read(pipe_fds[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    ::close(pipe_fds[0]);

    platform::FileSystem& fs = platform::host_file_system();
    std::string words;
    EXPECT_EQ(fs.lock(path, "zorbat", words), platform::kLockHeld);
    EXPECT_EQ(words, "zorlan (pid " + std::to_string(holder) + ")");

    ::kill(holder, SIGKILL);
    int status = 0;
    ::waitpid(holder, &status, 0);
    const int lock = fs.lock(path, "zorbat", words);
    EXPECT_GE(lock, 0);
    fs.unlock(lock);
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
}

// A lock file is emptied whenever the lock is given back: one planted as a link, or a file
// that is not this user's plain file, is refused and left as it is.
TEST(FileLock, ALockFileThatIsALinkOrNotThisUsersPlainFileIsRefused) {
    zortest::TempDir dir;
    platform::FileSystem& fs = platform::host_file_system();
    zortest::write_file(dir.file("ADDRESS.REC"), "the book");
    struct Case {
        const char* name;
        int cause;
    };
    ASSERT_EQ(::symlink(dir.file("ADDRESS.REC").c_str(), dir.file("LINK.LCK").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("made").c_str(), dir.file("DANGLING.LCK").c_str()), 0);
    ASSERT_EQ(::link(dir.file("ADDRESS.REC").c_str(), dir.file("HARD.LCK").c_str()), 0);
    std::vector<Case> cases = {{"LINK.LCK", platform::file_error::kLink},
                               {"DANGLING.LCK", platform::file_error::kLink},
                               {"HARD.LCK", platform::file_error::kNotOwn}};
    if (::geteuid() == 0) {
        zortest::write_file(dir.file("THEIRS.LCK"), "theirs");
        ASSERT_EQ(::chown(dir.file("THEIRS.LCK").c_str(), 65534, 65534), 0);
        cases.push_back({"THEIRS.LCK", platform::file_error::kNotOwn});
    }
    for (const Case& c : cases) {
        std::string words;
        const int lock = fs.lock(dir.file(c.name), "zorbat", words);
        EXPECT_EQ(lock, -1) << c.name;
        EXPECT_EQ(fs.last_error(), c.cause) << c.name;
        if (lock >= 0) fs.unlock(lock);
    }
    EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.REC")), "the book");
    EXPECT_FALSE(zortest::file_exists(dir.file("made")));
    if (::geteuid() == 0) {
        EXPECT_EQ(zortest::read_file(dir.file("THEIRS.LCK")), "theirs");
    }
}

// A break ends the process, which lets go of the lock; the words go before it does.
TEST(FileLock, ClearingTheHolderKeepsTheLock) {
    zortest::TempDir dir;
    platform::FileSystem& fs = platform::host_file_system();
    std::string words;
    const int lock = fs.lock(dir.file("ADDRESS.LCK"), "zorlan", words);
    ASSERT_GE(lock, 0);
    fs.clear_holder(lock);
    EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.LCK")), "");
    const pid_t other = ::fork();
    if (other == 0) {
        std::string held;
        ::_exit(platform::host_file_system().lock(dir.file("ADDRESS.LCK"), "zorbat", held) ==
                        platform::kLockHeld
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "still held";
    fs.unlock(lock);
}

}  // namespace
