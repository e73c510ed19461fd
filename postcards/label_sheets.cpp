/*
 * Sets one addressee's label as a stack of horizontal lines: postal code, address, names. Each
 * attempt builds the whole stack at one scale and measures it, and the first that fits is centred
 * in the label's height and added to the page as text runs. Trouble is reported as notes in the
 * result, some of which still let the label be printed.
 */
#include "postcards/label_sheets.h"

#include <iterator>

#include "postcards/blocks.h"
#include "postcards/vertical_form.h"

namespace zor::postcards {

namespace {

using namespace label_area;

// Largest first, as the first scale that fits is taken.
constexpr double kScales[] = {1.0, 0.9, 0.8, 0.7, 0.6};
constexpr double kLineSpacing = 1.3;

struct Line {
    std::string text;
    double size = 0, indent = 0, space_before = 0;
};

// The full-width space goes in only between two parts that are both there; otherwise the joined
// string is just the one present.
std::string name_text(const PersonName& name) {
    if (name.family.empty() || name.given.empty()) return full_width_kana(name.family + name.given);
    return full_width_kana(name.family + "　" + name.given);
}

// The code as 〒123-4567 (an old code of three or five digits as 〒123-45); a code that is
// no Japanese one as it stands.
std::string code_line(const std::string& code) {
    std::string digits;
    switch (postal_code_digits(code, digits)) {
        case CodeForm::none:
            return "";
        case CodeForm::other:
            return code;
        case CodeForm::digits:
            break;
    }
    return "〒" + digits.substr(0, 3) + (digits.size() > 3 ? "-" + digits.substr(3) : "");
}

// The label's lines at one scale, the address lines broken to fit when wrap says so;
// false when they do not fit.
bool label_lines(const Addressee& to, const std::vector<PersonName>& names, const CardStyle& style,
                 double width, double height, double scale, bool wrap, TextMeasure& measure,
                 std::vector<Line>& lines) {
    // An attempt that failed may have left lines here.
    lines.clear();
    const double name_size = kNameSize * scale, address_size = kAddressSize * scale;
    const std::string code = code_line(to.code);
    if (!code.empty()) lines.push_back(Line{code, kCodeSize * scale, 0, 0});
    std::vector<std::string> address;
    for (const std::string& line : {full_width_kana(to.adr1), full_width_kana(to.adr2)}) {
        // The growth of address tells how many pieces this line was broken into; more than one
        // fails an attempt that may not wrap.
        const std::size_t before = address.size();
        if (!wrap_line(line, address_size, width, measure, address)) return false;
        if (!wrap && address.size() > before + 1) return false;
    }
    for (std::string& text : address) {
        lines.push_back(Line{std::move(text), address_size, 0,
                             lines.empty() ? 0 : address_size * (kLineSpacing - 1)});
    }
    const std::string title = style.honorific.empty() ? "" : "　" + style.honorific;
    for (std::size_t k = 0; k < names.size(); ++k) {
        Line line;
        line.size = name_size;
        line.text = name_text(names[k]) + title;
        // A joint given name stands under the first name's given name.
        if (k > 0 && names[k].family.empty() && !names[0].given.empty())
            line.indent = measure.width(full_width_kana(names[0].family) + "　", name_size);
        // Names are not broken, so one that is too wide fails this scale with or without wrapping,
        // its indent counted in.
        if (line.indent + measure.width(line.text, name_size) > width) return false;
        // The first name is set off further from the address than names are from each other: at
        // full scale 3.3 mm against 1.65.
        line.space_before = lines.empty() ? 0
                            : k == 0      ? name_size * 0.6
                                          : name_size * (kLineSpacing - 1);
        lines.push_back(std::move(line));
    }
    double total = 0;
    for (const Line& line : lines)
        total += line.space_before + line.size;
    return total <= height;
}

}  // namespace

// The name must match exactly. The pointer leads into the constant table, so it stays valid and is
// not the caller's to free.
const Sheet* sheet_named(std::string_view name) {
    for (const Sheet& sheet : kSheets) {
        if (name == sheet.name) return &sheet;
    }
    return nullptr;
}

// n runs from 0 to sheet.labels() - 1. The page is touched only once an attempt has fitted, so a
// label that fails leaves no runs behind.
CardResult lay_out_label(const Addressee& to, const Sheet& sheet, int n, const CardStyle& style,
                         TextMeasure& measure, Page& page) {
    CardResult result;
    if (to.adr1.empty() && to.adr2.empty()) {
        result.notes.push_back(Note::no_address);
        return result;
    }
    std::string digits;
    const CodeForm form = postal_code_digits(to.code, digits);
    if (form == CodeForm::none) result.notes.push_back(Note::no_postal_code);
    if (form == CodeForm::other) result.notes.push_back(Note::unreadable_postal_code);
    std::vector<PersonName> names = {to.name};
    for (const PersonName& joint : to.joint) {
        // names already holds the addressee, so this lets in kMostJointNames joint names; the rest
        // are dropped with a note and the label goes on.
        if (names.size() > kMostJointNames) {
            result.notes.push_back(Note::too_many_joint_names);
            break;
        }
        names.push_back(joint);
    }
    const double width = sheet.label_width - 2 * kSideMargin;
    const double height = sheet.label_height - 2 * kTopMargin;
    std::vector<Line> lines;
    // Smaller type before an address line is broken, then broken lines at every size.
    const int scales = static_cast<int>(std::size(kScales));
    // Attempts 0 to 4 keep address lines whole at scales 1.0 to 0.6, and 5 to 9 go through the
    // same scales with breaking allowed. Attempt 7, for example, is scale 0.8 with wrapping. An
    // address that fits whole at 0.6 is therefore set small rather than broken at full size.
    for (int attempt = 0; attempt < 2 * scales; ++attempt) {
        const double scale = kScales[attempt % scales];
        if (!label_lines(to, names, style, width, height, scale, attempt >= scales, measure, lines))
            continue;
        // The text stands in the middle of the label's height.
        double total = 0;
        for (const Line& line : lines)
            total += line.space_before + line.size;
        // On a label 42.3 high, height is 36.3; lines totalling 20.3 leave 16, so the text starts
        // 3 + 8 = 11 mm below the label's top.
        double y = sheet.label_y(n) + kTopMargin + (height - total) / 2;
        for (const Line& line : lines) {
            // These steps must add up as total does, or the block would sit off centre.
            y += line.space_before;
            TextRun run;
            run.text = line.text;
            run.direction = Direction::horizontal;
            run.anchor = Anchor::left;
            run.size = line.size;
            run.x = sheet.label_x(n) + kSideMargin + line.indent;
            run.y = y;
            page.runs.push_back(std::move(run));
            y += line.size;
        }
        // The sizes actually used are reported: at scale 0.8, 4.4 for the name and 3.2 for the
        // address.
        result.name_size = kNameSize * scale;
        result.address_size = kAddressSize * scale;
        result.printed = true;
        return result;
    }
    result.notes.push_back(Note::address_too_long);
    return result;
}

}  // namespace zor::postcards
