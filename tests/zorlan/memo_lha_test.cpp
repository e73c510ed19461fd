// メモ and 出力 with the real lha and a real editor: the book, the work directory and the
// program directory are a temporary directory on disk, lha is the one built beside the
// programs (found in the program's own directory), and the editor is a script that records
// what it was given and writes what the test tells it to, run by run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/engine.h"
#include "platform/os/charset.h"
#include "platform/pc98/pc98_keys.h"
#include "tests/support/memo_samples.h"
#include "tests/support/support.h"
#include "tests/zorlan/zorlan_fixture.h"
#include "zorlan/main_menu.h"
#include "zorlan/program.h"
#include "zorlan/run_state.h"

namespace {

namespace keys = platform::keys;

constexpr const char* kEditor =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    "n=$(cat \"$dir/runs\" 2>/dev/null || echo 0)\n"
    "n=$((n + 1))\n"
    "echo $n > \"$dir/runs\"\n"
    "if [ -f \"$1\" ]; then cp \"$1\" \"$dir/seen.$n\"; stat -c %a \"$1\" > \"$dir/mode.$n\"; fi\n"
    "if [ -f \"$dir/edit.$n\" ]; then cp \"$dir/edit.$n\" \"$1\"; fi\n"
    "exit 0\n";

std::string japanese_memo(std::size_t size) {
    const std::string line = "電話は夜八時以降。資料は前日までに送ること。\n";
    std::string text;
    while (text.size() < size)
        text += line;
    text.resize(size - size % 2);
    return text;
}

// ZorlanTest's keyboard, clock, console and environment over the real file system and the
// real child programs.
class MemoWithLha : public zortest::ZorlanTest {
  protected:
    MemoWithLha() {
        // The archive's round trip, byte for byte: the editor gets the bytes as they are, as
        // under a Shift-JIS locale (the end-to-end test runs the editor under UTF-8).
        platform::charset::force_locale_sjis(true);
        // The program's own directory holds lha, as an installation does.
        zortest::write_file(dir_.file("lha"), zortest::read_file(zortest::built_program("lha")));
        zortest::make_executable(dir_.file("lha"));
        zortest::write_file(dir_.file("editor"), kEditor);
        zortest::make_executable(dir_.file("editor"));
        env_.set_own_path(dir_.file("ZORLAN"));
        env_.set("PATH", "/usr/bin:/bin");
        env_.set("TMP", dir_.path());
        env_.set("EDITOR", dir_.file("editor"));

        const std::string base = dir_.path() + "/ADDRESS";
        EXPECT_GE(zor::db_open(platform::file_system(), base.c_str(), true), 0);
        for (const char* name : {"井上花子", "青木一郎"}) {
            std::string record = zortest::record_of({name, "03-1234"});
            std::string key = record.substr(0, 24);
            EXPECT_GE(zor::db_store(base.c_str(), key.data(), record.data(), 384), 0);
        }
        zor::db_close(base.c_str());
        zortest::EnvironmentBlock block;
        block.string(zortest::env_at::dbms, dir_.path() + "/");
        zortest::write_file(dir_.file("ZORLAN.sys"), block.bytes);
    }
    ~MemoWithLha() override {
        // The run ends on the file system it started on.
        zorlan::end_program();
        platform::install_processes(recording_);
        platform::charset::follow_locale();
    }

    void restart() {
        zorlan::end_program();
        zorlan::reset_run();
        ASSERT_EQ(start(), 0);
    }
    // SHIFT+f·2 and Return on the current entry, then keys (one after each File Size
    // Error), then ESC.
    void edit_memo(int keys_after = 0) {
        keys_.push(keys::shift_function_key(2));
        keys_.push(keys::kReturn);
        for (int i = 0; i < keys_after; ++i)
            keys_.push(' ');
        keys_.push(keys::kEsc);
        EXPECT_EQ(zorlan::run_main_menu(), 0);
        EXPECT_FALSE(keys_.exhausted);
    }
    void next_edit_writes(const std::string& text) {
        zortest::write_file(dir_.file("edit." + std::to_string(runs() + 1)), text);
    }
    int runs() {
        const std::string n = zortest::read_file(dir_.file("runs"));
        return n.empty() ? 0 : std::stoi(n);
    }
    std::string seen(int run) {
        return zortest::read_file(dir_.file("seen." + std::to_string(run)));
    }
    bool work_files_left() {
        return zortest::file_exists(dir_.file("zortmp@")) ||
               zortest::file_exists(dir_.file("zortmp@.lzh"));
    }
    static std::string message() { return text_at(24, 12, 60); }

    zortest::TempDir dir_{true};
    platform::ScopedFileSystem real_fs_{platform::host_file_system()};
    platform::ProcessRunner* recording_ = platform::install_processes(nullptr);
};

// Each memo is written in one session and found again in the next, also after a restart.
TEST_F(MemoWithLha, MemosComeBackByteForByte) {
    std::string every_byte;
    for (int b = 0; b < 256; ++b)
        every_byte += static_cast<char>(b);
    const std::vector<std::string> memos = {"x", japanese_memo(4000), every_byte + every_byte, ""};
    ASSERT_EQ(start(), 0);
    for (const std::string& memo : memos) {
        next_edit_writes(memo);
        edit_memo();
        ASSERT_EQ(message(), "メモを記録しました。") << memo.size();
        EXPECT_FALSE(work_files_left());
        restart();
        edit_memo();  // the editor leaves the text as it found it
        EXPECT_TRUE(seen(runs()) == memo) << memo.size();
        EXPECT_EQ(zortest::read_file(dir_.file("mode." + std::to_string(runs()))), "600\n");
    }
    EXPECT_FALSE(work_files_left());
}

TEST_F(MemoWithLha, AMemoTooLargeGoesBackToTheEditorUntilItIsShortened) {
    ASSERT_EQ(start(), 0);
    const std::string too_large = zortest::noise(3000);  // does not pack: far beyond 2048 bytes
    const std::string shortened = japanese_memo(1000);
    next_edit_writes(too_large);
    zortest::write_file(dir_.file("edit.2"), shortened);
    edit_memo(1);
    EXPECT_EQ(runs(), 2);
    EXPECT_TRUE(seen(2) == too_large) << "the second run got the same text back";
    EXPECT_NE(console_.out.find("File Size Error"), std::string::npos);
    EXPECT_EQ(message(), "メモを記録しました。");
    EXPECT_FALSE(work_files_left());
    edit_memo();
    EXPECT_TRUE(seen(3) == shortened);
}

// Written with the editor, then copied into ADDRESS.TXT by a $MEMO line of 出力, after a
// restart.
TEST_F(MemoWithLha, AMemoIsCopiedIntoTheTextOutput) {
    ASSERT_EQ(start(), 0);
    next_edit_writes("一行目\n二行目\n");
    edit_memo();
    restart();
    zortest::write_file(dir_.file("ADDRESS.DEF"), "! a comment\n$NAME 様\nメモ:$MEMO\n--\n");
    keys_.push(keys::function_key(6));
    keys_.push(keys::kReturn);
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    EXPECT_EQ(message(), "テキストを出力しました。");
    EXPECT_EQ(zortest::read_file(dir_.file("ADDRESS.TXT")),
              "井上花子 様\nメモ:\n一行目\n二行目\n--\n");
    EXPECT_FALSE(work_files_left());
}

}  // namespace
