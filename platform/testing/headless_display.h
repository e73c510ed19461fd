// The headless display: each present() composes text VRAM over the displayed graphics
// page into a Frame that tests read back as rows of text, attributes and backgrounds.
// tools/screen_picture.h draws the frame as a PNG for the documentation.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc98/compositor.h"
#include "platform/pc98/display.h"

namespace platform {

class HeadlessDisplay final : public Display {
  public:
    void present() override;
    void set_cursor(int row, int column) override {
        row_ = row;
        column_ = column;
    }

    const Frame& frame() const { return frame_; }
    const Cell& cell(int row, int column) const { return frame_.at(row, column); }
    // The row as the user sees it, in Shift-JIS: each double-byte character once.
    // Hidden (non-visible) text shows as blanks.
    std::string row_text(int row) const;
    // Columns [column, column + width) of the row, as row_text.
    std::string text_at(int row, int column, int width) const;
    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }
    int presents() const { return presents_; }

  private:
    Compositor compositor_;
    Frame frame_{};
    int row_ = 0, column_ = 0;
    int presents_ = 0;
};

}  // namespace platform
