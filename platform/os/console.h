// The console: what DOS programs write with printf and read with the buffered line input.
//
// zorbat and zorsift use the stream console: standard output and standard error in the
// locale's encoding ("\033*" clears the screen, colour sequences pass through; when the
// stream is not a terminal no cursor-positioning codes appear).  zorlan installs the PC-98
// console emulation, which writes into text VRAM instead.  Tests install a CaptureConsole
// (platform/testing).
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/os/scoped_install.h"

namespace platform {

class Console {
  public:
    virtual ~Console() = default;
    // Shift-JIS bytes to standard output / standard error.
    virtual void write_out(std::string_view text) = 0;
    virtual void write_err(std::string_view text) = 0;
    // Bytes to standard output exactly as they are: no conversion, no filtering (a file's
    // contents, as a DOS program writes them to stdout in binary mode).  The text written
    // before them goes out first.  False when they could not all be written.
    virtual bool write_out_binary(std::string_view bytes) {
        write_out(bytes);
        return true;
    }
    // UTF-8 text to standard output in the console's codeset: what the shell interface of
    // zorbat prints, whose texts come from cards as well as from the book.  The caller has
    // made it plain text (no control bytes but line ends and TABs).  A character that the
    // codeset has not is written as "〓".
    virtual void write_out_utf8(std::string_view utf8);
    // Whether write_out_utf8 writes UTF-8 as it is (the console's codeset is UTF-8).
    virtual bool speaks_utf8() { return false; }
    // Standard input to its end, as the bytes it gives (a file piped in); false, with what
    // came before the failure in bytes, when reading it failed.
    virtual bool read_in_binary(std::string& bytes) {
        bytes.clear();
        return true;
    }
    // DOS buffered keyboard input (function 0Ah): at most maximum - 1 bytes, echoed and
    // edited at the console cursor, asterisks as echo when masked.  Copies the line without
    // its RETURN into buffer as a NUL-terminated string; returns its length.
    virtual int line_input(char* buffer, int maximum, bool masked) = 0;
    virtual void flush() = 0;
    // Whether standard output reaches a terminal, where text can be written at a row and
    // column and rewritten in place; a file or a pipe gets each line once instead.
    virtual bool out_is_terminal() { return false; }
    // Whether standard input is a terminal (a person typing), not a file or a pipe.
    virtual bool in_is_terminal() { return false; }
};

Console& console();
Console* install_console(Console* c);  // nullptr goes back to the stream console

// printf into the console (the system's texts are printf formats).
void out_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void err_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

using ScopedConsole = ScopedInstall<Console, install_console>;

}  // namespace platform
