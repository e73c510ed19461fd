// The real terminal under zorlan: standard input when it is a terminal, and standard
// output, or the controlling terminal when standard output is not one.  Raw mode (ISIG kept, so
// Ctrl-C still raises the break), the alternate screen, the kitty keyboard protocol's flags, and
// the way back to the terminal as it was.
//
// give_back() is safe in a signal handler and when nothing was taken; the terminal is
// given back on every way out: the clean-ups of normal exit and of the break handler,
// every other signal that would end the process (handled here when nobody else handles
// it), a stop (Ctrl-Z; the screen is taken again and redrawn on continuing).
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::terminal {

struct Probe {
    bool answered = false;      // the terminal answered the device-attributes query
    bool kitty = false;         // the kitty keyboard protocol is offered
    bool synchronized = false;  // mode 2026 (synchronized update) is offered
    int ambiguous_width = 1;    // cells of a character of ambiguous width
    int wide_width = 2;         // cells of a wide character
};

bool input_is_terminal();
// Whether there is a terminal to show the screen on: standard output, or the controlling
// terminal when standard output is redirected (zorlan > out.txt).
bool output_is_terminal();
// The descriptor the screen goes to (-1: none).
int screen_descriptor();

// Puts input in raw mode (when it is a terminal) and, when output is a terminal, enters
// the alternate screen.  query: a function that writes the start-up queries and reads
// the replies (the first time only); it gets the bytes to write.
using Query = void (*)(Probe& probe);
void take(Query query);
void give_back();
bool taken();
const Probe& probe();

// Writes all of bytes to standard output (one write unless the terminal takes less).
void write_all(std::string_view bytes);
// Reads what input has, waiting at most timeout_ms (-1: until something comes).
// Returns the number of bytes, 0 on timeout or an interrupting signal, -1 at the end of
// input.
int read_input(char* buffer, int size, int timeout_ms);

// The terminal's size (80x25 when unknown).
void size(int& rows, int& columns);
// True once after the terminal changed size, came back from a stop or was asked to
// (Ctrl-L): draw everything.
bool take_redraw_request();
void request_redraw();

// Standard error text written while the screen is taken waits here and is written after
// the terminal is given back (it would be drawn over otherwise).
void hold_error_text(std::string_view text);
bool error_is_terminal();

// The Linux console's shift state in keyboard BIOS bits; false when input is not a
// Linux console.
bool console_shift_status(std::uint8_t& status);

// Installs the handlers that give the terminal back on signals nobody else handles, and
// those for stopping and resizing.
void install_signal_handlers();

}  // namespace platform::terminal
