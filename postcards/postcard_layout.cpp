/*
 * Turns an addressee and a sender into frames, rules and text runs on a card page. The part that
 * all cards share is laid out once into its own Page, and each card then only points to it. Text
 * is fitted by trying sizes from the largest down and taking the first that fits; the blocks and
 * Latin lines go on the page only after that. A card that is given up may already carry its postal
 * code digits, so a caller must look at CardResult::printed before using the page.
 */
#include "postcards/postcard_layout.h"

#include <algorithm>
#include <iterator>

#include "postcards/blocks.h"
#include "postcards/vertical_form.h"

namespace zor::postcards {

namespace {

using namespace card_area;
namespace jp = japan_post;

// The sender's type: these sizes at full scale, smaller in steps down to the last scale.
constexpr double kSenderAddressSize = 3.5, kSenderNameSize = 5.0;
// Largest first, as the first scale that fits is taken. The last entry is also the one at which a
// name smaller than asked is accepted.
constexpr double kSenderScales[] = {1.0, 0.9, 0.8, 0.7, 0.6};
constexpr double kSenderGap = 2.0;  // between the address and the name, x scale

// A Latin address: the name's size and the address's at full scale, the line pitch, and
// the gap between the names and the address (x the name's size).
constexpr double kLatinNameSize = 7.0, kLatinAddressSize = 5.0;
// At the last scale the name is 4.2 mm and the address 3 mm.
constexpr double kLatinScales[] = {1.0, 0.9, 0.8, 0.7, 0.6};
constexpr double kLineSpacing = 1.4;
constexpr double kLatinGap = 0.5;

// The first three boxes get the heavy line and the other four the light one. The hyphen runs from
// the right edge of the third box to the left edge of the fourth, its height scaled from the
// addressee's row so that it sits in proportion in a row of another height.
void add_boxes(const jp::BoxRow& row, double heavy, double light, Page& page) {
    for (int i = 0; i < jp::kCodeDigits; ++i)
        page.frames.push_back(Frame{row.left(i), row.top, row.width, row.height,
                                    i < 3 ? heavy : light, Ink::vermilion});
    const double y = row.top + row.height * (jp::kHyphenBelowTop / jp::kAddresseeBoxes.height);
    page.rules.push_back(Rule{row.left(2) + row.width, y, row.left(3), y, heavy, Ink::vermilion});
}

// The digits in one run, each centred in its box.
void add_digits(const jp::BoxRow& row, const std::string& digits, double size, Page& page) {
    TextRun run;
    run.text = digits.substr(0, jp::kCodeDigits);
    run.direction = Direction::horizontal;
    run.anchor = Anchor::ink_centres;
    run.size = size;
    // With ink_centres the ink is centred on y + size / 2, so taking off half the size here puts
    // it at the middle of the box.
    run.y = row.top + row.height / 2 - size / 2;
    for (std::size_t i = 0; i < run.text.size(); ++i)
        run.centres.push_back(row.left(static_cast<int>(i)) + row.width / 2);
    page.runs.push_back(std::move(run));
}

// The list starts with the entry's own name, so the test lets three joint names in, four names in
// all. A fourth joint name gives one note and ends the loop, however many follow.
std::vector<PersonName> names_of(const Addressee& to, CardResult& result) {
    std::vector<PersonName> names = {to.name};
    for (const PersonName& joint : to.joint) {
        if (names.size() > kMostJointNames) {
            result.notes.push_back(Note::too_many_joint_names);
            break;
        }
        names.push_back(joint);
    }
    return names;
}

// The space goes in only between two parts that are both there, so a lone family or given name has
// no stray space.
std::string horizontal_name(const PersonName& name) {
    if (name.family.empty() || name.given.empty()) return full_width_kana(name.family + name.given);
    return full_width_kana(name.family + " " + name.given);
}

// Sizes are in millimetres. A line takes up space_before plus size in height; indent is counted
// from the left edge.
struct Line {
    std::string text;
    double size = 0, indent = 0, space_before = 0;
};

// The Latin card's lines at one scale; false when they do not fit.
bool latin_lines(const Addressee& to, const std::vector<PersonName>& names, bool code_as_line,
                 const CardStyle& style, double scale, TextMeasure& measure,
                 std::vector<Line>& lines) {
    lines.clear();
    const double name_size = kLatinNameSize * scale, address_size = kLatinAddressSize * scale;
    const std::string title = style.honorific.empty() ? "" : " " + style.honorific;
    for (std::size_t k = 0; k < names.size(); ++k) {
        Line line;
        line.size = name_size;
        line.text = horizontal_name(names[k]) + title;
        // A joint name without a family name is moved right by the first name's family name and a
        // space, so that the given names stand under each other. The indent counts towards the
        // width tested next.
        if (k > 0 && names[k].family.empty() && !names[0].given.empty())
            line.indent = measure.width(full_width_kana(names[0].family) + " ", name_size);
        if (line.indent + measure.width(line.text, name_size) > kLatinWidth) return false;
        line.space_before = k == 0 ? 0 : name_size * (kLineSpacing - 1);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> address;
    if (!wrap_line(full_width_kana(to.adr1), address_size, kLatinWidth, measure, address) ||
        !wrap_line(full_width_kana(to.adr2), address_size, kLatinWidth, measure, address))
        return false;
    if (code_as_line && !wrap_line(to.code, address_size, kLatinWidth, measure, address))
        return false;
    for (std::size_t k = 0; k < address.size(); ++k) {
        Line line;
        line.size = address_size;
        line.text = address[k];
        // The first address line stands further off than the others: at full scale 7 x 0.9 = 6.3
        // mm below the names, against 5 x 0.4 = 2 mm between address lines.
        line.space_before =
            k == 0 ? name_size * (kLineSpacing - 1 + kLatinGap) : address_size * (kLineSpacing - 1);
        lines.push_back(std::move(line));
    }
    double height = 0;
    for (const Line& line : lines)
        height += line.space_before + line.size;
    // There are 88 mm to fill. One name and two address lines at full scale take 7 + 6.3 + 5 + 2 +
    // 5 = 25.3 mm.
    return kLatinTop + height <= kLatinBottom;
}

// Nothing is added to the page until a scale fits, so a scale that fails leaves no runs behind.
bool lay_out_latin(const Addressee& to, const std::vector<PersonName>& names, bool code_as_line,
                   const CardStyle& style, TextMeasure& measure, Page& page, CardResult& result) {
    std::vector<Line> lines;
    for (double scale : kLatinScales) {
        if (!latin_lines(to, names, code_as_line, style, scale, measure, lines)) continue;
        double y = kLatinTop;
        for (const Line& line : lines) {
            y += line.space_before;
            TextRun run;
            run.text = line.text;
            run.direction = Direction::horizontal;
            run.anchor = Anchor::left;
            run.size = line.size;
            run.x = kLatinLeft + line.indent;
            run.y = y;
            page.runs.push_back(std::move(run));
            y += line.size;
        }
        result.name_size = kLatinNameSize * scale;
        result.address_size = kLatinAddressSize * scale;
        return true;
    }
    return false;
}

}  // namespace

bool lay_out_card_common(const Sender& sender, const CardStyle& style, Page& part) {
    part = Page{};
    part.width = jp::kCardWidth;
    part.height = jp::kCardHeight;
    if (style.boxes) add_boxes(jp::kAddresseeBoxes, jp::kHeavyLine, jp::kLightLine, part);
    std::string digits;
    // This comes before the test for an empty sender, which does not look at the code, so a sender
    // with nothing but a readable code still gets its digits.
    if (postal_code_digits(sender.code, digits) == CodeForm::digits) {
        if (style.boxes) add_boxes(style.sender_boxes, jp::kSenderLine, jp::kSenderLine, part);
        add_digits(style.sender_boxes, digits, kSenderDigitSize, part);
    }
    if (sender.empty()) return true;
    const Cells first = vertical_cells(sender.adr1, Numbers::kanji);
    const Cells second = vertical_cells(sender.adr2, Numbers::kanji);
    std::vector<PersonName> names = {sender.name};
    for (const PersonName& joint : sender.joint) {
        if (names.size() > kMostJointNames) break;
        names.push_back(joint);
    }
    const double height = kSenderBottom - kSenderTop;
    // The address takes the right side and the names get the width that is left. With an address 8
    // mm wide at full scale, the names end at 32 - 8 - 2 = 22 mm and have 16 mm down to the left
    // edge.
    for (double scale : kSenderScales) {
        Block address;
        AddressBox box;
        box.height = height;
        box.column_pitch = 1.5;
        if (!address_block(first, second, {kSenderAddressSize * scale}, box, address)) continue;
        const double gap = address.runs.empty() ? 0 : kSenderGap * scale;
        const double names_right = kSenderRight - address.width - gap;
        NameBox name_box;
        name_box.height = height;
        name_box.width = names_right - kSenderLeft;
        name_box.max_size = kSenderNameSize * scale;
        // The address left no room for a name; a smaller scale may.
        if (name_box.width <= 0) continue;
        const Block name = name_block(names, "", name_box);
        // A name smaller than asked makes everything smaller, but at the last scale.
        const bool last = scale == kSenderScales[std::size(kSenderScales) - 1];
        // The small tolerance keeps a rounding error from counting as a smaller name.
        if (name.size < kSenderNameSize * scale - 1e-9 && !last) continue;
        place_block(address, kSenderRight, kSenderTop, part);
        // The address hangs from the top of the sender's area, while the name stands on its bottom
        // edge.
        place_block(name, names_right, kSenderBottom - name.height, part);
        return true;
    }
    return false;
}

CardResult lay_out_postcard(const Addressee& to, const std::shared_ptr<const Page>& common,
                            const CardStyle& style, TextMeasure& measure, Page& page) {
    page = Page{};
    page.width = jp::kCardWidth;
    page.height = jp::kCardHeight;
    page.common = common;
    CardResult result;
    // Tested first, so that an entry without an address gets this one note and none about its
    // postal code or names.
    if (to.adr1.empty() && to.adr2.empty()) {
        result.notes.push_back(Note::no_address);
        return result;
    }
    std::string digits;
    const CodeForm code = postal_code_digits(to.code, digits);
    if (code == CodeForm::none) result.notes.push_back(Note::no_postal_code);
    if (code == CodeForm::other) result.notes.push_back(Note::unreadable_postal_code);
    if (code == CodeForm::digits) add_digits(jp::kAddresseeBoxes, digits, kCodeDigitSize, page);
    const std::vector<PersonName> names = names_of(to, result);

    if (is_latin(to.adr1 + " " + to.adr2)) {
        if (!lay_out_latin(to, names, code == CodeForm::other, style, measure, page, result)) {
            result.notes.push_back(Note::address_too_long);
            return result;
        }
    } else {
        NameBox name_box;
        name_box.height = kNameBottom - kNameTop;
        name_box.width = kNameWidth;
        name_box.max_size = kNameLargest;
        name_box.spread = 1.5;
        // The name is set before the address, because its size limits the address: with a name of
        // 5 mm the address sizes start at 5 instead of 6.
        const Block name = name_block(names, style.honorific, name_box);
        result.name_size = name.size;
        if (name.size < kSmallestGoodNameSize) result.notes.push_back(Note::small_name);
        // The address is never larger than the name.
        std::vector<double> sizes =
            size_steps(std::min(kAddressLargest, name.size), kAddressSmallest, 0.5);
        // When no step is left between the name's size and the smallest address size, the name's
        // own size is the only one tried.
        if (sizes.empty()) sizes.push_back(name.size);
        Block address;
        AddressBox box;
        box.height = kAddressBottom - kAddressTop;
        box.whole_lines_down_to = kAddressWholeLines;
        if (!address_block(vertical_cells(to.adr1, Numbers::kanji),
                           vertical_cells(to.adr2, Numbers::kanji), sizes, box, address)) {
            result.notes.push_back(Note::address_too_long);
            return result;
        }
        result.address_size = address.size;
        place_block(address, kAddressRight, kAddressTop, page);
        // A block is placed by its right edge, so half the width is added to the centre: a name 12
        // mm wide starts from 56 mm.
        place_block(name, kNameCentre + name.width / 2, kNameTop, page);
    }
    result.printed = true;
    return result;
}

}  // namespace zor::postcards
