// $MEMO: the entry's memo after the line, unpacked by lha.  A stand-in for lha takes the
// archive bytes for the text itself, so the test sees what is copied and in what order.
#include <gtest/gtest.h>

#include "tests/zorbat/macro_fixture.h"

namespace {

class MacroMemo : public zortest::MacroFixture {
  protected:
    void SetUp() override {
        MacroFixture::SetUp();
        store_small_book();
        store_memo("Aoki", "first line\nsecond line\n");
        store_memo("Kitagawa", "");
        store_memo("Mori", "no line end");
        store_memo("Kitamura", "hidden\n");
        processes.on_command = [this](const platform::CommandRequest& r) {
            if (r.program != "lha" || r.args.size() != 3 || r.args[0] != "p" ||
                r.args[1] != "-n2s" || r.output.kind != platform::Redirect::Kind::file) {
                return 1;
            }
            if (!lha_works) return 1;
            unpacked.push_back(r.output.path);
            fs.write_file(r.output.path, fs.read_file(r.args[2]));
            return 0;
        };
    }
    bool lha_works = true;
    std::vector<std::string> unpacked;
};

TEST_F(MacroMemo, TheMemoFollowsItsLine) {
    EXPECT_EQ(run_macro("%DO\n%READ(NEXT)\n$NAME:$MEMO\n%ENDDO\n"), 0);
    EXPECT_EQ(
        output(),
        "Aoki:\nfirst line\nsecond line\nKitagawa:\nMori:\nno line end\nSato:\n山田　太郎:\n");
    ASSERT_EQ(unpacked.size(), 2u);
    EXPECT_EQ(unpacked[0], unpacked[1]);
    std::vector<platform::DirectoryItem> items;
    fs.list_directory("/scratch", items);
    ASSERT_EQ(items.size(), 1u) << "no work file is left";
    EXPECT_EQ(items[0].name, "ADDRESS.TXT");
}

// zorlan edits a memo in the same work directory while zorbat -m runs from another shell:
// its work files are zorlan's, so the memo being edited (and its archive) stay as they are.
TEST_F(MacroMemo, TheWorkFilesOfAMemoBeingEditedAreNotTouched) {
    fs.write_file("/scratch/zortmp@", "being edited\n");
    fs.write_file("/scratch/zortmp@.lzh", "its archive");
    EXPECT_EQ(run_macro("%READ(Aoki)\n$MEMO\n"), 0);
    EXPECT_EQ(output(), "\nfirst line\nsecond line\n");
    ASSERT_EQ(unpacked.size(), 1u);
    EXPECT_EQ(unpacked[0].rfind("/scratch/", 0), 0u) << unpacked[0];
    EXPECT_NE(unpacked[0], "/scratch/zortmp@");
    EXPECT_FALSE(fs.file_exists(unpacked[0]));
    EXPECT_FALSE(fs.file_exists(unpacked[0] + ".lzh"));
    EXPECT_EQ(fs.read_file("/scratch/zortmp@"), "being edited\n");
    EXPECT_EQ(fs.read_file("/scratch/zortmp@.lzh"), "its archive");
}

TEST_F(MacroMemo, OnceOnly) {
    EXPECT_EQ(run_macro("%READ()\n$MEMO\n$NAME\n$MEMO $MEMO\n"), 0);
    EXPECT_EQ(output(), "\nfirst line\nsecond line\nAoki\n $MEMO\nfirst line\nsecond line\n");
}

TEST_F(MacroMemo, NothingBeforeTheFirstReadNorWhenLhaFails) {
    EXPECT_EQ(run_macro("[$MEMO]\n"), 0);
    EXPECT_EQ(output(), "[]\n");
    lha_works = false;
    EXPECT_EQ(run_macro("%READ()\n[$MEMO]\nnext\n"), 0);
    EXPECT_EQ(output(), "[]\n[]\nnext\n");
    EXPECT_FALSE(fs.file_exists("/scratch/zortmp@"));
    EXPECT_FALSE(fs.file_exists("/scratch/zortmp@.lzh"));
}

}  // namespace
