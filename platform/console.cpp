#include "platform/console.h"

#include <cstdio>
#include <cstring>

#include "platform/charset.h"

namespace platform {

namespace {

// Standard output and standard error in the locale's encoding.
class StreamConsole final : public Console {
public:
    void write_out(std::string_view text) override { put(out_, stdout, text); }
    void write_err(std::string_view text) override {
        std::fflush(stdout);
        put(err_, stderr, text);
        std::fflush(stderr);
    }
    int line_input(char* buffer, int maximum, bool /*masked*/) override {
        flush();
        if (maximum <= 0) return 0;
        std::string line;
        int c;
        while ((c = std::getchar()) != EOF && c != '\n') {
            if (c != '\r') line += static_cast<char>(c);
        }
        std::string sjis = charset::locale_to_sjis(line);
        std::size_t n = std::min<std::size_t>(sjis.size(), static_cast<std::size_t>(maximum - 1));
        std::memcpy(buffer, sjis.data(), n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }
    void flush() override {
        put(out_, stdout, {});
        std::fflush(stdout);
    }

private:
    static void put(charset::SjisToLocaleStream& stream, FILE* f, std::string_view text) {
        std::string converted = stream.convert(text);
        std::fwrite(converted.data(), 1, converted.size(), f);
    }

    charset::SjisToLocaleStream out_, err_;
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

int CaptureConsole::line_input(char* buffer, int maximum, bool /*masked*/) {
    if (maximum <= 0) return 0;
    std::size_t end = input.find_first_of("\r\n");
    std::string line = input.substr(0, end);
    input.erase(0, end == std::string::npos ? input.size() : end + 1);
    std::size_t n = std::min<std::size_t>(line.size(), static_cast<std::size_t>(maximum - 1));
    std::memcpy(buffer, line.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

}  // namespace platform
