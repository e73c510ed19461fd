// A clean machine for each screen test: blank text VRAM, graphics at program start, the
// colour set, the start labels, and a console that keeps what is written.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/os/console.h"
#include "platform/pc98/graphics.h"
#include "platform/pc98/machine.h"
#include "platform/pc98/text_vram.h"
#include "platform/testing/capture_console.h"
#include "screen/screen_state.h"

namespace zortest {

class ScreenTest : public ::testing::Test {
  protected:
    ScreenTest() : scoped_console_(console_) {
        platform::reset_machine();
        zor::reset_screen_state();
    }
    ~ScreenTest() override {
        zor::reset_screen_state();
        platform::reset_machine();
    }

    // The two bytes of the character word and the attribute of a 1-based cell.
    static std::uint8_t first(int row, int column) {
        return platform::text_vram().characters[platform::TextVram::offset(row - 1, column - 1)];
    }
    static std::uint8_t second(int row, int column) {
        return platform::text_vram()
            .characters[platform::TextVram::offset(row - 1, column - 1) + 1];
    }
    static std::uint8_t attribute(int row, int column) {
        return platform::text_vram().attributes[platform::TextVram::offset(row - 1, column - 1)];
    }
    // The single-byte characters of count cells from a 1-based cell ("?" for a cell that
    // holds a double-byte half).
    static std::string cells(int row, int column, int count) {
        std::string s;
        for (int i = 0; i < count; ++i) {
            s += second(row, column + i) == 0 ? static_cast<char>(first(row, column + i)) : '?';
        }
        return s;
    }
    static int pixel(int x, int y, int page = 0) { return platform::graphics().pixel(page, x, y); }

    platform::CaptureConsole console_;

  private:
    platform::ScopedConsole scoped_console_;
};

}  // namespace zortest
