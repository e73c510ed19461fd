// Reads and writes that fail part-way: each is reported with its own message, the run ends
// with 1, and no work file is left behind by the block phase.  The written algorithm's
// reads and writes are those of the sort through the disk (kOnDisk); in memory the input is
// read once and the output written as it is merged.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/os/forwarding_file_system.h"
#include "platform/testing/memory_file_system.h"
#include "tests/support/support.h"
#include "tests/zorsift/reference.h"
#include "tests/zorsift/sift_fixture.h"
#include "zorsift/output_sink.h"
#include "zorsift/sort_plan.h"

namespace zortest::sift {
namespace {

class SiftFailureTest : public SiftTest {
  protected:
    void SetUp() override {
        // 66 records of 1000 bytes: blocks of 65 and 1, then one full and one last buffer.
        std::vector<std::string> keys;
        for (int i = 0; i < 66; ++i)
            keys.push_back(std::to_string(1000 - i));
        fs.write_file("in.dat", records_of(keys, 1000));
    }
};

TEST_F(SiftFailureTest, EachFailureHasItsMessage) {
    struct Case {
        const char* what;
        void (*inject)(platform::MemoryFileSystem&);
        std::string err;
    } cases[] = {
        {"second block", [](platform::MemoryFileSystem& f) { f.fail_writes_after("out.dat", 1); },
         "Sort  : 64KB単位でｿｰﾄしたﾃﾞｰﾀのWrite Error ( COUNT=2, errno=0 )\n"},
        {"full buffer", [](platform::MemoryFileSystem& f) { f.fail_writes_after("SORTWK.TMP", 0); },
         "Sort  : ﾏｰｼﾞ後ﾃﾞｰﾀのWrite Error2 ( errno=0 )\n"},
        {"last buffer", [](platform::MemoryFileSystem& f) { f.fail_writes_after("SORTWK.TMP", 1); },
         "Sort  : ﾏｰｼﾞ後ﾃﾞｰﾀのWrite Error1 ( errno=0 )\n"},
        {"block read back", [](platform::MemoryFileSystem& f) { f.fail_reads_after("out.dat", 1); },
         "Sort  : ﾏｰｼﾞ前ﾃﾞｰﾀのRead Error ( errno=0 )\n"},
        {"input", [](platform::MemoryFileSystem& f) { f.fail_reads_after("in.dat", 1); },
         "Sort   : Input File Read Error in.dat\n"},
        // The cause the file layer gives is the number printed.
        {"disk full", [](platform::MemoryFileSystem& f) { f.fail_writes_after("out.dat", 1, 28); },
         "Sort  : 64KB単位でｿｰﾄしたﾃﾞｰﾀのWrite Error ( COUNT=2, errno=28 )\n"},
        {"disk full while merging",
         [](platform::MemoryFileSystem& f) { f.fail_writes_after("SORTWK.TMP", 0, 28); },
         "Sort  : ﾏｰｼﾞ後ﾃﾞｰﾀのWrite Error2 ( errno=28 )\n"},
        {"I/O error on the last buffer",
         [](platform::MemoryFileSystem& f) { f.fail_writes_after("SORTWK.TMP", 1, 5); },
         "Sort  : ﾏｰｼﾞ後ﾃﾞｰﾀのWrite Error1 ( errno=5 )\n"},
        {"I/O error reading back",
         [](platform::MemoryFileSystem& f) { f.fail_reads_after("out.dat", 1, 5); },
         "Sort  : ﾏｰｼﾞ前ﾃﾞｰﾀのRead Error ( errno=5 )\n"},
    };
    for (const Case& c : cases) {
        fs.remove("out.dat");
        c.inject(fs);
        EXPECT_EQ(run({"/S", "/N1000", "in.dat", "out.dat"}, kOnDisk), 1) << c.what;
        EXPECT_EQ(console.err, c.err) << c.what;
        fs.fail_writes_after("out.dat", -1);
        fs.fail_writes_after("SORTWK.TMP", -1);
        fs.fail_reads_after("out.dat", -1);
        fs.fail_reads_after("in.dat", -1);
    }
}

TEST_F(SiftFailureTest, InMemoryEachFailureHasItsMessage) {
    fs.write_file("one.dat", records_of({"b", "a"}, 1000));
    struct Case {
        const char* what;
        std::string input;
        void (*inject)(platform::MemoryFileSystem&);
        std::string err;
    } cases[] = {
        // The merged output goes out buffer by buffer: the first, full one fails.
        {"merged output", "in.dat",
         [](platform::MemoryFileSystem& f) { f.fail_writes_after("out.dat", 0, 28); },
         "Sort  : ﾏｰｼﾞ後ﾃﾞｰﾀのWrite Error2 ( errno=28 )\n"},
        {"the only block", "one.dat",
         [](platform::MemoryFileSystem& f) { f.fail_writes_after("out.dat", 0, 5); },
         "Sort  : 64KB単位でｿｰﾄしたﾃﾞｰﾀのWrite Error ( COUNT=1, errno=5 )\n"},
        {"input", "in.dat", [](platform::MemoryFileSystem& f) { f.fail_reads_after("in.dat", 0); },
         "Sort   : Input File Read Error in.dat\n"},
    };
    for (const Case& c : cases) {
        fs.remove("out.dat");
        c.inject(fs);
        EXPECT_EQ(run({"/S", "/N1000", c.input, "out.dat"}), 1) << c.what;
        EXPECT_EQ(console.err, c.err) << c.what;
        fs.fail_writes_after("out.dat", -1);
        fs.fail_reads_after("in.dat", -1);
        EXPECT_FALSE(fs.file_exists("SORTWK.TMP")) << c.what;
    }
}

// A write of the merge holds many buffers of t records; when the disk fills up part way,
// the run reports what writing each buffer by itself would: the buffers before the one the
// first byte not written lies in are counted, and that one is named as full or the last.
TEST_F(SiftFailureTest, AFailedMergeWriteIsNamedByTheBufferItLiesIn) {
    // 67 records of 1000 bytes: a full buffer of 65, then the last one of 2.
    zorsift::SortPlan plan;
    plan.record_length = 1000;
    plan.record_count = 67;
    plan.total_bytes = 67000;
    zorsift::plan_blocks(plan);
    const std::string records(67000, 'x');
    const std::int64_t input = static_cast<std::int64_t>(fs.read_file("in.dat").size());
    struct Case {
        const char* what;
        std::vector<int> handed;  // records per write
        int room;                 // bytes of the output that fit on the disk
        std::string out, err;
    } cases[] = {
        {"the first buffer", {67}, 30500, "", "Sort  : ﾏｰｼﾞ後ﾃﾞｰﾀのWrite Error2 ( errno=28 )\n"},
        {"the last buffer",
         {67},
         66500,
         "Merg Write Count:     1 /     2\n",
         "Sort  : ﾏｰｼﾞ後ﾃﾞｰﾀのWrite Error1 ( errno=28 )\n"},
        {"the last buffer, begun by the write before",
         {66, 1},
         65500,
         "Merg Write Count:     1 /     2\n",
         "Sort  : ﾏｰｼﾞ後ﾃﾞｰﾀのWrite Error1 ( errno=28 )\n"},
    };
    for (const Case& c : cases) {
        console.out.clear();
        console.err.clear();
        int handle = fs.open("out.dat", platform::OpenMode::replace);
        fs.limit_space(input + c.room);
        zorsift::FileSink sink(fs, handle, 0, plan, zorsift::FileSink::Report::merge, false);
        bool ok = true;
        std::size_t at = 0;
        for (int n : c.handed) {
            std::size_t bytes = static_cast<std::size_t>(n) * 1000;
            ok = ok && sink.put(reinterpret_cast<const unsigned char*>(records.data()) + at, bytes);
            at += bytes;
        }
        fs.limit_space(-1);
        fs.close(handle);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(console.out, c.out) << c.what;
        EXPECT_EQ(console.err, c.err) << c.what;
    }
}

// The output's file with a bad spot at one byte: a write that covers it puts down what
// lies before it and fails there with an I/O error; every other write succeeds.
class BadSpotFileSystem final : public platform::ForwardingFileSystem {
  public:
    BadSpotFileSystem(platform::FileSystem& inner, std::uint64_t spot)
        : ForwardingFileSystem(inner), spot_(spot) {}
    std::int64_t write_at(int handle, std::uint64_t offset, const void* buffer,
                          std::size_t size) override {
        platform::WriteOutcome outcome = write_placed(handle, offset, buffer, size);
        written_ = outcome.written;
        error_ = outcome.error;
        return outcome.ok ? static_cast<std::int64_t>(size) : -1;
    }
    int last_error() const override { return error_; }
    std::uint64_t last_written() const override { return written_; }
    platform::WriteOutcome write_placed(int handle, std::uint64_t offset, const void* buffer,
                                        std::size_t size) override {
        if (handle != output_ || offset > spot_ || offset + size <= spot_) {
            return inner().write_placed(handle, offset, buffer, size);
        }
        platform::WriteOutcome outcome =
            inner().write_placed(handle, offset, buffer, static_cast<std::size_t>(spot_ - offset));
        outcome.ok = false;
        outcome.error = platform::file_error::kIo;
        return outcome;
    }
    int open(std::string_view path, platform::OpenMode mode) override {
        int handle = inner().open(path, mode);
        if (path == "out.dat") output_ = handle;
        return handle;
    }

  private:
    std::uint64_t spot_;
    int output_ = -1;
    std::uint64_t written_ = 0;
    int error_ = 0;
};

// The pieces of a merged output are written by the threads that make them, each where it
// belongs.  When a write fails, the run ends as writing them in order ends: the same lines
// and message, and the output holds what writing in order left, nothing beyond it (pieces
// after the failure may have been written already).
TEST_F(SiftFailureTest, PiecesWrittenAtOnceFailAsWritingInOrderDoes) {
    // 2000 records of 1000 bytes: 31 blocks, their merge cut into pieces.
    std::mt19937 rng(5);
    std::string input;
    for (int i = 0; i < 2000; ++i)
        input += records_of({random_text(rng, 6, "abcdefgh")}, 1000);
    fs.write_file("in.dat", input);
    const auto held = static_cast<std::int64_t>(input.size());
    struct Outcome {
        int code;
        std::string out, err, file;
    };
    auto sort_with = [&](const zorsift::SortTuning& tuning, std::int64_t spot, bool full) {
        fs.remove("out.dat");
        BadSpotFileSystem bad_spot(fs, static_cast<std::uint64_t>(spot));
        files = &bad_spot;
        if (full) fs.limit_space(held + spot);
        int code = run({"/N1000", "in.dat", "out.dat"}, tuning);
        fs.limit_space(-1);
        files = &fs;
        return Outcome{code, console.out, console.err, fs.read_file("out.dat")};
    };
    // A bad spot, or a disk that is full from there on: in the last buffer, at a buffer's
    // edge, within a record, at the very start; beyond the output (nothing fails).
    for (bool full : {false, true}) {
        for (std::int64_t spot : {1999999, 1950000, 65000, 130500, 0, 2000000}) {
            Outcome in_order = sort_with({1, 0, 0}, spot, full);
            Outcome placed = sort_with({4, 0, 0, 1}, spot, full);
            const std::string what = std::to_string(spot) + (full ? " full" : " bad spot");
            EXPECT_EQ(placed.code, spot < held ? 1 : 0) << what;
            EXPECT_EQ(placed.code, in_order.code) << what;
            EXPECT_EQ(placed.out, in_order.out) << what;
            EXPECT_EQ(placed.err, in_order.err) << what;
            EXPECT_TRUE(placed.file == in_order.file) << what;
            EXPECT_EQ(placed.file.size(), static_cast<std::size_t>(spot)) << what;
        }
    }
}

// The real file layer, except that another program cuts the file short (to its first line)
// right after a view of it is taken, before anything is read from it.
class CutUnderTheView final : public platform::ForwardingFileSystem {
  public:
    using ForwardingFileSystem::ForwardingFileSystem;
    std::unique_ptr<platform::FileView> view(int handle, std::size_t size) override {
        std::unique_ptr<platform::FileView> view = inner().view(handle, size);
        int other = inner().open("in", platform::OpenMode::read_write);
        inner().resize(other, 100);
        inner().close(other);
        return view;
    }
};

// The sort takes its input as a view of the file; when the file is cut short meanwhile,
// what lies past the cut is gone, and the run says that the input could not be read rather
// than hand back a sort of whatever stood there.
TEST_F(SiftTest, AnInputCutShortWhileItIsSortedIsAReadError) {
    zortest::TempDir dir(true);
    std::vector<std::string> keys;
    for (int i = 0; i < 30000; ++i)
        keys.push_back(std::to_string(i * 7919 % 30000));
    CutUnderTheView cut(platform::host_file_system());
    files = &cut;
    for (const char* mode : {"/N100", "/V"}) {
        zortest::write_file(dir.file("in"), records_of(keys, 100));
        EXPECT_EQ(run({"/S", mode, "in", "out"}), 1) << mode;
        EXPECT_EQ(console.err, "Sort   : Input File Read Error in\n") << mode;
    }
}

TEST_F(SiftFailureTest, BlockWriteFailureRemovesTheWorkFile) {
    fs.write_file("SORTWK.TMP", "left over");
    fs.fail_writes_after("out.dat", 0);
    EXPECT_EQ(run({"/S", "/N1000", "in.dat", "out.dat"}, kOnDisk), 1);
    EXPECT_FALSE(fs.file_exists("SORTWK.TMP"));
}

TEST_F(SiftFailureTest, WorkFileThatCannotBeCreated) {
    fs.write_file("SORTWK.TMP", "");
    fs.set_read_only("SORTWK.TMP", true);
    EXPECT_EQ(run({"/S", "/N1000", "in.dat", "out.dat"}, kOnDisk), 1);
    EXPECT_EQ(console.err, "Sort   : Tmp File Create Error SORTWK.TMP\n");
}

}  // namespace
}  // namespace zortest::sift

namespace zortest::sift {
namespace {

// The memory file system, except that a rename always fails, as one onto another device does.
class NoRenameFileSystem final : public platform::ForwardingFileSystem {
  public:
    using ForwardingFileSystem::ForwardingFileSystem;
    int rename(std::string_view, std::string_view) override { return -1; }
};

TEST_F(SiftFailureTest, AnOutputThatCannotBeRenamedToIsCopied) {
    NoRenameFileSystem no_rename(fs);
    files = &no_rename;
    ASSERT_EQ(run({"/S", "/N1000", "in.dat", "out.dat"}, kOnDisk), 0) << console.err;
    std::vector<std::string> keys = {"1000"};  // "1000" sorts before "935" ... "999"
    for (int k = 935; k <= 999; ++k)
        keys.push_back(std::to_string(k));
    EXPECT_EQ(fs.read_file("out.dat"), records_of(keys, 1000));
    EXPECT_FALSE(fs.file_exists("SORTWK.TMP"));
}

}  // namespace
}  // namespace zortest::sift
