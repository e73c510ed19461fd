// screen_picture: the PNG of zorlan's main screen on the book of the current directory, as
// the headless display composes it after start-up (the first entries shown).  For the
// pictures of the documentation (./dev picture); never installed.
//
//   usage: screen_picture [--font FILE] OUTPUT.png [zorlan's arguments ...]
//
// zorlan starts as it would in a terminal (its environment file, its book, -n for
// monochrome), but with the headless display and a keyboard that presses nothing; the
// glyphs come from a Unifont .hex font (Debian package unifont).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/console.h"
#include "platform/os/environment.h"
#include "platform/pc98/display.h"
#include "platform/pc98/graphics.h"
#include "platform/pc98/keyboard.h"
#include "platform/pc98/pc98_console.h"
#include "platform/testing/headless_display.h"
#include "platform/testing/scripted_keyboard.h"
#include "tools/screen_font.h"
#include "tools/screen_picture.h"
#include "zorlan/program.h"
#include "zorlan/run_failure.h"

namespace {

constexpr const char* kDefaultFont = "/usr/share/unifont/unifont_jp.hex";
constexpr const char* kUsage =
    "usage: screen_picture [--font FILE] OUTPUT.png [zorlan's arguments ...]\n"
    "Writes zorlan's main screen on the book of the current directory as a PNG.\n"
    "  --font FILE  a Unifont .hex font (default %s, Debian package unifont)\n";

int usage(FILE* to, int code) {
    std::fprintf(to, kUsage, kDefaultFont);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::string font_path = kDefaultFont;
    int at = 1;
    for (; at < argc && argv[at][0] == '-'; ++at) {
        if (std::strcmp(argv[at], "--help") == 0) return usage(stdout, 0);
        if (std::strcmp(argv[at], "--font") == 0 && at + 1 < argc) {
            font_path = argv[++at];
            continue;
        }
        return usage(stderr, 2);
    }
    if (at >= argc) return usage(stderr, 2);
    const std::string output = argv[at++];

    tools::ScreenFont font;
    if (!font.load(font_path)) {
        std::fprintf(stderr,
                     "screen_picture: cannot read the font %s (install the package unifont)\n",
                     font_path.c_str());
        return 1;
    }

    platform::HeadlessDisplay display;
    platform::ScopedDisplay scoped_display(display);
    platform::ScriptedKeyboard keys;
    platform::ScopedKeyboard scoped_keys(keys);
    platform::ScopedConsole scoped_console(platform::pc98_console());

    // zorlan's command line in Shift-JIS, its name first; what follows the output name is
    // its own.
    std::vector<std::string> words = platform::sjis_arguments(argc, argv);
    words.erase(words.begin() + 1, words.begin() + at);
    words[0] = "zorlan";
    std::vector<char*> zorlan_argv;
    for (std::string& word : words)
        zorlan_argv.push_back(word.data());
    zorlan_argv.push_back(nullptr);

    const int started = zorlan::start_program(static_cast<int>(words.size()), zorlan_argv.data());
    bool written = false;
    if (started == 0) {
        display.present();
        written = tools::write_png(tools::draw_screen(display.frame(), platform::graphics(), font),
                                   output);
    }
    zorlan::end_program();
    if (zorlan::end_of_run(started, 0) != 0) return 1;
    if (!written) {
        std::fprintf(stderr, "screen_picture: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
