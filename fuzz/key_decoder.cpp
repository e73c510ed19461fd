// Terminal input of any bytes through the key decoder and the shift state, as the terminal
// keyboard hands them on.  The first byte chooses the options and the shift source; then
// each chunk is a control byte (the chunk's length and how long after the last one it
// arrives) and its bytes.  Nothing may crash, hang or read outside a buffer, and once the
// escape timeout has passed after the last byte nothing may still wait.
#include "platform/terminal/key_decoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/terminal/shift_state.h"

namespace {

void drain(platform::KeyDecoder& decoder, platform::ShiftState& shift, std::uint64_t now) {
    platform::InputEvent e;
    while (decoder.next(e)) {
        switch (e.kind) {
            case platform::InputEvent::Kind::key: {
                std::uint16_t code = e.code;
                shift.on_key(code, e.modifiers, e.modifiers_known, now);
                break;
            }
            case platform::InputEvent::Kind::modifier_key:
                shift.on_modifier(e);
                break;
            case platform::InputEvent::Kind::focus:
                if (!e.pressed) shift.on_focus_lost();
                break;
            default:
                break;
        }
    }
    shift.status(now);
    shift.next_change(now);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t choice = data[0];
    platform::KeyDecoder::Options options;
    options.text =
        (choice & 1) != 0 ? platform::KeyDecoder::Text::sjis : platform::KeyDecoder::Text::utf8;
    options.f11_f12_are_shifted = (choice & 2) != 0;
    platform::KeyDecoder decoder(options);
    decoder.expect_cursor_report((choice & 4) != 0);
    platform::ShiftState shift;
    constexpr platform::ShiftState::Source kSources[] = {platform::ShiftState::Source::kitty,
                                                         platform::ShiftState::Source::console,
                                                         platform::ShiftState::Source::stand_in};
    shift.set_source(kSources[(choice >> 3) % 3]);

    std::uint64_t now = 1000;
    std::size_t at = 1;
    while (at < size) {
        const std::uint8_t control = data[at++];
        const std::size_t length = 1 + (control & 0x0F);
        now += static_cast<std::uint64_t>(control >> 4) * 10;  // 0 to 150 ms later
        const std::size_t n = length < size - at ? length : size - at;
        decoder.feed(std::string_view(reinterpret_cast<const char*>(data) + at, n), now);
        at += n;
        drain(decoder, shift, now);
        decoder.expire(now);
        drain(decoder, shift, now);
    }
    now += platform::KeyDecoder::kDefaultEscDelayMs;
    decoder.expire(now);
    drain(decoder, shift, now);
    if (decoder.deadline() != 0 || !decoder.empty()) std::abort();
    return 0;
}
