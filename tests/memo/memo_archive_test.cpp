// The memo's way through its work files, with lha acted out on the in-memory file system:
// the command lines, the private work files, and a packing that fails or gives too much.
#include "memo/memo_archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/fake_machine.h"
#include "tests/support/memo_samples.h"

namespace {

using platform::CommandRequest;
using platform::Redirect;
using zortest::memo_record_of;

std::string bytes_of(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>(i * 7 + 3);
    return s;
}

class MemoArchive : public ::testing::Test, protected platform::FakeMachine {
  protected:
    MemoArchive() {
        fs.make_directory("/tmp");
        EXPECT_TRUE(zor::set_memo_work_files(fs, files_, "/tmp/"));
        // lha: "p" writes the text for the archive it finds, "u" packs what lha_packs says.
        processes.on_command = [this](const CommandRequest& r) {
            if (r.program != "lha") return -1;
            if (r.args.at(0) == "p") {
                seen_archive_ = fs.read_file(r.args.at(2));
                fs.write_file(r.output.path, unpacked_text_);
                return unpack_exit_;
            }
            if (r.args.at(0) == "u") {
                seen_text_ = fs.read_file(r.args.at(3));
                if (lha_packs_) fs.write_file(r.args.at(2), packed_archive_);
                return pack_exit_;
            }
            return 1;
        };
    }

    zor::MemoWorkFiles files_{};

    std::string unpacked_text_ = "memo text\n";
    std::string packed_archive_ = "ARCHIVE";
    bool lha_packs_ = true;
    int unpack_exit_ = 0, pack_exit_ = 0;
    std::string seen_archive_, seen_text_;
};

TEST_F(MemoArchive, TheWorkFilesAreNamedInTheWorkDirectory) {
    EXPECT_STREQ(files_.text, "/tmp/zortmp@");
    EXPECT_STREQ(files_.archive, "/tmp/zortmp@.lzh");
    zor::MemoWorkFiles here{};
    EXPECT_TRUE(zor::set_memo_work_files(fs, here, ""));
    EXPECT_STREQ(here.archive, "zortmp@.lzh");
    EXPECT_FALSE(zor::set_memo_work_files(fs, here, std::string(200, 'd').c_str()));
}

TEST_F(MemoArchive, UnpackWritesTheArchiveBytesAndRunsLhaP) {
    const std::string archive = bytes_of(1500);
    const std::string record = memo_record_of(archive);
    EXPECT_EQ(zor::unpack_memo(record.data(), files_), 1500);
    EXPECT_EQ(seen_archive_, archive) << "exactly the record's length of bytes";
    ASSERT_EQ(processes.commands.size(), 1u);
    const CommandRequest& c = processes.commands[0];
    EXPECT_EQ(c.program, "lha");
    EXPECT_EQ(c.args, (std::vector<std::string>{"p", "-n2s", "/tmp/zortmp@.lzh"}));
    EXPECT_EQ(c.output.kind, Redirect::Kind::file);
    EXPECT_EQ(c.output.path, "/tmp/zortmp@");
    EXPECT_EQ(c.search, platform::Search::own_directory_then_path);
    EXPECT_EQ(fs.read_file("/tmp/zortmp@"), "memo text\n");
    EXPECT_FALSE(fs.file_exists("/tmp/zortmp@.lzh")) << "the archive is removed";
}

TEST_F(MemoArchive, AnEmptyMemoLeavesAnEmptyTextFileAndRunsNothing) {
    fs.write_file("/tmp/zortmp@", "left over from a crash");
    const std::string record = memo_record_of("");
    EXPECT_EQ(zor::unpack_memo(record.data(), files_), zor::kMemoEmpty);
    EXPECT_TRUE(processes.commands.empty());
    EXPECT_TRUE(fs.file_exists("/tmp/zortmp@"));
    EXPECT_TRUE(zor::memo_text_is_empty(files_));
}

TEST_F(MemoArchive, AFailingLhaIsReported) {
    unpack_exit_ = 1;
    const std::string record = memo_record_of("abc");
    EXPECT_EQ(zor::unpack_memo(record.data(), files_), zor::kMemoArchiverFailed);
    EXPECT_FALSE(fs.file_exists("/tmp/zortmp@.lzh"));
}

TEST_F(MemoArchive, AWorkFileOfSomeoneElseIsNeverWrittenThrough) {
    const std::string record = memo_record_of("abc");
    fs.write_file("/tmp/zortmp@", "theirs");
    fs.set_foreign("/tmp/zortmp@", true);
    EXPECT_EQ(zor::unpack_memo(record.data(), files_), zor::kMemoWorkFileRefused);
    EXPECT_EQ(fs.read_file("/tmp/zortmp@"), "theirs");
    EXPECT_TRUE(processes.commands.empty());
    fs.set_foreign("/tmp/zortmp@", false);

    fs.write_file("/tmp/zortmp@.lzh", "theirs too");
    fs.set_foreign("/tmp/zortmp@.lzh", true);
    EXPECT_EQ(zor::unpack_memo(record.data(), files_), zor::kMemoWorkFileRefused);
    std::string old = memo_record_of("old");
    EXPECT_EQ(zor::pack_memo(files_, old.data()), zor::kMemoWorkFileRefused);
    EXPECT_EQ(fs.read_file("/tmp/zortmp@.lzh"), "theirs too");
    EXPECT_EQ(old, memo_record_of("old"));
}

TEST_F(MemoArchive, PackRunsLhaUAndLaysTheArchiveIntoTheRecord) {
    fs.write_file("/tmp/zortmp@", "typed text");
    packed_archive_ = bytes_of(2048);  // the most a record takes
    std::string record = memo_record_of("old archive");
    EXPECT_EQ(zor::pack_memo(files_, record.data()), 2048);
    EXPECT_EQ(record, memo_record_of(packed_archive_));
    EXPECT_EQ(seen_text_, "typed text");
    ASSERT_EQ(processes.commands.size(), 1u);
    EXPECT_EQ(processes.commands[0].args,
              (std::vector<std::string>{"u", "-n2s", "/tmp/zortmp@.lzh", "/tmp/zortmp@"}));
    EXPECT_EQ(processes.commands[0].output.kind, Redirect::Kind::none);

    packed_archive_ = "A";
    EXPECT_EQ(zor::pack_memo(files_, record.data()), 1);
    EXPECT_EQ(record, memo_record_of("A")) << "the old archive's bytes are gone";
}

// In each case the record keeps the memo it had.
TEST_F(MemoArchive, APackingThatFailsOrGivesTooMuchLeavesTheRecord) {
    struct Case {
        const char* what;
        bool packs;
        std::string archive;
        int exit;
        int result;
    };
    const std::vector<Case> cases = {
        {"too large by one byte", true, bytes_of(2049), 0, 2049},
        {"far too large: read back up to 2560", true, bytes_of(5000), 0, 2560},
        {"lha fails", true, "ARCHIVE", 1, zor::kMemoArchiverFailed},
        {"lha cannot be started", false, "", -1, zor::kMemoArchiverFailed},
        {"nothing packed", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        fs.write_file("/tmp/zortmp@", "text");
        // An archive of an earlier run is never read back as this one's.
        fs.write_file("/tmp/zortmp@.lzh", "STALE");
        lha_packs_ = c.packs;
        packed_archive_ = c.archive;
        pack_exit_ = c.exit;
        std::string record = memo_record_of("old");
        EXPECT_EQ(zor::pack_memo(files_, record.data()), c.result) << c.what;
        EXPECT_EQ(record, memo_record_of("old")) << c.what;
    }
}

TEST_F(MemoArchive, CopyHandsOnEveryLineAndLeavesNoWorkFile) {
    unpacked_text_ = "first\r\nsecond\n\nlast without end";
    const std::string record = memo_record_of("abc");
    std::vector<std::string> lines;
    EXPECT_EQ(zor::copy_memo_lines(record.data(), files_,
                                   [&lines](const char* line) { lines.emplace_back(line); }),
              3);
    EXPECT_EQ(lines, (std::vector<std::string>{"first\n", "second\n", "\n", "last without end"}));
    EXPECT_FALSE(fs.file_exists("/tmp/zortmp@"));
    EXPECT_FALSE(fs.file_exists("/tmp/zortmp@.lzh"));

    lines.clear();
    unpack_exit_ = 1;
    EXPECT_EQ(zor::copy_memo_lines(record.data(), files_,
                                   [&lines](const char* line) { lines.emplace_back(line); }),
              zor::kMemoArchiverFailed);
    EXPECT_TRUE(lines.empty()) << "nothing of a memo lha could not unpack";
    EXPECT_FALSE(fs.file_exists("/tmp/zortmp@"));
}

TEST_F(MemoArchive, AnArchiveThatCannotBeWrittenIsReported) {
    const std::string record = memo_record_of("abc");
    fs.write_file("/tmp/zortmp@.lzh", "");
    fs.fail_writes_after("/tmp/zortmp@.lzh", 0);
    EXPECT_EQ(zor::unpack_memo(record.data(), files_), zor::kMemoWriteFailed);
    EXPECT_TRUE(processes.commands.empty());
}

}  // namespace
