// The PC-98 console emulation that zorlan installs as its console: what the program writes
// to standard output goes into text VRAM at the console cursor, as the PC-98's console
// driver would put it there, and the DOS line input (function 0Ah) echoes there too.
//
// Output understands printable bytes and Shift-JIS double-byte characters (JIS cell codes,
// both cells), line feed (which also returns the carriage, as a DOS text stream writes it),
// carriage return, TAB (spaces to the next multiple of 8), backspace, and the escape
// sequences "\033[r;cH" / "\033[r;cf", the cursor moves A B C D, "\033[...m" colours (both
// ANSI's 30-37 and the console's own 16-23) and attributes, "\033[2J" and "\033*" (clear and home),
// "\033[K" and "\033[J" erasures,
// "\033[s" / "\033[u" and "\033=" followed by row and column + 20h.  Writing past the last
// column wraps, past the last row scrolls.  Unknown sequences are swallowed.
//
// Line input reads keys from keyboard() and edits at the cursor: BS and the left arrow
// take back the last character (both bytes of a double-byte one), ESC starts the line
// afresh, RETURN ends it; control codes and keys without a character are ignored.
//
// Standard error stays the real standard error (see write_err).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/console.h"

namespace platform {

class Pc98Console final : public Console {
  public:
    void write_out(std::string_view text) override;
    void write_err(std::string_view text) override;
    int line_input(char* buffer, int maximum, bool masked) override;
    void flush() override;

    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }
    std::uint8_t attribute() const { return attribute_; }
    // Back to the state after start: cursor home, normal attribute, no half sequence.
    void reset();

    // While set, what is written goes to the real standard output as well (the messages a
    // program prints and exits on before it ever shows its screen).
    void set_pass_through(bool on) { pass_through_ = on; }
    bool pass_through() const { return pass_through_; }
    // Where standard error goes while the terminal is drawn on (nullptr: the real one).
    using ErrorSink = void (*)(std::string_view text);
    void set_error_sink(ErrorSink sink) { error_sink_ = sink; }

  private:
    void put_byte(unsigned char c);
    void put_cell(std::uint8_t first, std::uint8_t second);
    void put_double(unsigned char lead, unsigned char trail);
    void line_feed();
    void scroll();
    void clear_cells(int from_offset, int to_offset);  // [from, to) of cell offsets
    void end_sequence(unsigned char final);
    void apply_sgr();
    void sync_cursor();
    void notice_vram_clear();

    int row_ = 0, column_ = 0;
    int saved_row_ = 0, saved_column_ = 0;
    std::uint8_t attribute_ = 0xE1;
    unsigned char pending_lead_ = 0;

    enum class State { text, escape, csi, position_row, position_column };
    State state_ = State::text;
    std::string parameters_;
    int position_row_ = 0;

    std::uint32_t seen_clears_ = 0;
    bool pass_through_ = false;
    ErrorSink error_sink_ = nullptr;
};

// The one emulation of the process (zorlan's console while its terminal session runs).
Pc98Console& pc98_console();

}  // namespace platform
