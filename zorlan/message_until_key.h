// A refusal that must stay readable: while a MessageUntilKey is alive, the next key the
// user presses (in the field editor or the line input alike) clears the message line just
// before it is handled.  So "同一氏名が登録済みです。" stays up while the name is asked
// again, until the user starts to answer.
#pragma once

#include <cstdint>

#include "platform/pc98/keyboard.h"

namespace zorlan {

class MessageUntilKey final : public platform::Keyboard {
  public:
    // Does nothing unless active.
    explicit MessageUntilKey(bool active);
    ~MessageUntilKey() override;
    MessageUntilKey(const MessageUntilKey&) = delete;
    MessageUntilKey& operator=(const MessageUntilKey&) = delete;

    void initialise() override { inner_.initialise(); }
    std::uint16_t read_key() override;
    bool key_waiting() override { return inner_.key_waiting(); }
    std::uint8_t shift_status() override { return inner_.shift_status(); }

  private:
    platform::Keyboard& inner_;
    bool active_;
    bool pending_;
    platform::Keyboard* previous_ = nullptr;
};

}  // namespace zorlan
