#include "platform/testing/headless_display.h"

namespace platform {

void HeadlessDisplay::present() {
    compositor_.compose(text_vram(), graphics(), frame_);
    frame_.cursor_row = row_;
    frame_.cursor_column = column_;
    ++presents_;
}

std::string HeadlessDisplay::text_at(int row, int column, int width) const {
    std::string out;
    for (int c = column; c < column + width && c < kTextColumns; ++c) {
        const Cell& cell = frame_.at(row, c);
        if (!(cell.attribute & kAttrVisible)) {
            out += cell.text.empty() ? "" : (cell.wide ? "  " : " ");
        } else {
            out += cell.text;
        }
    }
    return out;
}

std::string HeadlessDisplay::row_text(int row) const {
    return text_at(row, 0, kTextColumns);
}

}  // namespace platform
