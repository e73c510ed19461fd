// 出力 (f·6) on the whole machine: small templates in, ADDRESS.TXT out, with lha acted out
// on the in-memory file system for the memo.
#include "zorlan/text_output.h"

#include <functional>
#include <string>
#include <vector>

#include "db/engine.h"
#include "platform/pc98/pc98_keys.h"
#include "tests/support/book_reader.h"
#include "tests/zorlan/memo_fixture.h"
#include "zorlan/main_menu.h"
#include "zorlan/program.h"
#include "zorlan/run_failure.h"
#include "zorlan/run_state.h"

namespace {

namespace keys = platform::keys;
using platform::CommandRequest;

constexpr const char* kTemplate = "/zor/ADDRESS.DEF";
constexpr const char* kOutput = "/tmp/ADDRESS.TXT";

// An address record as the tests lay it out.
std::string entry_record(const std::string& name, const std::string& tel, const std::string& no,
                         const std::string& adr1, const std::string& etc1) {
    return zortest::address_record(
        {.name = name, .tel = tel, .no = no, .adr1 = adr1, .etc1 = etc1});
}

class TextOutput : public zortest::MemoTest {
  protected:
    TextOutput() {
        env_.set("TMP", "/tmp");
        fs_.make_directory("/tmp");
        // lha: "p" gives back the text of an archive "LZH" + text.
        processes_.on_command = [this](const CommandRequest& r) {
            if (r.program != "lha" || r.args.at(0) != "p" || lha_fails_) return 1;
            fs_.write_file(r.output.path, fs_.read_file(r.args.at(2)).substr(3));
            return 0;
        };
    }
    void make_entries() {
        ASSERT_GE(zor::db_open(platform::file_system(), "/book/ADDRESS", true), 0);
        for (const std::string& record : {entry_record("山田太郎", "03-1234-5678", "123-4567",
                                                       "東京都千代田区１－２", "友人　"),
                                          entry_record("鈴木", "", "", "", "")}) {
            std::string r = record, key = record.substr(0, 24);
            ASSERT_GE(zor::db_store("/book/ADDRESS", key.data(), r.data(), 384), 0);
        }
        zor::db_close("/book/ADDRESS");
    }
    // Return at the prompt: the current entry out through the template.
    int output(const std::string& definition) {
        fs_.write_file(kTemplate, definition);
        keys_.push(keys::kReturn);
        return zorlan::write_text_output();
    }
    bool lha_fails_ = false;
};

TEST_F(TextOutput, TheEdgeCasesOfTemplates) {
    make_entries();
    store_memo("山田太郎", "LZH一行目\r\n二行目\n");
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(form_name(0), "山田太郎");
    std::string kanas;
    for (int i = 0; i < 600; ++i)
        kanas += "あ";
    const std::string address = "東京都千代田区１－２";
    struct Case {
        std::string definition, text;
        int result = 0;
    };
    const std::vector<Case> cases = {
        {"TEL:$TEL FAX:$FAX\n", "TEL:03-1234-5678 FAX:\n"},
        {"$NAME $NAME\n", "山田太郎 $NAME\n"},
        {"!$NAME is never written\nline\n", "line\n"},
        {"\n\n", "\n\n"},
        {"[$ETC1]\n", "[友人　]\n"},
        {"〒$NO\n$ADR1\n$ADR2\n", "〒123-4567\n東京都千代田区１－２\n\n"},
        // The memo's lines after the line, which loses its $MEMO.
        {"memo:$MEMO\nend\n", "memo:\n一行目\n二行目\nend\n", 18},
        {"A\r\nB", "A\nB"},
        // Past the work buffer's 1023 bytes: cut where a character ends, the line end kept.
        {std::string(1011, 'a') + "$ADR1\n", std::string(1011, 'a') + address.substr(0, 10) + "\n"},
        {"$NAME" + kanas + "\n", "山田太郎" + kanas.substr(0, 1014) + "\n"},
        // Without a placeholder nothing is cut (the line buffer holds 2559 bytes).
        {kanas + "\n", kanas + "\n"},
    };
    for (const Case& c : cases) {
        fs_.remove(kOutput);
        EXPECT_EQ(output(c.definition), c.result) << c.definition;
        EXPECT_EQ(fs_.read_file(kOutput), c.text) << c.definition;
    }
    EXPECT_EQ(message(), "テキストを出力しました。");
    EXPECT_EQ(attribute_at(24, 12), 0xC1);
    EXPECT_FALSE(fs_.file_exists("/tmp/zortmp@"));
    EXPECT_FALSE(fs_.file_exists("/tmp/zortmp@.lzh"));
}

TEST_F(TextOutput, EveryOutputAppendsTheEntryOnceMore) {
    make_entries();
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(output("$NAME\n$MEMO\n"), 0);
    EXPECT_EQ(output("$NAME\n$MEMO\n"), 0);
    EXPECT_EQ(fs_.read_file(kOutput), "山田太郎\n\n山田太郎\n\n") << "no memo adds nothing";
}

TEST_F(TextOutput, TheResultIsTheBytesOfTheMemoArchiveWritten) {
    make_entries();
    store_memo("山田太郎", "LZHmemo\n");
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(output("$MEMO\n"), 8);
    // lha that fails leaves the memo out; the output goes on.
    lha_fails_ = true;
    fs_.remove(kOutput);
    output("$MEMO\nafter\n");
    EXPECT_EQ(fs_.read_file(kOutput), "\nafter\n");
    EXPECT_EQ(message(), "テキストを出力しました。");
}

TEST_F(TextOutput, AWorkFileOfSomeoneElseIsNeverUsedForTheMemo) {
    make_entries();
    store_memo("山田太郎", "LZHmemo\n");
    ASSERT_EQ(start(), 0);
    fs_.write_file("/tmp/zortmp@", "theirs");
    fs_.set_foreign("/tmp/zortmp@", true);
    EXPECT_EQ(output("$NAME\n$MEMO\nend\n"), 0);
    EXPECT_EQ(fs_.read_file(kOutput), "山田太郎\n\nend\n");
    EXPECT_EQ(fs_.read_file("/tmp/zortmp@"), "theirs");
    EXPECT_EQ(message(), "作業ファイル(zortmp@)を作れません。メモは出していません。");
}

TEST_F(TextOutput, CancelABlankEntryOrAGoneEntryWriteNothing) {
    make_entries();
    ASSERT_EQ(start(), 0);
    fs_.write_file(kTemplate, "$NAME\n");
    for (std::uint16_t key : {keys::kEsc, keys::function_key(1)}) {
        keys_.push(key);
        EXPECT_EQ(zorlan::write_text_output(), 0);
    }
    EXPECT_FALSE(fs_.file_exists(kOutput));

    // The entry was deleted after it was shown.
    std::string key = form_name(0);
    key.resize(24, ' ');
    ASSERT_EQ(zor::db_delete("/book/ADDRESS", key.data()), 36);
    EXPECT_EQ(output("$NAME\n"), 0);
    EXPECT_FALSE(fs_.file_exists(kOutput));
    EXPECT_EQ(message(), "");

    keys_.push(keys::kRollUp);  // Back on the first entry: none is current
    keys_.push(keys::kReturn);
    EXPECT_EQ(zorlan::write_text_output(), 0);
    EXPECT_FALSE(fs_.file_exists(kOutput));
}

// The run ends naming the file, not blaming the book.
TEST_F(TextOutput, AMissingTemplateEndsTheRun) {
    make_entries();
    ASSERT_EQ(start(), 0);
    keys_.push(keys::function_key(6));
    keys_.push(keys::kReturn);
    EXPECT_EQ(zorlan::run_main_menu(), -1);
    EXPECT_EQ(fs_.read_file(kOutput), "") << "opened for appending first";
    zorlan::end_program();
    EXPECT_EQ(zorlan::end_of_run(0, -1), -1);
    EXPECT_EQ(console_.err, "/zor/ADDRESS.DEF が見つかりません。\n");
}

TEST_F(TextOutput, AnOutputOrAMemoArchiveThatFailsEndsTheRunNamingTheFile) {
    make_entries();
    store_memo("山田太郎", "LZHmemo\n");
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::string line;
    };
    const Case cases[] = {
        {"output read-only",
         [this] {
             fs_.write_file(kOutput, "");
             fs_.set_read_only(kOutput, true);
         },
         "/tmp\\ADDRESS.TXT が開けません。\n"},
        // The work directory is /tmp: ADDRESS.TXT may be anyone's file, or a link.
        {"output another user's file or a link",
         [this] {
             fs_.write_file(kOutput, "theirs\n");
             fs_.set_foreign(kOutput, true);
         },
         "/tmp\\ADDRESS.TXT はリンクか、このユーザーのふつうのファイルではないので、"
         "書き込みません。\n"},
        {"memo archive not written",
         [this] { fs_.fail_writes_after("/tmp/zortmp@.lzh", 0, platform::file_error::kNoSpace); },
         "/tmp\\zortmp@.lzh に書き込めません(ディスクに空きがありません)。"
         "空きと書き込みの許可を確かめて下さい。\n"},
    };
    for (const Case& c : cases) {
        zorlan::reset_run();
        fs_.write_file(kTemplate, "$NAME\n$MEMO\n");
        c.fail();
        ASSERT_EQ(start(), 0) << c.what;
        console_.err.clear();
        keys_.push(keys::function_key(6));
        keys_.push(keys::kReturn);
        EXPECT_EQ(zorlan::run_main_menu(), -1) << c.what;
        zorlan::end_program();
        EXPECT_EQ(zorlan::end_of_run(0, -1), -1) << c.what;
        EXPECT_EQ(console_.err, c.line) << c.what;
        fs_.set_read_only(kOutput, false);
        if (fs_.read_file(kOutput) == "theirs\n") {
            fs_.set_foreign(kOutput, false);
            fs_.remove(kOutput);
        }
        fs_.fail_writes_after("/tmp/zortmp@.lzh", -1);
    }
}

TEST_F(TextOutput, AnOutputThatCannotBeWrittenIsNotReportedAsWritten) {
    make_entries();
    ASSERT_EQ(start(), 0);
    fs_.write_file(kOutput, "");
    fs_.fail_writes_after(kOutput, 0, platform::file_error::kNoSpace);
    EXPECT_EQ(output("$NAME\n"), 0);
    EXPECT_EQ(message(), "ADDRESS.TXTに書き込めません。");
}

}  // namespace
