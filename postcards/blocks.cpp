#include "postcards/blocks.h"

#include <algorithm>
#include <cmath>

#include "platform/os/sjis.h"
#include "postcards/columns.h"

namespace zor::postcards {

namespace {

// A run of cells at a row of a column.
struct Piece {
    std::size_t column = 0;
    std::size_t row = 0;
    Cells cells;
};

void add_piece(std::vector<Piece>& pieces, std::size_t column, std::size_t row, Cells cells) {
    if (!cells.empty()) pieces.push_back({column, row, std::move(cells)});
}

// Rows as floating point arithmetic counts them: 96 / 6 is 16 cells, not 15.99.
int whole_cells(double length, double size) {
    return static_cast<int>(std::floor(length / size + 1e-9));
}

std::size_t step_at(std::string_view text, std::size_t i) {
    return platform::sjis::is_double_byte_at(text, i) ? 2 : 1;
}

// Whether the character at i is part of how a house number is written: a digit, a hyphen,
// or a unit that joins numbers (丁目, 番地, 番, 号, 条).
bool in_house_number(std::string_view text, std::size_t i) {
    const std::string_view ch = text.substr(i, step_at(text, i));
    if (ch.size() == 1) return (ch[0] >= '0' && ch[0] <= '9') || ch[0] == '-';
    return (ch >= "０" && ch <= "９") || ch == "－" || ch == "‐" || ch == "―" || ch == "丁" ||
           ch == "目" || ch == "番" || ch == "地" || ch == "号" || ch == "条";
}

// Where a word of Japanese may be broken to fit width: after the last character that
// fits, but never inside a house number.  0 when none fits.
std::size_t break_in_word(std::string_view word, double size, double width, TextMeasure& measure) {
    std::size_t best = 0;
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t next = i + step_at(word, i);
        if (measure.width(word.substr(0, next), size) > width) break;
        const bool inside_number =
            next < word.size() && in_house_number(word, i) && in_house_number(word, next);
        if (!inside_number) best = next;
        i = next;
    }
    return best;
}

}  // namespace

std::vector<double> size_steps(double largest, double smallest, double step) {
    std::vector<double> sizes;
    for (int k = 0;; ++k) {
        const double size = largest - k * step;
        if (size < smallest - 1e-9) break;
        sizes.push_back(size);
    }
    return sizes;
}

Block name_block(const std::vector<PersonName>& names, std::string_view honorific,
                 const NameBox& box) {
    Block block;
    if (names.empty()) return block;
    const Cells title = vertical_cells(honorific, Numbers::as_written);
    std::vector<Cells> family, given;
    std::size_t most_family = 0, most_given = 0;
    for (const PersonName& name : names) {
        family.push_back(vertical_cells(name.family, Numbers::as_written));
        given.push_back(vertical_cells(name.given, Numbers::as_written));
        most_family = std::max(most_family, family.back().size());
        most_given = std::max(most_given, given.back().size());
    }
    std::vector<Piece> pieces;
    std::size_t rows = 0;
    if (!given[0].empty() && !family[0].empty()) {
        // Family names from the top, given names from one row, a blank row between.
        const std::size_t given_row = most_family + 1;
        for (std::size_t k = 0; k < names.size(); ++k) {
            add_piece(pieces, k, 0, family[k]);
            add_piece(pieces, k, given_row, given[k]);
        }
        rows = given_row + most_given;
    } else {
        // The entry's name has no blank: joint names end where it ends.
        std::size_t end = 0;
        std::vector<Cells> whole(names.size());
        for (std::size_t k = 0; k < names.size(); ++k) {
            whole[k] = family[k];
            if (!family[k].empty() && !given[k].empty()) whole[k].push_back(Cell{});
            whole[k].insert(whole[k].end(), given[k].begin(), given[k].end());
            end = std::max(end, whole[k].size());
        }
        for (std::size_t k = 0; k < names.size(); ++k)
            add_piece(pieces, k, end - whole[k].size(), whole[k]);
        rows = end;
    }
    if (!title.empty()) {
        const std::size_t title_row = rows + 1;
        for (std::size_t k = 0; k < names.size(); ++k)
            add_piece(pieces, k, title_row, title);
        rows = title_row + title.size();
    }
    if (rows == 0) return block;
    const double n = static_cast<double>(names.size());
    double size = std::min({box.max_size, box.height / static_cast<double>(rows),
                            box.width / ((n - 1) * box.column_pitch + 1)});
    const double pitch = std::min(size * box.spread, box.height / static_cast<double>(rows));
    block.size = size;
    block.width = size + (n - 1) * box.column_pitch * size;
    block.height = static_cast<double>(rows - 1) * pitch + size;
    // One run a column, its pieces at their rows and blank cells between them.
    for (std::size_t column = 0; column < names.size(); ++column) {
        Cells cells(rows);
        std::size_t first = rows, last = 0;
        for (const Piece& piece : pieces) {
            if (piece.column != column) continue;
            for (std::size_t k = 0; k < piece.cells.size(); ++k)
                cells[piece.row + k] = piece.cells[k];
            first = std::min(first, piece.row);
            last = std::max(last, piece.row + piece.cells.size());
        }
        if (first >= last) continue;
        TextRun run;
        run.text = cells_text(cells, first, last - first);
        run.direction = Direction::vertical;
        run.size = size;
        run.pitch = pitch;
        run.x = -size / 2 - static_cast<double>(column) * box.column_pitch * size;
        run.y = static_cast<double>(first) * pitch;
        block.runs.push_back(std::move(run));
    }
    return block;
}

bool address_block(const Cells& first_line, const Cells& second_line,
                   const std::vector<double>& sizes, const AddressBox& box, Block& block) {
    const int lines = !first_line.empty() + !second_line.empty();
    auto fits = [&](double size, int most_columns) {
        const int cells = whole_cells(box.height, size);
        const int lower = cells - box.indent;
        std::vector<ColumnSpan> first, second;
        if (!break_columns(first_line, cells, lower, first)) return false;
        if (!break_columns(second_line, lower, lower, second)) return false;
        if (static_cast<int>(first.size() + second.size()) > most_columns) return false;
        block = Block{};
        block.size = size;
        std::size_t column = 0;
        auto add = [&](const Cells& line, const std::vector<ColumnSpan>& spans, bool indented) {
            for (std::size_t k = 0; k < spans.size(); ++k, ++column) {
                TextRun run;
                run.text = cells_text(line, spans[k].first, spans[k].count);
                run.direction = Direction::vertical;
                run.size = size;
                run.pitch = size;
                run.x = -size / 2 - static_cast<double>(column) * box.column_pitch * size;
                const bool lower_start = indented || k > 0;
                run.y = lower_start ? box.indent * size : 0;
                block.height =
                    std::max(block.height, run.y + static_cast<double>(spans[k].count) * size);
                block.runs.push_back(std::move(run));
            }
        };
        add(first_line, first, false);
        add(second_line, second, !first.empty());
        if (column > 0)
            block.width = size + static_cast<double>(column - 1) * box.column_pitch * size;
        return true;
    };
    for (double size : sizes) {
        if (size < box.whole_lines_down_to - 1e-9) break;
        if (fits(size, lines)) return true;
    }
    for (double size : sizes) {
        if (fits(size, box.max_columns)) return true;
    }
    return false;
}

void place_block(const Block& block, double right, double top, Page& page) {
    for (TextRun run : block.runs) {
        run.x += right;
        run.y += top;
        page.runs.push_back(std::move(run));
    }
}

bool wrap_line(std::string_view text, double size, double width, TextMeasure& measure,
               std::vector<std::string>& lines) {
    text = trim_blanks(text);
    if (text.empty()) return true;
    if (measure.width(text, size) <= width) {
        lines.emplace_back(text);
        return true;
    }
    // Words at the blanks (a blank of either width), put back together a line at a time.
    std::vector<std::string_view> words;
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        if (std::size_t blank = blank_at(text, i)) {
            if (i > start) words.push_back(text.substr(start, i - start));
            i += blank;
            start = i;
            continue;
        }
        i += step_at(text, i);
    }
    if (start < text.size()) words.push_back(text.substr(start));
    std::string line;
    for (std::string_view word : words) {
        std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (measure.width(longer, size) <= width) {
            line = std::move(longer);
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        // A word wider than the line: Japanese is broken between characters, a word of
        // Latin letters not at all.
        while (measure.width(word, size) > width) {
            if (is_latin(word)) return false;
            const std::size_t cut = break_in_word(word, size, width, measure);
            if (cut == 0) return false;
            lines.emplace_back(word.substr(0, cut));
            word.remove_prefix(cut);
        }
        line = std::string(word);
    }
    if (!line.empty()) lines.push_back(line);
    return true;
}

}  // namespace zor::postcards
