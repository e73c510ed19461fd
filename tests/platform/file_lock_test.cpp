// The real lock across processes: a holder that is killed lets go at once, even while a
// child program it started still runs, and the refused learns who holds it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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

}  // namespace
