#include "zorlan/message_until_key.h"

#include "screen/main_screen.h"

namespace zorlan {

MessageUntilKey::MessageUntilKey(bool active)
    : inner_(platform::keyboard()), active_(active), pending_(active) {
    if (active_) previous_ = platform::install_keyboard(this);
}

MessageUntilKey::~MessageUntilKey() {
    if (active_) platform::install_keyboard(previous_);
}

std::uint16_t MessageUntilKey::read_key() {
    const std::uint16_t key = inner_.read_key();
    if (pending_) {
        pending_ = false;
        zor::clear_message_line();
    }
    return key;
}

}  // namespace zorlan
