// One set of expectations for the real and the in-memory file layer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "platform/os/file_system.h"
#include "platform/os/text_file.h"
#include "platform/testing/capture_console.h"
#include "platform/testing/memory_file_system.h"
#include "tests/support/support.h"

namespace {

using platform::FileSystem;
using platform::OpenMode;

class FileSystemContract : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "memory") {
            memory_ = std::make_unique<platform::MemoryFileSystem>();
            memory_->make_directory("/book/sub");
            fs_ = memory_.get();
            base_ = "/book/";
        } else {
            dir_ = std::make_unique<zortest::TempDir>();
            zortest::make_directory(dir_->file("sub"));
            fs_ = &platform::host_file_system();
            base_ = dir_->path() + "/";
        }
        scoped_ = std::make_unique<platform::ScopedFileSystem>(*fs_);
    }
    void TearDown() override { scoped_.reset(); }

    std::string at(std::string_view name) const { return base_ + std::string(name); }

    std::string contents(std::string_view name) {
        int h = fs_->open(at(name), OpenMode::read);
        if (h < 0) return "<missing>";
        std::string data(static_cast<std::size_t>(fs_->length(h)), '\0');
        fs_->read_at(h, 0, data.data(), data.size());
        fs_->close(h);
        return data;
    }

    void put(std::string_view name, std::string_view bytes) {
        int h = fs_->open(at(name), OpenMode::replace);
        ASSERT_GE(h, 0);
        ASSERT_EQ(fs_->write_at(h, 0, bytes.data(), bytes.size()),
                  static_cast<std::int64_t>(bytes.size()));
        fs_->close(h);
    }

    void make_read_only(std::string_view name) {
        if (memory_) {
            memory_->set_read_only(at(name), true);
        } else {
            ::chmod(at(name).c_str(), 0444);
        }
    }

    FileSystem* fs_ = nullptr;
    std::string base_;
    std::unique_ptr<platform::MemoryFileSystem> memory_;
    std::unique_ptr<zortest::TempDir> dir_;
    std::unique_ptr<platform::ScopedFileSystem> scoped_;
};

TEST_P(FileSystemContract, OpenModesOnMissingAndExistingFiles) {
    EXPECT_EQ(fs_->open(at("none"), OpenMode::read), -1);
    EXPECT_EQ(fs_->open(at("none"), OpenMode::read_write), -1);
    EXPECT_FALSE(fs_->file_exists(at("none")));

    int h = fs_->open(at("new"), OpenMode::create);
    ASSERT_GE(h, 0);
    EXPECT_EQ(fs_->length(h), 0);
    EXPECT_EQ(fs_->write_at(h, 0, "abc", 3), 3);
    fs_->close(h);
    EXPECT_TRUE(fs_->file_exists(at("new")));

    h = fs_->open(at("new"), OpenMode::create);  // create never truncates
    EXPECT_EQ(fs_->length(h), 3);
    fs_->close(h);

    h = fs_->open(at("new"), OpenMode::read);  // read only: writes refused
    EXPECT_EQ(fs_->write_at(h, 0, "x", 1), -1);
    fs_->close(h);
    EXPECT_EQ(contents("new"), "abc");

    h = fs_->open(at("new"), OpenMode::replace);
    EXPECT_EQ(fs_->length(h), 0);
    fs_->close(h);

    EXPECT_EQ(fs_->open(at("sub"), OpenMode::read), -1) << "a directory is not a file";
    EXPECT_TRUE(fs_->directory_exists(at("sub")));
    EXPECT_FALSE(fs_->file_exists(at("sub")));
    EXPECT_EQ(fs_->open(at("nodir/file"), OpenMode::create), -1);
}

TEST_P(FileSystemContract, AReadOnlyFileRefusesWritingEvenToRoot) {
    put("ZORLAN.SYS", "block");
    make_read_only("ZORLAN.SYS");
    EXPECT_EQ(fs_->open(at("zorlan.sys"), OpenMode::read_write), -1);
    EXPECT_EQ(fs_->open(at("zorlan.sys"), OpenMode::create), -1);
    EXPECT_EQ(fs_->open(at("zorlan.sys"), OpenMode::replace), -1);
    EXPECT_EQ(contents("ZORLAN.SYS"), "block") << "reading still works and nothing was emptied";
}

TEST_P(FileSystemContract, StatTellsAFileFromADeviceAndAReadOnlyFile) {
    put("data", "abc");
    platform::FileInfo info;
    ASSERT_EQ(fs_->stat(at("data"), info), 0);
    EXPECT_EQ(info.length, 3);
    EXPECT_TRUE(info.regular);
    EXPECT_FALSE(info.read_only);
    make_read_only("data");
    ASSERT_EQ(fs_->stat(at("data"), info), 0);
    EXPECT_TRUE(info.read_only);

    // A device takes writes at any offset where it stands and cannot be emptied.
    std::string device = memory_ ? at("dev") : "/dev/null";
    if (memory_) memory_->make_device(device);
    ASSERT_EQ(fs_->stat(device, info), 0);
    EXPECT_FALSE(info.regular);
    EXPECT_TRUE(fs_->file_exists(device));
    EXPECT_EQ(fs_->open(device, OpenMode::replace), -1);
    int h = fs_->open(device, OpenMode::create);
    ASSERT_GE(h, 0);
    EXPECT_EQ(fs_->write_at(h, 1000, "xy", 2), 2);
    EXPECT_EQ(fs_->write_at(h, 0, "z", 1), 1);
    fs_->close(h);
    if (memory_) {
        EXPECT_EQ(memory_->read_file(device), "xyz");
    }
}

TEST(RealFileSystem, TheCurrentDirectoryIsAbsoluteAndEndsInASeparator) {
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    const std::string expected = std::string(here) == "/" ? "/" : std::string(here) + "/";
    EXPECT_EQ(platform::host_file_system().current_directory(), expected);
}

// Mode 000 and a directory without write permission, as the start-up messages tell them
// apart (the superuser passes every permission, so the real layer is checked without it).
TEST_P(FileSystemContract, PermissionsThatStatAndTheDirectoryTell) {
    if (!memory_ && zortest::is_superuser()) GTEST_SKIP() << "the superuser may read anything";
    put("data", "abc");
    if (memory_) {
        memory_->set_read_only(at("data"), true);
        memory_->set_unreadable(at("data"), true);
        memory_->set_read_only(at("sub"), true);
    } else {
        ::chmod(at("data").c_str(), 0);
        ::chmod(at("sub").c_str(), 0555);
    }
    platform::FileInfo info;
    ASSERT_EQ(fs_->stat(at("data"), info), 0);
    EXPECT_FALSE(info.readable);
    EXPECT_TRUE(info.read_only);
    EXPECT_EQ(fs_->open(at("data"), OpenMode::read), -1);
    EXPECT_TRUE(fs_->directory_writable(base_));
    EXPECT_FALSE(fs_->directory_writable(at("sub")));
    EXPECT_EQ(fs_->open(at("sub/new"), OpenMode::create), -1);
    if (!memory_) ::chmod(at("sub").c_str(), 0755);  // for the clean-up
}

// A pipe has no positions: what is written goes in where it stands.
TEST(RealFileSystem, WritingToAPipeIgnoresTheOffset) {
    zortest::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    platform::FileSystem& fs = platform::host_file_system();
    int h = fs.open(dir.file("pipe"), OpenMode::create);
    ASSERT_GE(h, 0);
    int reader = ::open(dir.file("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(fs.write_at(h, 4096, "abc", 3), 3);
    EXPECT_EQ(fs.write_at(h, 0, "de", 2), 2);
    char got[8] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 5);
    EXPECT_EQ(std::string(got, 5), "abcde");
    ::close(reader);
    fs.close(h);
}

TEST_P(FileSystemContract, PositionalReadWriteExtendsWithZeros) {
    int h = fs_->open(at("blocks"), OpenMode::create);
    ASSERT_GE(h, 0);
    EXPECT_EQ(fs_->write_at(h, 8, "XY", 2), 2);
    EXPECT_EQ(fs_->length(h), 10);
    char buf[16];
    EXPECT_EQ(fs_->read_at(h, 6, buf, sizeof buf), 4) << "short read near the end";
    EXPECT_EQ(std::string(buf, 4), std::string("\0\0XY", 4));
    EXPECT_EQ(fs_->read_at(h, 10, buf, sizeof buf), 0);
    EXPECT_EQ(fs_->read_at(h, 1000, buf, sizeof buf), 0);
    EXPECT_EQ(fs_->resize(h, 3), 0);
    EXPECT_EQ(fs_->length(h), 3);
    fs_->close(h);
}

// A failed read or write gives its cause (the C library's number: 9 a handle that does not
// allow it) through the file layer; one that succeeds clears it.
TEST_P(FileSystemContract, AFailedTransferGivesItsCause) {
    put("data", "abc");
    int h = fs_->open(at("data"), OpenMode::read);
    ASSERT_GE(h, 0);
    EXPECT_EQ(fs_->write_at(h, 0, "x", 1), -1);
    EXPECT_EQ(fs_->last_error(), 9);
    char c;
    EXPECT_EQ(fs_->read_at(h, 0, &c, 1), 1);
    EXPECT_EQ(fs_->last_error(), 0);
    fs_->close(h);
}

TEST_P(FileSystemContract, NamesCompareWithoutCaseAndBothSeparators) {
    put("ZORLAN.sys", "one");
    EXPECT_TRUE(fs_->file_exists(at("zorlan.SYS")));
    EXPECT_EQ(contents("ZORLAN.SYS"), "one");

    int h = fs_->open(at("zorlan.sys"), OpenMode::create);  // the same file, not a second one
    ASSERT_GE(h, 0);
    fs_->write_at(h, 0, "two", 3);
    fs_->close(h);
    EXPECT_EQ(contents("ZORLAN.sys"), "two");

    put("sub\\Address.rec", "rec");
    EXPECT_EQ(contents("SUB/ADDRESS.REC"), "rec");
    EXPECT_EQ(contents("Sub\\address.Rec"), "rec");
    EXPECT_EQ(contents("sub/./address.rec"), "rec");
}

TEST_P(FileSystemContract, SameFileHoweverItIsSpelt) {
    put("sub/data", "d");
    put("other", "o");
    EXPECT_TRUE(fs_->same_file(at("sub/data"), at("SUB\\.\\Data")));
    EXPECT_FALSE(fs_->same_file(at("sub/data"), at("other")));
    EXPECT_FALSE(fs_->same_file(at("sub/data"), at("data")));
    EXPECT_TRUE(fs_->same_file(at("new"), at("new"))) << "not yet there: by name";
    EXPECT_FALSE(fs_->same_file(at("new"), at("other")));
    if (GetParam() != "memory") {
        EXPECT_TRUE(fs_->same_file(at("sub/data"), at("sub/../sub/data")));
    }
}

TEST_P(FileSystemContract, DoubleByteTrailBackslashIsNotASeparator) {
    // 表 is 95h 5Ch in Shift-JIS: one name, not a directory "\x95" and a file.
    put("表.txt", "kanji");
    EXPECT_TRUE(fs_->file_exists(at("表.txt")));
    EXPECT_EQ(contents("表.TXT"), "kanji");
    EXPECT_FALSE(fs_->directory_exists(at("\x95")));
}

TEST_P(FileSystemContract, RemoveRenameAndStamp) {
    put("a", "A");
    put("b", "B");
    EXPECT_EQ(fs_->rename(at("a"), at("B")), -1) << "an existing target is not replaced";
    EXPECT_EQ(fs_->rename(at("A"), at("c")), 0);
    EXPECT_FALSE(fs_->file_exists(at("a")));
    EXPECT_EQ(contents("c"), "A");
    EXPECT_EQ(fs_->remove(at("C")), 0);
    EXPECT_EQ(fs_->remove(at("c")), -1);
    EXPECT_EQ(fs_->remove(at("sub")), -1);

    auto stamp = platform::DosStamp::from_fields(1994, 7, 15, 13, 45, 30);
    ASSERT_EQ(fs_->set_stamp(at("b"), stamp), 0);
    platform::FileInfo info;
    ASSERT_EQ(fs_->stat(at("B"), info), 0);
    EXPECT_EQ(info.length, 1);
    EXPECT_EQ(info.stamp, stamp);
    EXPECT_EQ(info.stamp.year(), 1994);
    EXPECT_EQ(info.stamp.hour(), 13);
    EXPECT_EQ(fs_->stat(at("none"), info), -1);
}

TEST_P(FileSystemContract, MakeDirectoryMakesParentsAndRefusesAFileInTheWay) {
    EXPECT_EQ(fs_->make_directory(at("new/deeper")), 0);
    EXPECT_TRUE(fs_->directory_exists(at("NEW/Deeper")));
    EXPECT_EQ(fs_->make_directory(at("new")), 0);  // existing already: fine
    put("plain", "x");
    EXPECT_EQ(fs_->make_directory(at("plain")), -1);
    EXPECT_EQ(fs_->make_directory(at("plain/below")), -1);
    EXPECT_EQ(contents("plain"), "x");
}

TEST_P(FileSystemContract, TextLinesEndInLfOrCrLf) {
    put("t.txt", "one\r\ntwo\nthree-long-line\r\nlast");
    platform::TextReader in;
    ASSERT_TRUE(in.open(at("T.TXT")));
    char line[8];
    std::vector<std::string> got;
    while (in.read_line(line, sizeof line))
        got.emplace_back(line);
    EXPECT_EQ(got,
              (std::vector<std::string>{"one\n", "two\n", "three-l", "ong-lin", "e\n", "last"}));
}

// Lines that cross the reader's pieces of the file: a CR LF split between two of them, a line
// longer than a piece, a lone CR kept.
TEST_P(FileSystemContract, TextLinesAcrossTheReadersPieces) {
    std::string text(16383, 'a');
    text += "\r\nb\rc\n" + std::string(40000, 'd') + "\r\n";
    put("long.txt", text);
    platform::TextReader in;
    ASSERT_TRUE(in.open(at("long.txt")));
    std::vector<char> line(50000);
    std::vector<std::string> got;
    while (in.read_line(line.data(), line.size()))
        got.emplace_back(line.data());
    EXPECT_EQ(got, (std::vector<std::string>{std::string(16383, 'a') + "\n", "b\rc\n",
                                             std::string(40000, 'd') + "\n"}));
}

TEST_P(FileSystemContract, CtrlZEndsATextFile) {
    put("z.txt",
        "a\n\x1a"
        "b\n");
    platform::TextReader in;
    ASSERT_TRUE(in.open(at("z.txt")));
    char line[16];
    ASSERT_TRUE(in.read_line(line, sizeof line));
    EXPECT_STREQ(line, "a\n");
    EXPECT_FALSE(in.read_line(line, sizeof line));
}

TEST_P(FileSystemContract, TextWriterAppendsAndTranslatesLineEnds) {
    {
        platform::TextWriter out;
        ASSERT_TRUE(out.open(at("o.txt"), platform::TextWriter::Mode::replace,
                             platform::TextWriter::LineEnd::crlf));
        out.write("a\nb\n");
        EXPECT_TRUE(out.close());
    }
    {
        platform::TextWriter out;
        ASSERT_TRUE(out.open(at("O.TXT"), platform::TextWriter::Mode::append));
        out.write("c\n");
        EXPECT_TRUE(out.close());
    }
    EXPECT_EQ(contents("o.txt"), "a\r\nb\r\nc\n");
}

TEST_P(FileSystemContract, SyncOfFilesAndDirectories) {
    int h = fs_->open(at("data"), OpenMode::create);
    ASSERT_GE(h, 0);
    ASSERT_EQ(fs_->write_at(h, 0, "abc", 3), 3);
    EXPECT_EQ(fs_->sync(h), 0);
    EXPECT_EQ(fs_->last_error(), platform::file_error::kNone);
    fs_->close(h);
    EXPECT_EQ(fs_->sync(h), -1);  // no longer open
    EXPECT_EQ(fs_->sync_directory(base_), 0);
    EXPECT_EQ(fs_->sync_directory(at("SUB")), 0);
    EXPECT_EQ(fs_->sync_directory(at("none")), -1);
}

// One holder at a time, however the file is spelt; opening and closing the file elsewhere
// does not drop the lock; unlock empties the holder's words and frees it.
TEST_P(FileSystemContract, ALockHasOneHolderUntilItIsGivenBack) {
    std::string holder = "stale";
    const int lock = fs_->lock(at("BOOK.LCK"), "zorlan", holder);
    ASSERT_GE(lock, 0);
    EXPECT_EQ(holder, "");
    const std::string words = contents("book.lck");
    ASSERT_EQ(words.rfind("zorlan (pid ", 0), 0u) << words;
    ASSERT_EQ(words.back(), '\n');

    int h = fs_->open(at("book.lck"), OpenMode::read);
    ASSERT_GE(h, 0);
    fs_->close(h);
    EXPECT_EQ(fs_->lock(at("book.LCK"), "zorbat", holder), platform::kLockHeld);
    EXPECT_EQ(holder, words.substr(0, words.size() - 1));
    EXPECT_EQ(contents("book.lck"), words);  // the refused leaves no words

    EXPECT_EQ(fs_->unlock(lock), 0);
    EXPECT_EQ(fs_->unlock(lock), -1);
    EXPECT_EQ(contents("book.lck"), "");
    const int again = fs_->lock(at("book.lck"), "zorbat", holder);
    EXPECT_GE(again, 0);
    EXPECT_EQ(contents("book.lck").rfind("zorbat (pid ", 0), 0u);
    fs_->unlock(again);

    EXPECT_EQ(fs_->lock(at("none/book.lck"), "zorlan", holder), -1);
    EXPECT_NE(fs_->last_error(), platform::file_error::kNone);
}

INSTANTIATE_TEST_SUITE_P(Backends, FileSystemContract, ::testing::Values("real", "memory"),
                         [](const auto& p) { return p.param; });

TEST(MemoryFileSystem, RecordsWritesAndInjectsFailures) {
    platform::MemoryFileSystem fs;
    int h = fs.open("k", OpenMode::create);
    fs.start_recording();
    fs.write_at(h, 36, "x", 1);
    fs.fail_writes_after("K", 1);
    EXPECT_EQ(fs.write_at(h, 0, "y", 1), 1);
    EXPECT_EQ(fs.write_at(h, 0, "z", 1), -1);
    fs.fail_writes_after("k", -1);
    EXPECT_EQ(fs.write_at(h, 0, "w", 1), 1);
    fs.fail_reads_after("k", 0, 28);
    char c;
    EXPECT_EQ(fs.read_at(h, 0, &c, 1), -1);
    EXPECT_EQ(fs.last_error(), 28);
    using W = platform::MemoryFileSystem::Write;
    EXPECT_EQ(fs.writes(), (std::vector<W>{{"k", 36, "x"}, {"k", 0, "y"}, {"k", 0, "w"}}));
    fs.close(h);
    EXPECT_EQ(fs.open_handles(), 0);

    fs.write_file("ro", "data");
    fs.set_read_only("RO", true);
    EXPECT_EQ(fs.open("ro", OpenMode::read_write), -1);
    EXPECT_GE(fs.open("ro", OpenMode::read), 0);
}

// Level-2 archive headers carry Unix time: the conversion keeps a DOS stamp (two-second
// steps) whatever the local time zone.
TEST(UnixTime, DosStampsSurviveTheRoundTrip) {
    for (auto s : {platform::DosStamp::from_fields(1980, 1, 2, 0, 0, 0),
                   platform::DosStamp::from_fields(2012, 4, 4, 21, 44, 26),
                   platform::DosStamp::from_fields(2037, 12, 31, 23, 59, 58)}) {
        EXPECT_EQ(platform::dos_stamp_of(platform::unix_time_of(s)), s);
    }
    EXPECT_EQ(platform::unix_time_of(platform::DosStamp::from_fields(2000, 1, 2, 0, 0, 0)) -
                  platform::unix_time_of(platform::DosStamp::from_fields(2000, 1, 1, 0, 0, 0)),
              86400);
}

TEST(CaptureConsole, BinaryOutputIsKeptAsItIs) {
    platform::CaptureConsole console;
    EXPECT_TRUE(console.write_out_binary(std::string("\x82\xa0\0\xff", 4)));
    EXPECT_EQ(console.out, std::string("\x82\xa0\0\xff", 4));
}

}  // namespace
