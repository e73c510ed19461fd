/*
 * Reads the printing options from the command line and runs the job they describe. Parsing fills a
 * PrintRequest; print_addresses then settles the settings, the font, the sender and the selection
 * before it opens the output, so that a mistake in any of these leaves no partial file. After that
 * each record is laid out, finished pages go to the typesetter, and its bytes come back through a
 * callback into an OutputFile. The typesetter also measures text for the layouts, so the font must
 * be chosen before them. The preview is drawn last, from a copy of the first page.
 */
#include "postcards/print_job.h"

#include <cstdlib>

#include "platform/os/console.h"
#include "postcards/addressee.h"
#include "postcards/messages.h"
#include "postcards/output_file.h"
#include "postcards/postcard_layout.h"

namespace zor::postcards {

namespace {

using platform::err_printf;

// The values print_addresses returns. Entries left out do not make a run fail, as long as at least
// one was printed and the files were written.
constexpr int kDone = 0;
constexpr int kFailed = 255;
constexpr double kPreviewDotsPerInch = 150;
// A run of this many entries or more shows on a terminal how far it has come, every this
// many entries.
constexpr int kProgressEvery = 100;

// The progress line of a long run on a terminal: rewritten in place, ended before a line
// about an entry and at the end, so that nothing is written over it.
class Progress {
  public:
    // Decided once for the whole run: with 99 entries, or with the output going elsewhere than a
    // terminal, nothing is shown.
    explicit Progress(int entries)
        : entries_(entries),
          shown_(entries >= kProgressEvery && platform::console().out_is_terminal()) {}
    void entry_done() {
        ++done_;
        if (shown_ && done_ % kProgressEvery == 0) put();
    }
    // Before a line on standard error.
    void break_line() {
        // The progress text has no line end of its own, so one is added only while it is the last
        // thing on the screen.
        if (!on_screen_) return;
        platform::out_printf("\n");
        on_screen_ = false;
    }
    void finish() {
        if (!shown_) return;
        // Shows the final count unless it is there already: 250 entries show 100, 200 and then
        // 250, while 300 entries need no extra line.
        if (done_ != put_) put();
        break_line();
    }

  private:
    void put() {
        platform::out_printf(kMsgProgress, done_, entries_);
        put_ = done_;
        on_screen_ = true;
    }
    int entries_, done_ = 0, put_ = -1;
    bool shown_, on_screen_ = false;
};

// The character after the name must be '=', so --order=code is taken for --order but --orders=code
// is not.
bool is_option(const std::string& word, std::string_view name) {
    return word == name ||
           (word.size() > name.size() && word.starts_with(name) && word[name.size()] == '=');
}

// --name VALUE or --name=VALUE; false (reported) when the value is missing.
bool option_value(const std::vector<std::string>& words, std::size_t& i, std::string_view name,
                  std::string& value) {
    const std::string& word = words[i];
    // Relies on is_option having matched the word already. The form --name= gives an empty value,
    // which is not reported here.
    if (word.size() > name.size() && word[name.size()] == '=') {
        value = word.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= words.size()) {
        err_printf(kMsgOptionValue, std::string(name).c_str());
        return false;
    }
    // Moves the caller's index on, so that its loop does not read the value as the next option.
    value = words[++i];
    return true;
}

// Options that set a key of the settings file.
struct SettingOption {
    const char* option;
    const char* key;
};
// The parser only collects these values under their keys; they are checked by apply_setting when
// the job runs.
constexpr SettingOption kSettingOptions[] = {
    {"--honorific", "honorific"},       {"--sender-name", "name"},
    {"--sender-joint", "joint"},        {"--sender-no", "no"},
    {"--sender-adr1", "adr1"},          {"--sender-adr2", "adr2"},
    {"--sender-boxes", "sender_boxes"}, {"--font", "font"},
};

// The same note for an address that is too long has one text for cards and another for labels,
// hence the label flag.
void report_notes(const CardResult& result, const Addressee& to, bool label) {
    const char* name = to.key.c_str();
    for (Note note : result.notes) {
        switch (note) {
            case Note::no_postal_code:
                err_printf(kMsgNoPostalCode, name);
                break;
            case Note::unreadable_postal_code:
                err_printf(kMsgUnreadableCode, name, to.code.c_str());
                break;
            case Note::no_address:
                err_printf(kMsgNoAddress, name);
                break;
            case Note::address_too_long:
                err_printf(label ? kMsgLabelTooLong : kMsgCardTooLong, name);
                break;
            case Note::small_name:
                err_printf(kMsgSmallName, name, result.name_size);
                break;
            case Note::too_many_joint_names:
                // The number in this message counts the entry's own name as well, so it is 3 + 1 =
                // 4.
                err_printf(kMsgTooManyJointNames, name, static_cast<int>(kMostJointNames) + 1);
                break;
        }
    }
}

// The file is read first and the command line's settings go over it in the order they were given.
// The sender is cleared last, so --no-sender wins over the --sender options too, wherever it
// stands.
bool settings_of(const PrintRequest& request, PrintSettings& settings) {
    const bool named = !request.settings_file.empty();
    if (!read_settings(named ? request.settings_file : settings_path(), named, settings))
        return false;
    for (const auto& [key, value] : request.settings) {
        if (apply_setting(key, value, settings) != Setting::taken) {
            err_printf(kMsgBadValue, key.c_str(), value.c_str());
            return false;
        }
    }
    if (request.no_sender) settings.sender = Sender{};
    return true;
}

}  // namespace

bool asks_for_printing(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
        if (is_option(word, "--postcards") || is_option(word, "--labels")) return true;
    }
    return false;
}

// The options may come in any order: sheet, start and order are kept as text in the loop and
// checked after it, since they depend on other options. With --order list, for example, --list may
// follow later. The request may be partly filled when this returns false.
bool parse_print_request(const std::vector<std::string>& words, PrintRequest& r) {
    bool job = false;
    std::string sheet, start, order;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        std::string value;
        // Tells the outer loop that the word is used up, as the break below leaves only the inner
        // one.
        bool setting = false;
        for (const SettingOption& option : kSettingOptions) {
            if (!is_option(word, option.option)) continue;
            if (!option_value(words, i, option.option, value)) return false;
            r.settings.emplace_back(option.key, value);
            setting = true;
            break;
        }
        if (setting) continue;
        if (is_option(word, "--postcards") || is_option(word, "--labels")) {
            // A second job option is refused even when it repeats the first.
            if (job) {
                err_printf("%s", kMsgOneJob);
                return false;
            }
            job = true;
            r.kind = word.starts_with("--postcards") ? PrintRequest::Kind::postcards
                                                     : PrintRequest::Kind::labels;
            if (!option_value(words, i,
                              r.kind == PrintRequest::Kind::postcards ? "--postcards" : "--labels",
                              r.output))
                return false;
        } else if (is_option(word, "--sheet")) {
            if (!option_value(words, i, "--sheet", sheet)) return false;
        } else if (is_option(word, "--start")) {
            if (!option_value(words, i, "--start", start)) return false;
        } else if (is_option(word, "--preview")) {
            if (!option_value(words, i, "--preview", r.preview)) return false;
        } else if (is_option(word, "--group")) {
            if (!option_value(words, i, "--group", value)) return false;
            // A group is exactly one byte, so an empty value is refused as well.
            if (value.size() != 1) {
                err_printf(kMsgBadValue, "--group", value.c_str());
                return false;
            }
            r.selection.by_group = true;
            r.selection.group = value[0];
        } else if (word == "--marked") {
            r.selection.mark = Selection::Mark::marked;
        } else if (word == "--unmarked") {
            r.selection.mark = Selection::Mark::unmarked;
        } else if (is_option(word, "--name")) {
            if (!option_value(words, i, "--name", r.selection.prefix)) return false;
        } else if (is_option(word, "--list")) {
            if (!option_value(words, i, "--list", r.list_file)) return false;
            r.selection.by_list = true;
        } else if (is_option(word, "--order")) {
            if (!option_value(words, i, "--order", order)) return false;
        } else if (is_option(word, "--settings")) {
            if (!option_value(words, i, "--settings", r.settings_file)) return false;
        } else if (word == "--no-boxes" || word == "--boxes") {
            // Both words set the same key, and settings are applied in order, so the later one
            // counts.
            r.settings.emplace_back("boxes", word == "--boxes" ? "1" : "0");
        } else if (word == "--no-sender") {
            r.no_sender = true;
        } else {
            err_printf(kMsgUnknownOption, word.c_str());
            return false;
        }
    }
    if (!order.empty()) {
        if (order == "code") {
            r.selection.order = Selection::Order::code;
        } else if (order == "name") {
            // The order of the list has a meaning only when --list gave one; without it this value
            // is refused.
            r.selection.order = Selection::Order::name;
        } else if (order == "list" && r.selection.by_list) {
            r.selection.order = Selection::Order::list;
        } else {
            err_printf(kMsgBadValue, "--order", order.c_str());
            return false;
        }
    }
    if (r.kind == PrintRequest::Kind::labels) {
        if (sheet.empty()) {
            err_printf("%s", kMsgNeedsSheet);
            return false;
        }
        r.sheet = sheet_named(sheet);
        if (r.sheet == nullptr) {
            err_printf(kMsgUnknownSheet, sheet.c_str());
            return false;
        }
        if (!start.empty()) {
            char* end = nullptr;
            const long n = std::strtol(start.c_str(), &end, 10);
            // The test of end refuses trailing characters such as "3x". A number too large for a
            // long comes back from strtol as the largest or smallest long, which the range test
            // refuses.
            if (*end != '\0' || n < 1 || n > r.sheet->labels()) {
                err_printf(kMsgBadValue, "--start", start.c_str());
                return false;
            }
            r.start = static_cast<int>(n);
        }
    } else if (!sheet.empty() || !start.empty()) {
        // These two options belong to labels only. If both were given with another job, --sheet is
        // the one named.
        err_printf(kMsgUnknownOption, sheet.empty() ? "--start" : "--sheet");
        return false;
    }
    return true;
}

// A label request must carry a sheet, which the parser sees to, as it is used here without a test
// for null.
int print_addresses(const PrintRequest& request, const std::string& base, Typesetter& typesetter,
                    const PrintHooks& hooks) {
    const bool labels = request.kind == PrintRequest::Kind::labels;
    PrintSettings settings;
    if (!settings_of(request, settings)) return kFailed;
    if (typesetter.use_font(settings.fonts).empty()) {
        err_printf(kMsgNoFont, settings.fonts.c_str());
        return kFailed;
    }
    // Shared by all the cards instead of being copied into each page. For labels it stays empty
    // and unused.
    auto common = std::make_shared<Page>();
    if (!labels && !lay_out_card_common(settings.sender, settings.style, *common)) {
        err_printf("%s", kMsgSenderTooLong);
        return kFailed;
    }
    // A copy, because the names from the list file are added to it and the request is const.
    Selection selection = request.selection;
    if (selection.by_list && !read_name_list(request.list_file, selection.names)) {
        err_printf(kMsgListOpen, request.list_file.c_str());
        return kFailed;
    }
    // Both names are checked before either file is opened, since putting an output in its place
    // removes what stood under that name.
    for (const std::string* file : {&request.output, &request.preview}) {
        if (!file->empty() && hooks.is_book_file && hooks.is_book_file(*file)) {
            err_printf(kMsgBookFile, file->c_str());
            return kFailed;
        }
    }

    std::vector<std::string> records, missing;
    const int selected =
        select_entries(base, group_of_password(base + ".REC"), selection, records, missing);
    // A negative result is an error number, shown in the message; finding no entries is a separate
    // case below. Names missing from the book are reported but do not stop the run.
    if (selected < 0) {
        err_printf(kMsgDatabaseOpen, base.c_str(), selected);
        return kFailed;
    }
    for (const std::string& name : missing)
        err_printf(kMsgNotInBook, name.c_str());
    if (records.empty()) {
        err_printf("%s", kMsgNoEntries);
        return kFailed;
    }

    OutputFile pdf(request.output, hooks.on_partial_file);
    if (!pdf.open()) return kFailed;
    const double width = labels ? request.sheet->width : japan_post::kCardWidth;
    const double height = labels ? request.sheet->height : japan_post::kCardHeight;
    // The callback refers to pdf, so pdf must live until the document has been ended.
    if (!typesetter.begin_document(width, height, [&](const char* data, std::size_t size) {
            return pdf.write(data, size);
        })) {
        pdf.drop();
        return kFailed;
    }
    int printed = 0, left_out = 0, pages = 0;
    Progress progress(static_cast<int>(records.size()));
    Page first_page, page;
    bool have_first = false;
    // Slots count from 0 and --start from 1: --start 5 begins at slot 4.
    int slot = labels ? request.start - 1 : 0;
    auto finish_page = [&](const Page& done) {
        ++pages;
        // The first page is copied here because the loop goes on to reuse or clear the page it was
        // given.
        if (!have_first) {
            first_page = done;
            have_first = true;
        }
        return typesetter.add_page(done);
    };
    bool ok = true;
    for (const std::string& record : records) {
        const Addressee to = addressee_of(record.data());
        CardResult result;
        if (labels) {
            // No runs means a sheet not begun yet, so it gets its size here. A sheet that has
            // labels on it is carried on from one entry to the next.
            if (page.runs.empty()) {
                page = Page{};
                page.width = width;
                page.height = height;
            }
            result = lay_out_label(to, *request.sheet, slot, settings.style, typesetter, page);
        } else {
            result = lay_out_postcard(to, common, settings.style, typesetter, page);
        }
        if (!result.notes.empty()) progress.break_line();
        report_notes(result, to, labels);
        progress.entry_done();
        // An entry that is left out does not move the slot, so the next one takes its place and no
        // label is wasted.
        if (!result.printed) {
            ++left_out;
            continue;
        }
        ++printed;
        if (!labels) {
            ok = finish_page(page);
        } else if (++slot == request.sheet->labels()) {
            // The sheet is full. On one of 21 labels started at 20, the slot goes from 19 to 20
            // and then 21, so it is finished after two labels.
            ok = finish_page(page);
            page = Page{};
            slot = 0;
        }
        if (!ok) break;
    }
    // The last sheet is usually not full. After a full one the page was cleared, so no blank sheet
    // is added.
    if (ok && labels && !page.runs.empty()) ok = finish_page(page);
    progress.finish();
    // Every entry was left out: the partial file is removed and whatever stood under the output
    // name stays.
    if (printed == 0) {
        err_printf("%s", kMsgNoEntries);
        typesetter.end_document();
        pdf.drop();
        return kFailed;
    }
    // The order of the tests matters: the document is ended even after a failed page, and its last
    // bytes must reach the file before keep() puts it in place.
    if (!typesetter.end_document() || !ok || !pdf.keep()) {
        pdf.drop();
        return kFailed;
    }
    if (labels) {
        platform::out_printf(kMsgLabelsWritten, printed, pages, request.output.c_str());
    } else {
        platform::out_printf(kMsgCardsWritten, printed, request.output.c_str());
    }
    if (left_out > 0) platform::out_printf(kMsgLeftOut, left_out);
    if (!request.preview.empty()) {
        // The PDF is already in place here, so a preview that fails makes the run return kFailed
        // but leaves the PDF.
        OutputFile png(request.preview, hooks.on_partial_file);
        if (!png.open()) return kFailed;
        if (!typesetter.draw_picture(
                first_page, kPreviewDotsPerInch,
                [&](const char* data, std::size_t size) { return png.write(data, size); }) ||
            !png.keep()) {
            png.drop();
            return kFailed;
        }
        platform::out_printf(kMsgPreviewWritten, request.preview.c_str());
    }
    return kDone;
}

}  // namespace zor::postcards
