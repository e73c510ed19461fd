#include "tests/support/support.h"

#include <fcntl.h>
#include <ftw.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace zortest {

namespace {

// chmod follows a symbolic link: a link is removed as it is, or a test's link to /dev/null
// would take the device's permissions away from everyone.
int remove_entry(const char* path, const struct stat*, int type, struct FTW*) {
    if (type != FTW_SL && type != FTW_SLN) ::chmod(path, 0700);
    return ::remove(path);
}

std::string convert(const char* to, const char* from, std::string_view in) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char* dst = out.data();
    std::size_t room = out.size();
    while (left > 0) {
        if (::iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1)) {
            *dst++ = *src++;  // pass an unconvertible byte through
            --left;
            --room;
        }
    }
    ::iconv_close(cd);
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

}  // namespace

TempDir::TempDir(bool enter) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/zortest.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    if (enter) {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
        if (::chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
    }
}

TempDir::~TempDir() {
    if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) {
        // nothing better to do in a destructor
    }
    ::nftw(path_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

void write_file(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void make_directory(const std::string& path) {
    ::mkdir(path.c_str(), 0755);
}

void make_executable(const std::string& path) {
    ::chmod(path.c_str(), 0755);
}

void set_mode(const std::string& path, unsigned mode) {
    ::chmod(path.c_str(), static_cast<mode_t>(mode));
}

bool set_owner(const std::string& path, unsigned user, unsigned group) {
    return ::chown(path.c_str(), static_cast<uid_t>(user), static_cast<gid_t>(group)) == 0;
}

bool is_superuser() {
    return ::geteuid() == 0;
}

ScopedUmask::ScopedUmask(unsigned mask) : old_(::umask(static_cast<mode_t>(mask))) {}

ScopedUmask::~ScopedUmask() {
    ::umask(static_cast<mode_t>(old_));
}

unsigned file_mode(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0;
}

void set_mtime(const std::string& path, std::int64_t unix_time) {
    struct timespec times[2] = {{static_cast<time_t>(unix_time), 0},
                                {static_cast<time_t>(unix_time), 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void make_symlink(const std::string& target, const std::string& path) {
    if (::symlink(target.c_str(), path.c_str()) != 0) throw std::runtime_error("symlink failed");
}

void make_hard_link(const std::string& target, const std::string& path) {
    if (::link(target.c_str(), path.c_str()) != 0) throw std::runtime_error("link failed");
}

int interrupt_signal() {
    return SIGINT;
}

bool limit_address_space(std::size_t more) {
    std::ifstream status("/proc/self/status");
    std::string line;
    std::size_t kilobytes = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) kilobytes = std::strtoull(line.c_str() + 7, nullptr, 10);
    }
    if (kilobytes == 0) return false;
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = kilobytes * 1024 + more;
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

bool is_symlink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

RunOptions sjis_run_in(const TempDir& dir) {
    RunOptions options;
    options.cwd = dir.path();
    options.env["ZOR_CONSOLE"] = "sjis";
    options.env["ZOR_SCRAMBLE"] = std::nullopt;
    return options;
}

RunResult run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (::pipe2(in_pipe, O_CLOEXEC) || ::pipe2(out_pipe, O_CLOEXEC) ||
        ::pipe2(err_pipe, O_CLOEXEC)) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());

    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        std::size_t eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : options.env) {
        if (value) {
            env[name] = *value;
        } else {
            env.erase(name);
        }
    }
    std::vector<std::string> env_strings;
    for (const auto& [name, value] : env)
        env_strings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    pid_t pid;
    const long long started = monotonic_us();
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    RunResult result;
    if (rc != 0) {
        ::close(in_pipe[1]);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        result.err = "cannot start " + program + ": " + std::strerror(rc);
        return result;
    }

    // Feed standard input and drain both outputs without blocking on any one of them.
    std::size_t fed = 0;
    int in_fd = in_pipe[1];
    if (options.input.empty()) {
        ::close(in_fd);
        in_fd = -1;
    } else {
        ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
    }
    ::signal(SIGPIPE, SIG_IGN);
    std::time_t deadline = std::time(nullptr) + options.timeout_seconds;
    long long signal_at = options.signal != 0 ? started + options.signal_after_us : -1;
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        struct pollfd fds[3];
        int n = 0;
        if (out_open) fds[n++] = {out_pipe[0], POLLIN, 0};
        if (err_open) fds[n++] = {err_pipe[0], POLLIN, 0};
        if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
        int wait_ms = 200;
        if (signal_at >= 0) {
            long long now = monotonic_us();
            if (now >= signal_at) {
                ::kill(pid, options.signal);
                signal_at = -1;
            } else {
                wait_ms = static_cast<int>(std::min<long long>(200, (signal_at - now) / 1000));
            }
        }
        if (::poll(fds, static_cast<nfds_t>(n), wait_ms) < 0 && errno != EINTR) break;
        if (std::time(nullptr) > deadline) {
            ::kill(pid, SIGKILL);
            result.err += "\n[timed out]";
            break;
        }
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == in_fd) {
                ssize_t w = ::write(in_fd, options.input.data() + fed, options.input.size() - fed);
                if (w > 0) fed += static_cast<std::size_t>(w);
                if (w < 0 || fed == options.input.size()) {
                    ::close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            char buffer[65536];
            ssize_t r = ::read(fds[i].fd, buffer, sizeof buffer);
            bool is_out = fds[i].fd == out_pipe[0];
            if (r <= 0) {
                (is_out ? out_open : err_open) = false;
            } else {
                (is_out ? result.out : result.err).append(buffer, static_cast<std::size_t>(r));
            }
            if (is_out && out_open && result.out.size() >= options.out_limit) {
                result.out.resize(options.out_limit);
                ::close(out_pipe[0]);
                out_pipe[0] = -1;
                out_open = false;
            }
        }
    }
    if (in_fd >= 0) ::close(in_fd);
    if (out_pipe[0] >= 0) ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

Background::Background(const std::string& program, const std::vector<std::string>& args,
                       const std::string& cwd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid;
    int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
    pid_ = pid;
}

Background::~Background() {
    kill();
}

void Background::kill() {
    if (pid_ < 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

void kill_process(int pid) {
    ::kill(pid, SIGKILL);
}

void make_fifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + path);
}

std::string without_colours(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\033' && i + 1 < text.size() && text[i + 1] == '[') {
            std::size_t end = text.find('m', i);
            if (end != std::string_view::npos) {
                i = end;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

long long monotonic_us() {
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

std::string built_program(std::string_view name) {
    return std::string(ZOR_BINARY_DIR) + "/bin/" + std::string(name);
}

std::string sjis(std::string_view utf8_text) {
    return convert("CP932", "UTF-8", utf8_text);
}
std::string utf8(std::string_view sjis_text) {
    return convert("UTF-8", "CP932", sjis_text);
}

}  // namespace zortest
