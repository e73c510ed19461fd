// A small program for the end-to-end tests of the terminal session: it draws a framed
// field over the graphics and text in text VRAM, then shows each key code it reads on
// row 10 until ESC; "x" crashes it (a segment violation), "c" runs a child that exits.
// Its exit code tells how it ended.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/os/console.h"
#include "platform/os/process.h"
#include "platform/os/signals.h"
#include "platform/pc98/graphics.h"
#include "platform/pc98/keyboard.h"
#include "platform/pc98/pc98_keys.h"
#include "platform/pc98/text_vram.h"
#include "platform/terminal/terminal_session.h"
#include "tests/support/vram_text.h"

namespace {

void on_break(int) {
    platform::exit_program(-1);
}

}  // namespace

int main(int argc, char** argv) {
    platform::install_break_handler(on_break);
    if (argc > 1 && std::strcmp(argv[1], "-usage") == 0) {
        platform::start_terminal_session();
        platform::out_printf("usage text\n");
        platform::exit_program(-2);
    }
    platform::start_terminal_session();
    platform::Graphics& g = platform::graphics();
    g.set_mode(0x55);
    g.clear_screen();
    g.remap_palette(8, 0x040404);
    g.remap_palette(2, 0x060606);
    g.remap_palette(7, 0x0A0A0A);
    g.fill_rect(0, 0, 639, 399, 8);
    // A field box at row 4, column 16 (1-based), 10 wide.
    const int x0 = 8 * (16 - 2), y0 = 16 * 3 + 1, x1 = 8 * 12 + x0 - 1, y1 = y0 + 15;
    g.fill_rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 2);
    g.draw_rect(x0, y0, x1, y1, 7);
    zortest::put_sjis(platform::text_vram(), 1, 28, "住    所    録", 0x81);
    zortest::put_sjis(platform::text_vram(), 3, 15, "氏名○①ＡＢ", 0xC1);
    platform::out_printf("\033[10;1H");
    while (true) {
        const std::uint16_t key = platform::keyboard().read_key();
        if (key == platform::keys::kEsc) break;
        char line[64];
        std::snprintf(line, sizeof line, "\033[10;1Hkey=%04X,shift=%02X", key,
                      platform::keyboard().shift_status());
        platform::out_printf("%s", line);
        if (key == 'x') ::raise(SIGSEGV);  // as a crash would
        if (key == 'c') {
            // A child that prints and then dies of a fault: the terminal is its meanwhile.
            platform::processes().spawn("sh", {"sh", "-c", "printf 'child here'; kill -SEGV $$"},
                                        platform::Search::path);
        }
    }
    platform::exit_program(0);
}
