// What the stream console does to the system's Shift-JIS output on its way to a stream.
//
// Encoding: Shift-JIS bytes as they are, or the locale's codeset (UTF-8, EUC-JP ...; bytes
// that do not convert pass through); a lead byte at the end of one write waits for its
// trail byte.
// To a terminal: "\033*" (the PC-98 clear screen) becomes the ANSI clear and home, every
// other sequence passes.
// To a file or pipe: plain text, as ls --color=auto writes it: no escape sequence passes
// (colours, the clear screen, cursor movement), and a line rewritten in place after a lone
// carriage return (a progress counter) is written once, in its last state, so a log is not
// flooded.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace platform {

class ConsoleFilter {
  public:
    enum class Encoding { sjis, utf8 };

    ConsoleFilter(bool terminal, Encoding encoding)
        : ConsoleFilter(terminal, encoding == Encoding::sjis ? "CP932" : "UTF-8") {}
    // codeset: an iconv name from charset::codeset_for ("CP932": the bytes as they are).
    ConsoleFilter(bool terminal, std::string codeset)
        : terminal_(terminal), codeset_(std::move(codeset)) {}

    // The bytes to write for this piece of output.
    std::string put(std::string_view sjis);
    // What may be written now without waiting for more (a partial line, for a prompt).
    std::string flush();
    // Everything still held, at the end of the run.
    std::string finish();

  private:
    void byte(char c);
    void sequence_done();
    void emit(std::string_view text);
    std::string encode_ready(bool all);

    bool terminal_;
    std::string codeset_;
    std::string escape_;     // an escape sequence still being read
    std::string line_;       // to a file: the line since the last line end, not yet written
    bool carriage_ = false;  // to a file: a carriage return waits to see what follows
    std::string pending_;    // Shift-JIS ready for encoding
};

}  // namespace platform
