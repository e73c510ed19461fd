#include "platform/pc98/pc98_console.h"

#include <cstring>

#include "platform/os/secrets.h"
#include "platform/os/sjis.h"
#include "platform/pc98/display.h"
#include "platform/pc98/graphics.h"
#include "platform/pc98/jis_code.h"
#include "platform/pc98/keyboard.h"
#include "platform/pc98/pc98_keys.h"
#include "platform/pc98/text_vram.h"

namespace platform {

namespace {

constexpr int kLastRow = kTextRows - 1;
constexpr int kLastColumn = kTextColumns - 1;
constexpr std::uint8_t kNormal = 0xE1;
constexpr std::uint8_t kColourBits = kAttrRed | kAttrGreen | kAttrBlue;
// The DOS line buffer holds its length in one byte.
constexpr int kMaxLine = 255;

// ANSI colour numbers (bit 0 red, bit 1 green, bit 2 blue) as attribute bits.
std::uint8_t ansi_colour(int n) {
    std::uint8_t bits = 0;
    if (n & 1) bits |= kAttrRed;
    if (n & 2) bits |= kAttrGreen;
    if (n & 4) bits |= kAttrBlue;
    return bits;
}

// The console's own colour numbers 17-23 less 16: bit 0 red, bit 1 blue, bit 2 green.
std::uint8_t console_colour(int n) {
    std::uint8_t bits = 0;
    if (n & 1) bits |= kAttrRed;
    if (n & 2) bits |= kAttrBlue;
    if (n & 4) bits |= kAttrGreen;
    return bits;
}

int parse_number(std::string_view text, int fallback) {
    if (text.empty()) return fallback;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return fallback;
        value = value * 10 + (c - '0');
        if (value > 9999) value = 9999;
    }
    return value;
}

}  // namespace

Pc98Console& pc98_console() {
    static Pc98Console console;
    return console;
}

void Pc98Console::reset() {
    row_ = column_ = saved_row_ = saved_column_ = 0;
    attribute_ = kNormal;
    pending_lead_ = 0;
    state_ = State::text;
    parameters_.clear();
    seen_clears_ = text_vram().clears;
    sync_cursor();
}

void Pc98Console::sync_cursor() {
    display().set_cursor(row_, column_);
}

void Pc98Console::notice_vram_clear() {
    // Clearing the screen (the graphics library clears the text too) homes the cursor.
    if (text_vram().clears != seen_clears_) {
        seen_clears_ = text_vram().clears;
        row_ = column_ = 0;
    }
}

void Pc98Console::write_out(std::string_view text) {
    if (pass_through_ && graphics().graphics_on()) pass_through_ = false;
    if (pass_through_) {
        // Before the screen is up, what the program prints is meant for the real output.
        Console* installed = install_console(nullptr);
        console().write_out(text);
        console().flush();
        install_console(installed);
    }
    notice_vram_clear();
    for (char c : text)
        put_byte(static_cast<unsigned char>(c));
    sync_cursor();
}

void Pc98Console::write_err(std::string_view text) {
    if (error_sink_ != nullptr) {
        error_sink_(text);
        return;
    }
    Console* installed = install_console(nullptr);
    console().write_err(text);
    install_console(installed);
}

void Pc98Console::flush() {}

void Pc98Console::put_cell(std::uint8_t first, std::uint8_t second) {
    TextVram& vram = text_vram();
    const int at = TextVram::offset(row_, column_);
    vram.characters[at] = first;
    vram.characters[at + 1] = second;
    vram.attributes[at] = attribute_;
    if (++column_ > kLastColumn) line_feed();
}

void Pc98Console::put_double(unsigned char lead, unsigned char trail) {
    // Both halves on one row: a character that would straddle the edge starts the next.
    if (column_ == kLastColumn) line_feed();
    const std::uint16_t code = jis::from_sjis(lead, trail);
    const auto first = static_cast<std::uint8_t>((code >> 8) - 0x20);
    const auto second = static_cast<std::uint8_t>(code & 0xFF);
    put_cell(first, second);
    put_cell(static_cast<std::uint8_t>(first + 0x80), second);
}

void Pc98Console::line_feed() {
    column_ = 0;
    if (row_ == kLastRow) {
        scroll();
    } else {
        ++row_;
    }
}

void Pc98Console::scroll() {
    TextVram& vram = text_vram();
    const int row_bytes = TextVram::offset(1, 0);
    const int used = TextVram::offset(kTextRows, 0);
    std::memmove(vram.characters.data(), vram.characters.data() + row_bytes,
                 static_cast<std::size_t>(used - row_bytes));
    std::memmove(vram.attributes.data(), vram.attributes.data() + row_bytes,
                 static_cast<std::size_t>(used - row_bytes));
    clear_cells(TextVram::offset(kLastRow, 0), used);
}

void Pc98Console::clear_cells(int from, int to) {
    TextVram& vram = text_vram();
    for (int at = from; at < to; at += 2) {
        vram.characters[at] = ' ';
        vram.characters[at + 1] = 0;
        vram.attributes[at] = kNormal;
    }
}

void Pc98Console::put_byte(unsigned char c) {
    switch (state_) {
        case State::escape:
            if (c == '[') {
                state_ = State::csi;
                parameters_.clear();
            } else if (c == '*') {
                text_vram().clear();
                seen_clears_ = text_vram().clears;
                row_ = column_ = 0;
                state_ = State::text;
            } else if (c == '=') {
                state_ = State::position_row;
            } else {
                if (c == '7') {
                    saved_row_ = row_;
                    saved_column_ = column_;
                } else if (c == '8') {
                    row_ = saved_row_;
                    column_ = saved_column_;
                } else if (c == 'E') {
                    line_feed();
                } else if (c == 'D') {
                    const int keep = column_;
                    line_feed();
                    column_ = keep;
                } else if (c == 'M' && row_ > 0) {
                    --row_;
                }
                state_ = State::text;
            }
            return;
        case State::csi:
            if ((c >= '0' && c <= '9') || c == ';' || c == '>' || c == '?' || c == '=') {
                if (parameters_.size() < 32) parameters_ += static_cast<char>(c);
            } else if (c >= 0x40 && c <= 0x7E) {
                end_sequence(c);
                state_ = State::text;
            } else if (c < 0x20 || c >= 0x80) {
                state_ = State::text;  // a broken sequence: drop it
            }
            return;
        case State::position_row:
            position_row_ = c - 0x20;
            state_ = State::position_column;
            return;
        case State::position_column:
            if (position_row_ >= 0 && position_row_ <= kLastRow && c >= 0x20 &&
                c - 0x20 <= kLastColumn) {
                row_ = position_row_;
                column_ = c - 0x20;
            }
            state_ = State::text;
            return;
        case State::text:
            break;
    }

    if (pending_lead_ != 0) {
        const unsigned char lead = pending_lead_;
        pending_lead_ = 0;
        if (sjis::is_trail_byte(c)) {
            put_double(lead, c);
            return;
        }
        put_cell(lead, 0);  // a lead byte without its trail shows as itself
    }
    switch (c) {
        case 0x1B:
            state_ = State::escape;
            return;
        case '\n':
            line_feed();
            return;
        case '\r':
            column_ = 0;
            return;
        case '\t':
            do {
                put_cell(' ', 0);
            } while (column_ % 8 != 0);
            return;
        case '\b':
            if (column_ > 0) --column_;
            return;
        default:
            break;
    }
    if (c < 0x20 || c == 0x7F) return;
    if (sjis::is_lead_byte(c)) {
        pending_lead_ = c;
        return;
    }
    put_cell(c, 0);
}

void Pc98Console::end_sequence(unsigned char final) {
    std::string_view p = parameters_;
    const bool private_mode = !p.empty() && (p[0] == '>' || p[0] == '?' || p[0] == '=');
    if (private_mode) return;  // cursor shape, function-key line: nothing to do here
    const std::size_t semicolon = p.find(';');
    const int a = parse_number(p.substr(0, semicolon), -1);
    const int b =
        semicolon == std::string_view::npos ? -1 : parse_number(p.substr(semicolon + 1), -1);
    const int n = a <= 0 ? 1 : a;
    switch (final) {
        case 'H':
        case 'f': {
            const int r = a <= 0 ? 1 : a;
            const int col = b <= 0 ? 1 : b;
            row_ = r > kTextRows ? kLastRow : r - 1;
            column_ = col > kTextColumns ? kLastColumn : col - 1;
            break;
        }
        case 'A':
            row_ = row_ - n < 0 ? 0 : row_ - n;
            break;
        case 'B':
            row_ = row_ + n > kLastRow ? kLastRow : row_ + n;
            break;
        case 'C':
            column_ = column_ + n > kLastColumn ? kLastColumn : column_ + n;
            break;
        case 'D':
            column_ = column_ - n < 0 ? 0 : column_ - n;
            break;
        case 'J': {
            const int here = TextVram::offset(row_, column_);
            const int end = TextVram::offset(kTextRows, 0);
            if (a == 2) {
                clear_cells(0, end);
                row_ = column_ = 0;
            } else if (a == 1) {
                clear_cells(0, here + 2);
            } else {
                clear_cells(here, end);
            }
            break;
        }
        case 'K': {
            const int start = TextVram::offset(row_, 0);
            const int here = TextVram::offset(row_, column_);
            const int end = TextVram::offset(row_ + 1, 0);
            if (a == 2) {
                clear_cells(start, end);
            } else if (a == 1) {
                clear_cells(start, here + 2);
            } else {
                clear_cells(here, end);
            }
            break;
        }
        case 's':
            saved_row_ = row_;
            saved_column_ = column_;
            break;
        case 'u':
            row_ = saved_row_;
            column_ = saved_column_;
            break;
        case 'm':
            apply_sgr();
            break;
        default:
            break;
    }
}

void Pc98Console::apply_sgr() {
    std::string_view p = parameters_;
    if (p.empty()) {
        attribute_ = kNormal;
        return;
    }
    while (true) {
        const std::size_t semicolon = p.find(';');
        const int v = parse_number(p.substr(0, semicolon), 0);
        if (v == 0) {
            attribute_ = kNormal;
        } else if (v == 4) {
            attribute_ |= kAttrUnderline;
        } else if (v == 5) {
            attribute_ |= kAttrBlink;
        } else if (v == 7) {
            attribute_ |= kAttrReverse;
        } else if (v == 8) {
            attribute_ &= static_cast<std::uint8_t>(~kAttrVisible);
        } else if (v == 16) {
            attribute_ &= static_cast<std::uint8_t>(~kAttrVisible);  // the console's secret
        } else if ((v >= 30 && v <= 37) || (v >= 17 && v <= 23)) {
            const std::uint8_t bits = v >= 30 ? ansi_colour(v - 30) : console_colour(v - 16);
            attribute_ = static_cast<std::uint8_t>((attribute_ & ~kColourBits) | bits);
        } else if (v >= 40 && v <= 47) {
            // The PC-98 console shows these colours reversed.
            attribute_ = static_cast<std::uint8_t>((attribute_ & ~kColourBits) |
                                                   ansi_colour(v - 40) | kAttrReverse);
        }
        if (semicolon == std::string_view::npos) break;
        p.remove_prefix(semicolon + 1);
    }
}

int Pc98Console::line_input(char* buffer, int maximum, bool masked) {
    if (maximum <= 0) return 0;
    if (maximum > kMaxLine) maximum = kMaxLine;
    notice_vram_clear();
    const int start_row = row_, start_column = column_;
    char line[kMaxLine];
    int length = 0;
    int shown = 0;  // cells the echo covers now

    // Echo the whole line again from its start, blanking what an edit took back.
    auto echo = [&] {
        row_ = start_row;
        column_ = start_column;
        int cells = 0;
        for (int i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            if (masked) {
                put_cell('*', 0);
                ++cells;
            } else if (sjis::is_lead_byte(c) && i + 1 < length) {
                if (column_ == kLastColumn) {
                    put_cell(' ', 0);
                    ++cells;
                }
                put_double(c, static_cast<unsigned char>(line[i + 1]));
                cells += 2;
                ++i;
            } else {
                put_cell(c, 0);
                ++cells;
            }
        }
        const int end_row = row_, end_column = column_;
        for (int i = cells; i < shown; ++i)
            put_cell(' ', 0);
        shown = cells;
        row_ = end_row;
        column_ = end_column;
        sync_cursor();
    };

    sync_cursor();
    while (true) {
        const std::uint16_t key = keyboard().read_key();
        const auto c = static_cast<unsigned char>(key & 0xFF);
        if (c == '\r' || c == '\n') break;
        if (c == '\b' || key == keys::kLeft) {
            if (length > 0) {
                // A double-byte character goes as a whole: find where the last one starts.
                int i = 0, last = 0;
                while (i < length) {
                    last = i;
                    i += sjis::is_double_byte_at(
                             std::string_view(line, static_cast<std::size_t>(length)),
                             static_cast<std::size_t>(i))
                             ? 2
                             : 1;
                }
                length = last;
                echo();
            }
            continue;
        }
        if (c == 0x1B) {
            length = 0;
            echo();
            continue;
        }
        if (c < 0x20 || c == 0x7F) continue;  // control codes and keys without a character
        if (sjis::is_lead_byte(c)) {
            const std::uint16_t next = keyboard().read_key();
            const auto trail = static_cast<unsigned char>(next & 0xFF);
            if (!sjis::is_trail_byte(trail)) continue;
            if (length + 2 <= maximum - 1) {
                line[length++] = static_cast<char>(c);
                line[length++] = static_cast<char>(trail);
                echo();
            }
            continue;
        }
        if (length + 1 <= maximum - 1) {
            line[length++] = static_cast<char>(c);
            echo();
        }
    }
    // The closing RETURN is echoed as DOS does: back to the start of the row.
    column_ = 0;
    sync_cursor();
    std::memcpy(buffer, line, static_cast<std::size_t>(length));
    buffer[length] = '\0';
    // A masked line is a password: no copy of it stays behind on the stack.
    if (masked) wipe(line, sizeof line);
    return length;
}

}  // namespace platform
