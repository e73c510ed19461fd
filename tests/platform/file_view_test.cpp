// Views of open files and writes placed from several threads, on the real and the
// in-memory file layer.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/file_system.h"
#include "platform/testing/memory_file_system.h"
#include "tests/support/support.h"

namespace {

using platform::FileSystem;
using platform::OpenMode;

// Fixture that runs the same test bodies against two file layers; the test parameter picks which.
// fs_ points at the layer and base_ holds the prefix for names on it, so a body that goes through
// at(), put() and contents() never needs to know which layer it has. GoogleTest builds a fresh
// fixture per test, so nothing written to memory_ carries over to the next one.
class FileViews : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        // Only the exact string "memory" picks the fake; any other parameter lands on the host's
        // files.
        if (GetParam() == "memory") {
            fs_ = &memory_;
            base_ = "/";
        } else {
            fs_ = &platform::host_file_system();
            base_ = dir_.path() + "/";
        }
    }
    // Both branches of SetUp end base_ with a slash, so the name is appended without a separator.
    std::string at(const char* name) const { return base_ + name; }
    // A failing ASSERT leaves only this helper, not the test that called it.
    void put(const char* name, const std::string& bytes) {
        int h = fs_->open(at(name), OpenMode::replace);
        ASSERT_GE(h, 0);
        ASSERT_EQ(fs_->write_at(h, 0, bytes.data(), bytes.size()),
                  static_cast<std::int64_t>(bytes.size()));
        fs_->close(h);
    }
    std::string contents(const char* name) {
        int h = fs_->open(at(name), OpenMode::read);
        // The buffer starts as zeros, so a read that comes up short leaves zeros at the end and
        // fails a comparison with text.
        std::string data(static_cast<std::size_t>(fs_->length(h)), '\0');
        fs_->read_at(h, 0, data.data(), data.size());
        fs_->close(h);
        return data;
    }

    zortest::TempDir dir_;
    platform::MemoryFileSystem memory_;
    FileSystem* fs_ = nullptr;
    std::string base_;
};

TEST_P(FileViews, AViewHoldsTheFilesBytesAfterTheFileIsClosed) {
    std::string bytes;
    // The pattern repeats every 251 bytes, which does not divide 4096, so pages mixed up or
    // shifted would not compare equal. 300000 bytes are 73 pages of 4096 and 992 bytes more, so
    // the last page is only partly filled.
    for (int i = 0; i < 300000; ++i)
        bytes += static_cast<char>(i * 7 % 251);
    put("in", bytes);
    int h = fs_->open(at("in"), OpenMode::read);
    std::unique_ptr<platform::FileView> view = fs_->view(h, bytes.size());
    // The handle is closed before the view is first read, so the view has to keep the bytes
    // reachable by itself.
    fs_->close(h);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->size(), bytes.size());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both 300000-byte strings.
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(view->data()), view->size()) == bytes);
    EXPECT_TRUE(view->intact());
}

// Each thread writes its own stretches, out of order; the file holds each where it belongs.
// A layer that does not take several writers at once is written in turns.
TEST_P(FileViews, PlacedWritesFromSeveralThreadsLandWhereTheyBelong) {
    const int kThreads = 4, kStretches = 64;
    const std::size_t kStretch = 10000;
    int h = fs_->open(at("out"), OpenMode::replace);
    ASSERT_GE(h, 0);
    std::mutex turn;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while earlier threads run; the rest
        // is shared by reference.
        writers.emplace_back([&, t] {
            // Thread 0 takes stretches 63, 59, ... 3 and thread 3 takes 60, 56, ... 0: 16 each,
            // none shared, from the end of the file backwards.
            for (int s = kStretches - 1 - t; s >= 0; s -= kThreads) {
                std::string bytes(kStretch, static_cast<char>('a' + s % 26));
                // Deferred, so the lock is taken only if the layer needs turns. It lasts one pass
                // of the loop, which lets the threads alternate between stretches.
                std::unique_lock<std::mutex> held(turn, std::defer_lock);
                if (!fs_->concurrent_writes()) held.lock();
                platform::WriteOutcome outcome =
                    fs_->write_placed(h, s * kStretch, bytes.data(), bytes.size());
                EXPECT_TRUE(outcome.ok);
                EXPECT_EQ(outcome.written, kStretch);
            }
        });
    }
    // All writers must be done before the handle they share is closed.
    for (std::thread& w : writers)
        w.join();
    fs_->close(h);
    std::string expected;
    for (int s = 0; s < kStretches; ++s)
        expected += std::string(kStretch, static_cast<char>('a' + s % 26));
    EXPECT_TRUE(contents("out") == expected);
}

INSTANTIATE_TEST_SUITE_P(Backends, FileViews, ::testing::Values("real", "memory"));

TEST(FileViewsInMemory, AFailedWriteTellsWhatItPutDownAndWhy) {
    platform::MemoryFileSystem fs;
    int h = fs.open("out", OpenMode::replace);
    // With room for 25 bytes, a write of 40 at offset 10 can place 25 - 10 = 15. The count is of
    // bytes written, not the position reached.
    fs.limit_space(25);
    std::string bytes(40, 'x');
    platform::WriteOutcome outcome = fs.write_placed(h, 10, bytes.data(), bytes.size());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.written, 15u);
    EXPECT_EQ(outcome.error, platform::file_error::kNoSpace);
    fs.close(h);
}

TEST(FileViewsInMemory, AViewOfAFileThatCannotBeReadIsRefused) {
    platform::MemoryFileSystem fs;
    fs.write_file("in", "some bytes");
    fs.fail_reads_after("in", 0, platform::file_error::kIo);
    int h = fs.open("in", OpenMode::read);
    EXPECT_EQ(fs.view(h, 10), nullptr);
    // Asked before close, while the refused view is still the latest call on this file system.
    EXPECT_EQ(fs.last_error(), platform::file_error::kIo);
    fs.close(h);
}

// Another program cuts the file short while it is mapped: reading past the cut reads zeros
// instead of stopping the process, and the view says it is no longer the file.
TEST(FileViewsOnDisk, AFileCutShortUnderItsViewReadsZerosAndIsNoLongerIntact) {
    zortest::TempDir dir;
    FileSystem& fs = platform::host_file_system();
    const std::string path = dir.file("in");
    zortest::write_file(path, std::string(1 << 20, 'x'));
    int h = fs.open(path, OpenMode::read);
    std::unique_ptr<platform::FileView> view = fs.view(h, 1 << 20);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->data()[4096], 'x');
    // A second handle on the same path plays the other program; h and the view stay open
    // meanwhile.
    int other = fs.open(path, OpenMode::read_write);
    // 8192 is two pages of 4096, so the pages behind it lie wholly past the new end. Touching such
    // a page of an ordinary mapping raises SIGBUS.
    ASSERT_EQ(fs.resize(other, 8192), 0);
    fs.close(other);
    EXPECT_EQ(view->data()[100], 'x');  // before the cut
    unsigned sum = 0;
    // One byte from each 4096 past the cut: (1048576 - 8192) / 4096 = 254 reads.
    for (std::size_t i = 8192; i < view->size(); i += 4096)
        sum += view->data()[i];
    EXPECT_EQ(sum, 0u);
    EXPECT_FALSE(view->intact());
    fs.close(h);
    // Another view of the file, now whole again, is intact.
    zortest::write_file(path, std::string(1 << 20, 'y'));
    h = fs.open(path, OpenMode::read);
    // The first view is still alive here, so its lost state must not spill over to a new view of
    // the same path.
    std::unique_ptr<platform::FileView> again = fs.view(h, 1 << 20);
    fs.close(h);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->data()[(1 << 20) - 1], 'y');
    EXPECT_TRUE(again->intact());
}

}  // namespace
