#include "platform/os/console.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/charset.h"
#include "platform/os/console_filter.h"
#include "platform/os/foreign_text.h"
#include "platform/os/scoped_install.h"

namespace platform {

namespace {

// The codeset of the console: ZOR_CONSOLE (sjis, utf8 or any codeset iconv knows, such as
// EUC-JP) overrides the locale's (for tests, and for a terminal whose encoding is not the
// locale's).
std::string console_codeset() {
    const char* forced = std::getenv("ZOR_CONSOLE");
    if (forced != nullptr) {
        std::string codeset = charset::codeset_for(forced);
        if (!codeset.empty()) return codeset;
    }
    return charset::locale_is_sjis() ? std::string("CP932") : charset::locale_codeset();
}

// Standard output and standard error, each through its own filter.  A stream whose reader
// has gone (zorbat -c big.csv | head -3) takes nothing more: what cannot be written is
// dropped and the program goes on with its job, instead of being ended by SIGPIPE halfway
// through it.  Children start with the default disposition again (see process.cpp).
class StreamConsole final : public Console {
  public:
    StreamConsole()
        : codeset_(console_codeset()),
          out_terminal_(::isatty(STDOUT_FILENO) == 1),
          out_(out_terminal_, codeset_),
          err_(::isatty(STDERR_FILENO) == 1, codeset_) {
        ::signal(SIGPIPE, SIG_IGN);
    }
    ~StreamConsole() override {
        write(stdout, out_.finish());
        write(stderr, err_.finish());
        std::fflush(stdout);
        std::fflush(stderr);
    }
    StreamConsole(const StreamConsole&) = delete;
    StreamConsole& operator=(const StreamConsole&) = delete;

    void write_out(std::string_view text) override { write(stdout, out_.put(text)); }
    void write_err(std::string_view text) override {
        flush();
        write(stderr, err_.put(text));
        write(stderr, err_.flush());
        settle(stderr);
    }
    bool write_out_binary(std::string_view bytes) override {
        bool written = write(stdout, out_.flush());
        written = write(stdout, bytes) && written;
        return settle(stdout) && written;
    }
    void write_out_utf8(std::string_view utf8) override {
        if (!speaks_utf8()) {
            Console::write_out_utf8(utf8);
            return;
        }
        write_out_binary(utf8);
    }
    bool speaks_utf8() override { return codeset_ == "UTF-8"; }
    bool read_in_binary(std::string& bytes) override {
        flush();
        bytes.clear();
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) return true;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    int line_input(char* buffer, int maximum, bool /*masked*/) override {
        flush();
        if (maximum <= 0) return 0;
        std::string line;
        int c;
        while ((c = std::getchar()) != EOF && c != '\n') {
            if (c != '\r') line += static_cast<char>(c);
        }
        std::string sjis = charset::codeset_to_sjis(line, codeset_);
        std::size_t n = std::min<std::size_t>(sjis.size(), static_cast<std::size_t>(maximum - 1));
        std::memcpy(buffer, sjis.data(), n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }
    void flush() override {
        write(stdout, out_.flush());
        settle(stdout);
    }
    bool out_is_terminal() override { return out_terminal_; }
    bool in_is_terminal() override { return ::isatty(STDIN_FILENO) == 1; }

  private:
    // False when the bytes could not be written (or the stream is gone).
    bool write(FILE* f, std::string_view bytes) {
        if (bytes.empty()) return !closed(f);
        if (closed(f)) return false;
        if (std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size()) return true;
        note_error(f);
        return false;
    }
    bool settle(FILE* f) {
        if (closed(f)) return false;
        if (std::fflush(f) == 0) return true;
        note_error(f);
        return false;
    }
    // A reader that has gone never comes back: drop the stream for good.  Other errors
    // (a full disk under a redirection) are left to the next write.
    void note_error(FILE* f) {
        if (errno == EPIPE) (f == stdout ? out_closed_ : err_closed_) = true;
        std::clearerr(f);
    }
    bool closed(FILE* f) const { return f == stdout ? out_closed_ : err_closed_; }

    bool out_closed_ = false;
    bool err_closed_ = false;

    std::string codeset_;
    bool out_terminal_;
    ConsoleFilter out_, err_;
};

InstalledService<Console> installed;

void vprint(bool to_err, const char* format, va_list args) {
    char small[1024];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return;
    std::string text;
    if (static_cast<std::size_t>(n) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(n));
    } else {
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(n));
    }
    if (to_err) {
        console().write_err(text);
    } else {
        console().write_out(text);
    }
}

}  // namespace

void Console::write_out_utf8(std::string_view utf8) {
    std::size_t replaced = 0;
    write_out(foreign_text::utf8_to_sjis(utf8, replaced));
}

Console& console() {
    static StreamConsole stream;
    return installed.get(stream);
}

Console* install_console(Console* c) {
    return installed.install(c);
}

void out_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(false, format, args);
    va_end(args);
}

void err_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(true, format, args);
    va_end(args);
}

}  // namespace platform
