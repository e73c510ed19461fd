#include "platform/os/console.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/charset.h"
#include "platform/os/console_filter.h"
#include "platform/os/dos_name.h"

namespace platform {

namespace {

// The encoding of the console: ZOR_CONSOLE=sjis or utf8 overrides the locale's codeset
// (for tests, and for a Shift-JIS terminal under a UTF-8 locale).
ConsoleFilter::Encoding console_encoding() {
    const char* forced = std::getenv("ZOR_CONSOLE");
    if (forced != nullptr) {
        std::string name = dos_name::upper(forced);
        if (name == "SJIS" || name == "SHIFT_JIS" || name == "CP932") {
            return ConsoleFilter::Encoding::sjis;
        }
        if (name == "UTF8" || name == "UTF-8") return ConsoleFilter::Encoding::utf8;
    }
    return charset::locale_is_sjis() ? ConsoleFilter::Encoding::sjis
                                     : ConsoleFilter::Encoding::utf8;
}

// Standard output and standard error, each through its own filter.
class StreamConsole final : public Console {
  public:
    StreamConsole()
        : encoding_(console_encoding()),
          out_(::isatty(STDOUT_FILENO) == 1, encoding_),
          err_(::isatty(STDERR_FILENO) == 1, encoding_) {}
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
        std::fflush(stderr);
    }
    bool write_out_binary(std::string_view bytes) override {
        write(stdout, out_.flush());
        write(stdout, bytes);
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    }
    int line_input(char* buffer, int maximum, bool /*masked*/) override {
        flush();
        if (maximum <= 0) return 0;
        std::string line;
        int c;
        while ((c = std::getchar()) != EOF && c != '\n') {
            if (c != '\r') line += static_cast<char>(c);
        }
        std::string sjis =
            encoding_ == ConsoleFilter::Encoding::sjis ? line : charset::utf8_to_sjis(line);
        std::size_t n = std::min<std::size_t>(sjis.size(), static_cast<std::size_t>(maximum - 1));
        std::memcpy(buffer, sjis.data(), n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }
    void flush() override {
        write(stdout, out_.flush());
        std::fflush(stdout);
    }

  private:
    static void write(FILE* f, std::string_view bytes) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    }

    ConsoleFilter::Encoding encoding_;
    ConsoleFilter out_, err_;
};

Console* installed = nullptr;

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

Console& console() {
    static StreamConsole stream;
    return installed != nullptr ? *installed : stream;
}

Console* install_console(Console* c) {
    Console* previous = installed;
    installed = c;
    return previous;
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
