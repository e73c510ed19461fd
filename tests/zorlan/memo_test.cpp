// メモ (SHIFT+f·2) on the whole machine: the target prompt, the editor as a child, the
// File Size Error loop and every way a memo could get lost, with lha acted out on the
// in-memory file system (tests/zorlan/memo_lha_test.cpp runs the real one).
#include <string>
#include <vector>

#include "db/engine.h"
#include "platform/os/charset.h"
#include "platform/os/process.h"
#include "platform/pc98/graphics.h"
#include "platform/pc98/pc98_keys.h"
#include "tests/zorlan/memo_fixture.h"
#include "zorlan/main_menu.h"
#include "zorlan/memo_editor.h"
#include "zorlan/run_state.h"

namespace {

namespace keys = platform::keys;
using platform::CommandRequest;
using platform::RecordingProcesses;
using zortest::memo_record_of;

constexpr const char* kWorkText = "/tmp\\zortmp@";
constexpr const char* kWorkArchive = "/tmp\\zortmp@.lzh";

class Memo : public zortest::MemoTest {
  protected:
    // The editor works in the locale's codeset; these cases speak Shift-JIS to it (the
    // conversion has cases of its own below).
    explicit Memo(bool sjis_locale = true) {
        platform::charset::force_locale_sjis(sjis_locale);
        env_.set("TMP", "/tmp");
        env_.set("EDITOR", "ed -x");
        fs_.make_directory("/tmp");
        act_out_lha();
        // The editor: each run does what the next step of edits says to the work file.
        processes_.on_start = [this](const RecordingProcesses::Start& s) {
            const std::string file = s.argv.back();
            seen_.push_back(fs_.file_exists(file) ? fs_.read_file(file) : "<none>");
            if (edits_.empty()) return 0;
            const std::string edit = edits_.front();
            edits_.erase(edits_.begin());
            if (edit == "<cannot start>") return -1;
            if (edit == "<remove>") {
                fs_.remove(file);
            } else if (edit != "<keep>") {
                fs_.write_file(file, edit);
            }
            return 0;
        };
    }

    ~Memo() override { platform::charset::follow_locale(); }

    // lha: "u" packs a text into "LZH" + text, "p" gives the text back.
    void act_out_lha() {
        processes_.on_command = [this](const CommandRequest& r) {
            if (r.program != "lha") return -1;
            if (r.args.at(0) == "u") {
                if (pack_fails_) return 1;
                fs_.write_file(r.args.at(2), "LZH" + fs_.read_file(r.args.at(3)));
                return 0;
            }
            if (r.args.at(0) == "p") {
                if (unpack_fails_) return 1;
                fs_.write_file(r.output.path, fs_.read_file(r.args.at(2)).substr(3));
                return 0;
            }
            return 1;
        };
    }

    // SHIFT+f·2, Return, then ESC ends the menu.
    int memo_of_current_entry() {
        keys_.push(keys::shift_function_key(2));
        keys_.push(keys::kReturn);
        keys_.push(keys::kEsc);
        return zorlan::run_main_menu();
    }
    int editor_starts() const { return static_cast<int>(processes_.starts.size()); }
    bool work_files_left() { return fs_.file_exists(kWorkText) || fs_.file_exists(kWorkArchive); }

    std::vector<std::string> edits_;  // what the editor does, run by run
    std::vector<std::string> seen_;   // what it found in the work file, run by run
    bool pack_fails_ = false, unpack_fails_ = false;
};

TEST_F(Memo, ANewMemoIsWrittenInTheEditorAndStored) {
    make_book({{"青木"}, {"井上"}});
    ASSERT_EQ(start(), 0);
    edits_ = {"電話は夜に\n"};
    std::vector<int> pages;
    processes_.on_start = [this, inner = processes_.on_start,
                           &pages](const RecordingProcesses::Start& s) {
        pages.push_back(platform::graphics().visual_page());
        return inner(s);
    };
    const platform::TextVram before = platform::text_vram();
    EXPECT_EQ(memo_of_current_entry(), 0);

    ASSERT_EQ(editor_starts(), 1);
    EXPECT_EQ(processes_.starts[0].program, "ed");
    // The work file by the name the file layer gives it: the editor knows no "\\".
    EXPECT_EQ(processes_.starts[0].argv,
              (std::vector<std::string>{"ed", "-x", platform::child_path(kWorkText)}));
    EXPECT_EQ(processes_.starts[0].search, platform::Search::path);
    EXPECT_EQ(seen_, (std::vector<std::string>{""})) << "an empty work file of its own";
    EXPECT_EQ(pages, (std::vector<int>{1})) << "the pop-up window hides the main screen";
    EXPECT_EQ(stored_memo("青木"), "<none>");
    EXPECT_EQ(stored_memo("井上"), memo_record_of("LZH電話は夜に\n"));
    EXPECT_EQ(fs_.unsynced_writes("/book/ZORNOTE.REC"), 0) << "on the disk before the notice";
    EXPECT_EQ(fs_.unsynced_writes("/book/ZORNOTE.KEY"), 0);
    EXPECT_EQ(message(), "メモを記録しました。");
    EXPECT_EQ(attribute_at(24, 12), 0xC1) << "a notice in colour 6";
    EXPECT_FALSE(work_files_left());
    EXPECT_EQ(platform::graphics().visual_page(), 0);
    EXPECT_EQ(text_at(4, 1, 80), text_at(4, 1, 80, before)) << "the main screen is back";
}

TEST_F(Memo, AStoredMemoIsUnpackedForTheEditorAndReplaced) {
    make_book({{"青木"}});
    store_memo("青木", "LZH古いメモ\n");
    ASSERT_EQ(start(), 0);
    edits_ = {"新しいメモ\n"};
    EXPECT_EQ(memo_of_current_entry(), 0);
    EXPECT_EQ(seen_, (std::vector<std::string>{"古いメモ\n"}));
    EXPECT_EQ(stored_memo("青木"), memo_record_of("LZH新しいメモ\n"));
    ASSERT_EQ(processes_.commands.size(), 2u);
    EXPECT_EQ(processes_.commands[0].args, (std::vector<std::string>{"p", "-n2s", kWorkArchive}));
    EXPECT_EQ(processes_.commands[0].output.path, kWorkText);
    EXPECT_EQ(processes_.commands[1].args,
              (std::vector<std::string>{"u", "-n2s", kWorkArchive, kWorkText}));
    // Once before unpacking, once before packing.
    const std::string wait = "\n\n\n\n\n\n\n\n\n\n\t\tJust Moment Please .....\n";
    EXPECT_EQ(console_.out.find(wait, console_.out.find(wait) + 1) != std::string::npos, true);
    EXPECT_FALSE(work_files_left());
}

// Leaving the editor without writing (or after emptying the text) stores the empty memo.
TEST_F(Memo, LeavingTheEditorWithoutTextStoresAnEmptyMemo) {
    make_book({{"井上"}, {"青木"}});  // in this order in Shift-JIS
    ASSERT_EQ(start(), 0);
    edits_ = {"<keep>"};  // no memo yet, and nothing written
    EXPECT_EQ(memo_of_current_entry(), 0);
    EXPECT_EQ(stored_memo("井上"), memo_record_of(""));
    EXPECT_EQ(message(), "メモを記録しました。");
    for (const char* edit : {"<remove>", ""}) {
        store_memo("青木", "LZHold");
        edits_ = {edit};
        keys_.push(keys::kRollDown);  // 青木
        EXPECT_EQ(memo_of_current_entry(), 0);
        EXPECT_EQ(form_name(0), "青木");
        EXPECT_EQ(stored_memo("青木"), memo_record_of("")) << edit;
        EXPECT_EQ(message(), "メモを記録しました。");
        EXPECT_FALSE(work_files_left());
        keys_.push(keys::kRollUp);
        zorlan::run_main_menu();
    }
}

TEST_F(Memo, AMemoTooLargeSendsTheUserBackToTheEditorUntilItFits) {
    make_book({{"青木"}});
    store_memo("青木", "LZHshort");
    ASSERT_EQ(start(), 0);
    const std::string too_long(2046, 'x');  // packs to 2049 bytes here
    const std::string longest(2045, 'y');   // packs to 2048
    edits_ = {too_long, "<keep>", longest};
    keys_.push(keys::shift_function_key(2));
    keys_.push(keys::kReturn);
    keys_.push(' ');  // after each File Size Error
    keys_.push(' ');
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    EXPECT_FALSE(keys_.exhausted) << "every key was read where it was meant for";

    EXPECT_EQ(editor_starts(), 3);
    EXPECT_EQ(seen_, (std::vector<std::string>{"short", too_long, too_long}))
        << "each time on the same text";
    EXPECT_EQ(stored_memo("青木"), memo_record_of("LZH" + longest));
    const std::string error = "\n\033[33mFile Size Error\n\n何かキーを押して下さい。\033[m\n";
    const std::size_t first = console_.out.find(error);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(console_.out.find(error, first + 1), std::string::npos) << "twice";
    EXPECT_FALSE(work_files_left());
}

TEST_F(Memo, APackingThatFailsKeepsTheStoredMemo) {
    make_book({{"井上"}, {"青木"}});
    store_memo("井上", "LZH大事なメモ");
    ASSERT_EQ(start(), 0);
    edits_ = {"書き直し"};
    pack_fails_ = true;
    EXPECT_EQ(memo_of_current_entry(), 0);
    EXPECT_EQ(seen_, (std::vector<std::string>{"大事なメモ"}));
    EXPECT_EQ(stored_memo("井上"), memo_record_of("LZH大事なメモ"));
    EXPECT_EQ(message(), "メモを圧縮できません。メモは前のままです。");
    EXPECT_EQ(attribute_at(24, 12), 0x41) << "in the message colour";
    EXPECT_FALSE(work_files_left());

    // lha that writes nothing at all fails too; an entry without a memo gets none.
    processes_.on_command = [](const CommandRequest&) { return 0; };
    edits_ = {"text"};
    keys_.push(keys::kRollDown);  // 青木
    EXPECT_EQ(memo_of_current_entry(), 0);
    EXPECT_EQ(form_name(0), "青木");
    EXPECT_EQ(stored_memo("青木"), "<none>");
    EXPECT_EQ(message(), "メモを圧縮できません。メモは前のままです。");
}

TEST_F(Memo, AMemoThatCannotBeUnpackedIsNotEditedAndStays) {
    make_book({{"青木"}});
    store_memo("青木", "LZH大事なメモ");
    ASSERT_EQ(start(), 0);
    unpack_fails_ = true;
    EXPECT_EQ(memo_of_current_entry(), 0);
    EXPECT_EQ(editor_starts(), 0) << "an empty text in the editor would replace the memo";
    EXPECT_EQ(stored_memo("青木"), memo_record_of("LZH大事なメモ"));
    EXPECT_EQ(message(), "メモを展開できません。メモは前のままです。");
    EXPECT_FALSE(work_files_left());
}

TEST_F(Memo, AnEditorThatCannotStartIsReportedAndTheMemoStays) {
    make_book({{"井上"}});
    store_memo("井上", "LZHold");
    ASSERT_EQ(start(), 0);
    edits_ = {"<cannot start>"};
    EXPECT_EQ(memo_of_current_entry(), 0);
    EXPECT_EQ(stored_memo("井上"), memo_record_of("LZHold"));
    EXPECT_EQ(message(), "\"EDITOR\"環境変数未設定");
    EXPECT_EQ(processes_.commands.size(), 1u) << "unpacked, never packed again";
    EXPECT_FALSE(work_files_left());

    env_.set("EDITOR", "  ");  // names no program at all
    restart();
    EXPECT_EQ(memo_of_current_entry(), 0);
    EXPECT_EQ(message(), "\"EDITOR\"環境変数未設定");
    EXPECT_EQ(editor_starts(), 1) << "nothing more was started";
}

TEST_F(Memo, AWorkFileSomeoneElsePlantedIsNeverUsed) {
    make_book({{"青木"}});
    store_memo("青木", "LZHold");
    ASSERT_EQ(start(), 0);
    for (const char* planted : {kWorkText, kWorkArchive}) {
        fs_.write_file(planted, "theirs");
        fs_.set_foreign(planted, true);
        edits_ = {"mine"};
        EXPECT_EQ(memo_of_current_entry(), 0);
        EXPECT_EQ(editor_starts(), 0) << planted;
        EXPECT_EQ(fs_.read_file(planted), "theirs");
        EXPECT_EQ(stored_memo("青木"), memo_record_of("LZHold"));
        EXPECT_EQ(message(), "作業ファイル(zortmp@)を作れません。メモは前のままです。");
        fs_.set_foreign(planted, false);
        fs_.remove(planted);
    }
}

TEST_F(Memo, ThePromptIgnoresEscAndF1Cancels) {
    make_book({{"青木"}, {"井上"}});
    ASSERT_EQ(start(), 0);
    keys_.push(keys::shift_function_key(2));
    keys_.push(keys::kEsc);
    keys_.push(keys::kRollDown);  // moves the current entry as elsewhere
    keys_.push(keys::function_key(1));
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    EXPECT_FALSE(keys_.exhausted) << "ESC did not end the prompt, f1 did";
    EXPECT_EQ(editor_starts(), 0);
    // The screen at each key the prompt read.
    ASSERT_EQ(keys_.snapshots.size(), 5u);
    EXPECT_EQ(text_at(23, 12, 40, keys_.snapshots[1]), "メモ対象氏名  井上");
    EXPECT_EQ(text_at(23, 12, 40, keys_.snapshots[2]), "メモ対象氏名  井上");
    EXPECT_EQ(text_at(23, 12, 40, keys_.snapshots[3]), "メモ対象氏名  青木");
    EXPECT_EQ(text_at(23, 12, 40), "") << "the prompt line is blank again";
    EXPECT_EQ(stored_memo("青木"), "<none>");
}

TEST_F(Memo, ABlankCurrentEntryHasNoMemo) {
    make_book({{"青木"}});
    ASSERT_EQ(start(), 0);
    keys_.push(keys::kRollUp);  // Back on the first entry: the upper form is blank
    EXPECT_EQ(memo_of_current_entry(), 0);
    EXPECT_EQ(message(), "該当データ無し");
    EXPECT_EQ(editor_starts(), 0);
}

TEST_F(Memo, ADatabaseErrorEndsTheRunBeforeTheEditorStarts) {
    make_book({{"青木"}});
    store_memo("青木", "LZHold");
    ASSERT_EQ(start(), 0);
    fs_.fail_reads_after("/book/ZORNOTE.REC", 0);
    edits_ = {"never"};
    EXPECT_EQ(memo_of_current_entry(), -1);
    EXPECT_EQ(editor_starts(), 0);
}

// An editor under a UTF-8 locale (vim under C.UTF-8) reads and writes UTF-8; the book keeps
// Shift-JIS.
class MemoInUtf8 : public Memo {
  protected:
    MemoInUtf8() : Memo(false) {}
    static std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
};

TEST_F(MemoInUtf8, TheEditorGetsAndGivesTheLocalesCodeset) {
    make_book({{"青木"}});
    store_memo("青木", "LZH古いメモ\n");
    ASSERT_EQ(start(), 0);
    edits_ = {utf8(u8"新しいメモ ①髙\n")};
    EXPECT_EQ(memo_of_current_entry(), 0);
    EXPECT_EQ(seen_, (std::vector<std::string>{utf8(u8"古いメモ\n")}));
    // ① and 髙 (an IBM extension) in the codes that typing them in zorlan stores.
    EXPECT_EQ(stored_memo("青木"), memo_record_of("LZH新しいメモ ①\xEE\xE0\n"));
    EXPECT_EQ(message(), "メモを記録しました。");
    EXPECT_FALSE(work_files_left());
}

TEST_F(MemoInUtf8, AShiftJisLocaleKeepsTheBytes) {
    platform::charset::force_locale_sjis(true);
    make_book({{"青木"}});
    store_memo("青木", "LZH古いメモ");
    ASSERT_EQ(start(), 0);
    edits_ = {"新しいメモ"};
    EXPECT_EQ(memo_of_current_entry(), 0);
    EXPECT_EQ(seen_, (std::vector<std::string>{"古いメモ"}));
    EXPECT_EQ(stored_memo("青木"), memo_record_of("LZH新しいメモ"));
}

// What the editor writes back: the locale's codeset, or Shift-JIS (an editor told to write
// it, as the docs once advised); anything else is refused and the stored memo stays.
TEST_F(MemoInUtf8, WhatComesBackFromTheEditor) {
    struct Case {
        std::string edited;
        std::string stored;  // "" : refused, the old memo stays
        std::string message;
    } cases[] = {
        {utf8(u8"\uFEFF夜に電話\n"), "LZH夜に電話\n", "メモを記録しました。"},  // a byte-order mark
        {"夜に電話\n", "LZH夜に電話\n", "メモを記録しました。"},                // Shift-JIS
        {"plain ASCII\n", "LZHplain ASCII\n", "メモを記録しました。"},
        {"\x81\xFF\xE3\x81", "", "メモの文字コードが読めません。メモは前のままです。"},
        {utf8(u8"笑顔 \U0001F600\n"), "", "Shift-JISにない文字があります。メモは前のままです。"},
    };
    make_book({{"青木"}});
    ASSERT_EQ(start(), 0);
    for (const Case& c : cases) {
        store_memo("青木", "LZH大事なメモ");
        edits_ = {c.edited};
        EXPECT_EQ(memo_of_current_entry(), 0);
        const std::string expected = c.stored.empty() ? "LZH大事なメモ" : c.stored;
        EXPECT_EQ(stored_memo("青木"), memo_record_of(expected)) << c.message;
        EXPECT_EQ(message(), c.message);
        EXPECT_FALSE(work_files_left());
    }
}

// A memo that an earlier version stored in UTF-8 as the editor wrote it is shown as it is,
// not made into mojibake, and goes back into the book in Shift-JIS.
TEST_F(MemoInUtf8, AMemoStoredInUtf8IsShownAsItIs) {
    make_book({{"青木"}});
    store_memo("青木", "LZH" + utf8(u8"古いメモ\n"));
    ASSERT_EQ(start(), 0);
    edits_ = {"<keep>"};
    EXPECT_EQ(memo_of_current_entry(), 0);
    EXPECT_EQ(seen_, (std::vector<std::string>{utf8(u8"古いメモ\n")}));
    EXPECT_EQ(stored_memo("青木"), memo_record_of("LZH古いメモ\n"));
}

// A memo too large: the editor gets the same text again, in its own codeset.
TEST_F(MemoInUtf8, TheEditorGetsItsCodesetAgainAfterAFileSizeError) {
    make_book({{"青木"}});
    ASSERT_EQ(start(), 0);
    std::string too_long;
    while (too_long.size() < 2046)
        too_long += "あ";  // Shift-JIS bytes once taken back
    edits_ = {platform::charset::sjis_to_utf8(too_long), "<keep>", utf8(u8"短く")};
    keys_.push(keys::shift_function_key(2));
    keys_.push(keys::kReturn);
    keys_.push(' ');
    keys_.push(' ');
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_[1], platform::charset::sjis_to_utf8(too_long));
    EXPECT_EQ(stored_memo("青木"), memo_record_of("LZH短く"));
}

}  // namespace
