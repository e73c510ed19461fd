#include "screen/field_editor.h"

#include <cstdint>
#include <cstring>

#include "platform/os/console.h"
#include "platform/os/sjis.h"
#include "platform/pc98/pc98_keys.h"
#include "screen/cursor.h"
#include "screen/keyboard_input.h"
#include "screen/text_writer.h"

namespace zor {

namespace {

namespace keys = platform::keys;

// The widest field of any screen (an address or remarks line).
constexpr int kWidestField = 60;

bool is_control(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Character boundaries are found from the start of the field: a trail byte may itself lie
// in the lead-byte range, so looking only at the byte before the cursor can mistake the
// second half of one character and the next byte for a character.
struct Field {
    char* bytes;
    int width;

    bool double_at(int i) const {
        return i >= 0 && i + 1 < width &&
               platform::sjis::is_lead_byte(static_cast<unsigned char>(bytes[i])) &&
               platform::sjis::is_trail_byte(static_cast<unsigned char>(bytes[i + 1]));
    }
    // True when a character starts at i (i is not the second half of one).
    bool starts_at(int i) const {
        int p = 0;
        while (p < i)
            p += double_at(p) ? 2 : 1;
        return p == i;
    }
    bool double_starts_at(int i) const { return double_at(i) && starts_at(i); }
    bool second_half_at(int i) const { return i > 0 && !starts_at(i); }
};

void draw(int row, int column, const char* buffer, int width, int colour, bool masked) {
    if (!masked) {
        put_text(row, column, buffer, width, colour);
        return;
    }
    char shown[kWidestField];
    int n = width < kWidestField ? width : kWidestField;
    for (int i = 0; i < n; ++i)
        shown[i] = buffer[i] == ' ' || buffer[i] == '\0' ? ' ' : '*';
    put_text(row, column, shown, n, colour);
}

}  // namespace

int edit_field(int row, int column, char* buffer, int width, int colour, bool masked) {
    Field field{buffer, width};
    int index = 0;
    for (;;) {
        unsigned char pair[2] = {0, 0};
        move_cursor(row, column + index);
        draw(row, column, buffer, width, colour, masked);

        const std::uint16_t key = read_key(&pair[0]);
        switch (key) {
            case keys::kEsc:
                return kFieldEscape;
            case keys::kReturn:
                return kFieldReturn;
            case keys::kBackspace:
            case keys::kLeft:
                if (index >= 1) {
                    --index;
                    if (index > 0 && field.second_half_at(index)) --index;
                }
                continue;
            case keys::kRight:
                if (index < width - 1) {
                    const bool was_double = field.double_starts_at(index);
                    ++index;
                    if (was_double && index + 1 <= width - 1) ++index;
                }
                continue;
            case keys::kDel: {
                int from = index;
                int size = 1;
                if (field.double_starts_at(index)) {
                    size = 2;
                } else if (field.second_half_at(index)) {
                    // The cursor rests on the second half only at the last byte: the
                    // character goes as a whole.
                    from = index - 1;
                    size = 2;
                }
                std::memmove(buffer + from, buffer + from + size,
                             static_cast<std::size_t>(width - from - size));
                std::memset(buffer + width - size, ' ', static_cast<std::size_t>(size));
                continue;
            }
            case keys::kXfer:
            case keys::kCtrlXfer:
            case keys::kKey31:
            case keys::kCtrlKey31:
                // The resident input method may act on these; the editor only passes them on.
                platform::console().write_out(
                    std::string_view(reinterpret_cast<const char*>(&pair[0]), 1));
                continue;
            default:
                break;
        }
        if (key >= keys::function_key(1) && key <= keys::function_key(10)) continue;

        const unsigned char c = pair[0];
        if (!platform::sjis::is_lead_byte(c)) {
            if (is_control(c)) continue;
            if (index > 1) {
                if (field.double_starts_at(index)) {
                    buffer[index + 1] = ' ';
                } else if (field.second_half_at(index)) {
                    buffer[index - 1] = ' ';
                }
            } else if (field.double_starts_at(index)) {
                buffer[index + 1] = ' ';
            }
            buffer[index] = static_cast<char>(c);
            if (index < width - 1) ++index;
            continue;
        }

        if (index < width - 1) {
            // A character that begins in the byte after the two being overwritten loses
            // its first half: its second half must not stay behind on its own.
            const int orphan = field.double_starts_at(index + 1) ? index + 2 : -1;
            buffer[index] = static_cast<char>(c);
            read_key(&pair[1]);
            buffer[index + 1] = static_cast<char>(pair[1]);
            if (orphan >= 0 && orphan < width) buffer[orphan] = ' ';
            index += index < width - 2 ? 2 : 1;
        } else {
            // No room for two bytes: the character is dropped whole.
            read_key(&pair[1]);
        }
    }
}

}  // namespace zor
