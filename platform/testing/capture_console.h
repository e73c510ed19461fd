// A console that keeps everything written, for tests, and hands scripted lines to the
// line input.
#pragma once

#include <string>
#include <string_view>

#include "platform/os/console.h"

namespace platform {

class CaptureConsole final : public Console {
  public:
    void write_out(std::string_view text) override { out.append(text); }
    void write_err(std::string_view text) override { err.append(text); }
    bool read_in_binary(std::string& bytes) override {
        bytes = in_bytes;
        return !in_fails;
    }
    int line_input(char* buffer, int maximum, bool masked) override;
    void flush() override {}
    bool out_is_terminal() override { return terminal; }

    std::string out, err;
    std::string input;      // lines to hand to line_input, each ended by "\r" or "\n"
    std::string in_bytes;   // standard input as read_in_binary gives it
    bool in_fails = false;  // read_in_binary fails after giving in_bytes
    bool terminal = false;  // what out_is_terminal answers
};

}  // namespace platform
