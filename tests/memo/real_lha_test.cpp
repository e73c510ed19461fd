// Memos through the real lha, the one built beside the programs: every kind of text comes
// back byte for byte, and a text that packs too large is told from one that fits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "memo/memo_archive.h"
#include "platform/os/file_system.h"
#include "platform/testing/capture_console.h"
#include "platform/testing/fake_environment.h"
#include "tests/support/memo_samples.h"
#include "tests/support/support.h"

namespace {

// Sentences of a memo, in Shift-JIS.
std::string japanese_text(std::size_t size) {
    const std::vector<std::string> sentences = {
        "来週の打ち合わせは水曜日の午後三時から。\r\n", "資料は前日までに送ること。\r\n",
        "電話は夜八時以降にお願いします。\r\n",         "住所変更あり（２０２４年４月）。\r\n",
        "年賀状：毎年欠かさず。お子さん二人。\r\n",
    };
    std::string text;
    for (unsigned i = 0; text.size() < size; i = i * 7 + 3)
        text += sentences[i % sentences.size()];
    text.resize(size);
    return text;
}

std::string every_byte_value() {
    std::string text;
    for (int round = 0; round < 4; ++round) {
        for (int b = 0; b < 256; ++b)
            text += static_cast<char>(b);
    }
    return text;
}

class RealLha : public ::testing::Test {
  protected:
    RealLha() {
        // lha is found beside the program, never on PATH.
        env_.set_own_path(zortest::built_program("zorlan"));
        env_.set("PATH", "/nonexistent");
        EXPECT_TRUE(zor::set_memo_work_files(platform::host_file_system(), files_,
                                             (dir_.path() + "/").c_str()));
    }
    // The text as the editor leaves it, packed into a record; the pack's result.
    int pack(const std::string& text, std::string& record) {
        zortest::write_file(files_.text, text);
        record.assign(2052, ' ');
        const int n = zor::pack_memo(files_, record.data());
        zor::remove_memo_work_files(files_);
        std::remove(files_.text);
        return n;
    }

    zortest::TempDir dir_;
    platform::FakeEnvironment env_;
    platform::ScopedEnvironment scoped_env_{env_};
    zor::MemoWorkFiles files_{};
};

TEST_F(RealLha, EveryKindOfMemoComesBackByteForByte) {
    const std::vector<std::string> texts = {
        "",
        "x",
        japanese_text(3000),
        every_byte_value(),
        std::string(20000, 'z'),
        japanese_text(6000) + "\x1A" + "after a Ctrl-Z",
    };
    for (const std::string& text : texts) {
        std::string record;
        const int n = pack(text, record);
        ASSERT_GT(n, 0) << text.size();
        ASSERT_LE(n, zor::kMemoArchiveLimit) << text.size();
        EXPECT_EQ(
            static_cast<unsigned char>(record[0]) | static_cast<unsigned char>(record[1]) << 8, n);
        EXPECT_EQ(record.substr(2 + static_cast<std::size_t>(n)),
                  std::string(2050 - static_cast<std::size_t>(n), ' '));

        EXPECT_EQ(zor::unpack_memo(record.data(), files_), n);
        EXPECT_TRUE(zortest::read_file(files_.text) == text) << text.size();
        EXPECT_EQ(zortest::file_mode(files_.text), 0600u) << "nobody else reads the memo";
        EXPECT_FALSE(zortest::file_exists(files_.archive));
        zor::remove_memo_work_files(files_);
        EXPECT_FALSE(zortest::file_exists(files_.text));
    }
}

TEST_F(RealLha, ATextThatPacksBeyond2048BytesIsTooLargeAndTheRecordStays) {
    std::string record = std::string("\x03\x00old", 5) + std::string(2047, ' ');
    zortest::write_file(files_.text, zortest::noise(3000));
    const int n = zor::pack_memo(files_, record.data());
    EXPECT_GT(n, zor::kMemoArchiveLimit);
    EXPECT_LE(n, zor::kMemoReadBackBytes);
    EXPECT_EQ(record.substr(0, 5), std::string("\x03\x00old", 5));
    zor::remove_memo_work_files(files_);
}

TEST_F(RealLha, WithoutLhaNothingIsPacked) {
    env_.set_own_path(dir_.file("zorlan"));  // a directory without lha
    platform::CaptureConsole console;
    platform::ScopedConsole scoped{console};
    std::string record;
    EXPECT_EQ(pack("text", record), zor::kMemoArchiverFailed);
}

}  // namespace
