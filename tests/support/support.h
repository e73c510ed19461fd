// Test support shared by every room's tests: temporary directories that clean up,
// whole-file reads and writes, and running a built program with captured output.
// Tests may use POSIX here; the system's own code may not.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zortest {

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it at the end.
// With enter set, the process works in it (the previous directory comes back after).
class TempDir {
  public:
    explicit TempDir(bool enter = false);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  private:
    std::string path_;
    std::string previous_;
};

std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);
void make_directory(const std::string& path);
void make_executable(const std::string& path);
// Access rights (the low twelve bits of the mode) and the last-write time of a real file.
void set_mode(const std::string& path, unsigned mode);
unsigned file_mode(const std::string& path);
// The process's file-creation mask (umask) set for a while, and the old one back after.
class ScopedUmask {
  public:
    explicit ScopedUmask(unsigned mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

  private:
    unsigned old_;
};
// The owner of a real file; true when it could be given.
bool set_owner(const std::string& path, unsigned user, unsigned group);
// Whether the tests run as the superuser, whom no access right keeps out.
bool is_superuser();
void set_mtime(const std::string& path, std::int64_t unix_time);
// A symbolic link at path that points to target.
void make_symlink(const std::string& target, const std::string& path);
// A second name at path for the file target (a hard link).
void make_hard_link(const std::string& target, const std::string& path);
// The signal of Ctrl-C, for RunOptions::signal.
int interrupt_signal();
// Lets this process take at most more bytes of address space beyond what it has now (for a
// child of a death test that must not need memory in proportion to a file); false when the
// limit cannot be set.
bool limit_address_space(std::size_t more);
// Whether path itself (not what a link at it points to) is a symbolic link.
bool is_symlink(const std::string& path);

struct RunResult {
    int exit_code = -1;  // 0-255, or 128 + signal number
    std::string out;
    std::string err;
};

struct RunOptions {
    std::string cwd;                                        // empty: the current directory
    std::map<std::string, std::optional<std::string>> env;  // set (value) or unset (nullopt)
    std::string input;                                      // standard input
    int timeout_seconds = 60;
    // The reader of standard output goes away after this many bytes (as head does).
    std::size_t out_limit = static_cast<std::size_t>(-1);
    // When signal is set (SIGKILL, SIGINT ...), the program gets it this many microseconds
    // after its start, unless it has ended by then.
    int signal = 0;
    long signal_after_us = 0;
};

// A run in dir as the command-line tests of the programs want it: the console in Shift-JIS,
// so that outputs compare as the bytes the programs write, and the default scramble
// constant whatever the caller's environment holds.
RunOptions sjis_run_in(const TempDir& dir);

// Runs program (a path) with arguments; never through a shell.
RunResult run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options = {});

// A program started without waiting for it, standard streams on /dev/null; killed and
// reaped at the end unless it was before.
class Background {
  public:
    Background(const std::string& program, const std::vector<std::string>& args,
               const std::string& cwd);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    int pid() const { return pid_; }
    // Ends it with SIGKILL and reaps it.
    void kill();

  private:
    int pid_ = -1;
};

// Ends the process with SIGKILL (it is not reaped: it need not be a child of the test).
void kill_process(int pid);

// A named pipe at path.
void make_fifo(const std::string& path);

// The text without its colour sequences (ESC [ ... m): what a program writes into a pipe.
std::string without_colours(std::string_view text);

// Microseconds of a monotonic clock, for measuring how long a run takes.
long long monotonic_us();

// The path of a built program of this project.
std::string built_program(std::string_view name);

// Conversions for text that crosses the console boundary at run time.  (String literals
// in tests are already Shift-JIS: the tests are compiled with the system's charset.)
std::string sjis(std::string_view utf8);
std::string utf8(std::string_view sjis);

}  // namespace zortest
