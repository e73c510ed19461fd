// Reads and writes that fail part-way: each is reported with its own message, the run ends
// with 1, and no work file is left behind by the block phase.
#include <string>
#include <vector>

#include "platform/testing/memory_file_system.h"
#include "tests/zorsift/sift_fixture.h"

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
    };
    for (const Case& c : cases) {
        fs.remove("out.dat");
        c.inject(fs);
        EXPECT_EQ(run({"/S", "/N1000", "in.dat", "out.dat"}), 1) << c.what;
        EXPECT_EQ(console.err, c.err) << c.what;
        fs.fail_writes_after("out.dat", -1);
        fs.fail_writes_after("SORTWK.TMP", -1);
        fs.fail_reads_after("out.dat", -1);
        fs.fail_reads_after("in.dat", -1);
    }
}

TEST_F(SiftFailureTest, BlockWriteFailureRemovesTheWorkFile) {
    fs.write_file("SORTWK.TMP", "left over");
    fs.fail_writes_after("out.dat", 0);
    EXPECT_EQ(run({"/S", "/N1000", "in.dat", "out.dat"}), 1);
    EXPECT_FALSE(fs.file_exists("SORTWK.TMP"));
}

TEST_F(SiftFailureTest, WorkFileThatCannotBeCreated) {
    fs.write_file("SORTWK.TMP", "");
    fs.set_read_only("SORTWK.TMP", true);
    EXPECT_EQ(run({"/S", "/N1000", "in.dat", "out.dat"}), 1);
    EXPECT_EQ(console.err, "Sort   : Tmp File Create Error SORTWK.TMP\n");
}

}  // namespace
}  // namespace zortest::sift

namespace zortest::sift {
namespace {

// The memory file system, except that a rename always fails, as one onto another device does.
class NoRenameFileSystem final : public platform::FileSystem {
  public:
    explicit NoRenameFileSystem(platform::MemoryFileSystem& fs) : fs_(fs) {}
    int open(std::string_view p, platform::OpenMode m) override { return fs_.open(p, m); }
    int close(int h) override { return fs_.close(h); }
    std::int64_t read_at(int h, std::uint64_t o, void* b, std::size_t n) override {
        return fs_.read_at(h, o, b, n);
    }
    std::int64_t write_at(int h, std::uint64_t o, const void* b, std::size_t n) override {
        return fs_.write_at(h, o, b, n);
    }
    std::int64_t length(int h) override { return fs_.length(h); }
    int resize(int h, std::uint64_t n) override { return fs_.resize(h, n); }
    int remove(std::string_view p) override { return fs_.remove(p); }
    int rename(std::string_view, std::string_view) override { return -1; }
    bool file_exists(std::string_view p) override { return fs_.file_exists(p); }
    bool directory_exists(std::string_view p) override { return fs_.directory_exists(p); }
    int stat(std::string_view p, platform::FileInfo& i) override { return fs_.stat(p, i); }
    int set_stamp(std::string_view p, platform::DosStamp s) override { return fs_.set_stamp(p, s); }
    std::string native_path(std::string_view p) override { return fs_.native_path(p); }

  private:
    platform::MemoryFileSystem& fs_;
};

TEST_F(SiftFailureTest, AnOutputThatCannotBeRenamedToIsCopied) {
    NoRenameFileSystem no_rename(fs);
    platform::ScopedFileSystem use(no_rename);
    ASSERT_EQ(run({"/S", "/N1000", "in.dat", "out.dat"}), 0) << console.err;
    std::vector<std::string> keys = {"1000"};  // "1000" sorts before "935" ... "999"
    for (int k = 935; k <= 999; ++k)
        keys.push_back(std::to_string(k));
    EXPECT_EQ(fs.read_file("out.dat"), records_of(keys, 1000));
    EXPECT_FALSE(fs.file_exists("SORTWK.TMP"));
}

}  // namespace
}  // namespace zortest::sift
