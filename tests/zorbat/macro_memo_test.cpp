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
    EXPECT_EQ(unpacked, (std::vector<std::string>{"/scratch/zortmp@", "/scratch/zortmp@"}));
    EXPECT_FALSE(fs.file_exists("/scratch/zortmp@"));
    EXPECT_FALSE(fs.file_exists("/scratch/zortmp@.lzh"));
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
