// A file system derived from the forwarding one must see the inner file system do exactly
// what it was asked, calls with a default in the interface included: a call the base left
// to its default would silently change what a wrapped layer (a counting one in the
// benchmarks, a failing one in the crash tests) measures or tests.

#include "platform/os/forwarding_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zortest {
namespace {

using platform::DosStamp;
using platform::FileInfo;
using platform::FileSystem;
using platform::FileVersion;
using platform::OpenMode;

class RecordingFileSystem : public FileSystem {
  public:
    std::vector<std::string> calls;

    int open(std::string_view, OpenMode) override { return note("open", 7); }
    int close(int) override { return note("close"); }
    std::int64_t read_at(int, std::uint64_t, void*, std::size_t) override {
        return note("read_at", 3);
    }
    std::int64_t write_at(int, std::uint64_t, const void*, std::size_t) override {
        return note("write_at", 4);
    }
    int last_error() const override {
        const_cast<RecordingFileSystem*>(this)->calls.push_back("last_error");
        return 28;
    }
    std::int64_t length(int) override { return note("length", 384); }
    int resize(int, std::uint64_t) override { return note("resize"); }
    int sync(int) override { return note("sync"); }
    void start_writeback(int) override { note("start_writeback"); }
    int sync_directory(std::string_view) override { return note("sync_directory"); }
    int lock(std::string_view, std::string_view, std::string&) override { return note("lock"); }
    int unlock(int) override { return note("unlock"); }
    void clear_holder(int) override { note("clear_holder"); }
    int version(int, FileVersion&) override { return note("version"); }
    int remove(std::string_view) override { return note("remove"); }
    int rename(std::string_view, std::string_view) override { return note("rename"); }
    bool file_exists(std::string_view) override { return note("file_exists", 1) == 1; }
    bool directory_exists(std::string_view) override { return note("directory_exists", 1) == 1; }
    bool directory_writable(std::string_view) override {
        return note("directory_writable", 0) == 1;
    }
    platform::PathBelow path_below(std::string_view, std::string_view) override {
        note("path_below");
        return platform::PathBelow::link;
    }
    int stat(std::string_view, FileInfo&) override { return note("stat"); }
    int set_stamp(std::string_view, DosStamp) override { return note("set_stamp"); }
    int make_directory(std::string_view) override { return note("make_directory"); }
    std::string native_path(std::string_view path) override {
        note("native_path");
        return "native:" + std::string(path);
    }
    std::string current_directory() override {
        note("current_directory");
        return "/here/";
    }
    bool same_file(std::string_view, std::string_view) override {
        return note("same_file", 0) == 1;
    }

  private:
    int note(const char* call, int result = 0) {
        calls.push_back(call);
        return result;
    }
};

TEST(ForwardingFileSystem, EveryCallReachesTheInnerFileSystemWithItsResult) {
    RecordingFileSystem inner;
    platform::ForwardingFileSystem fs(inner);
    char buffer[4] = {};
    std::string holder;
    FileInfo info;
    FileVersion version;

    EXPECT_EQ(fs.open("A", OpenMode::read), 7);
    EXPECT_EQ(fs.read_at(7, 0, buffer, sizeof buffer), 3);
    EXPECT_EQ(fs.write_at(7, 0, buffer, sizeof buffer), 4);
    EXPECT_EQ(fs.last_error(), 28);
    EXPECT_EQ(fs.length(7), 384);
    fs.resize(7, 0);
    fs.sync(7);
    fs.start_writeback(7);
    fs.version(7, version);
    fs.close(7);
    fs.sync_directory("");
    fs.lock("A.LCK", "zorlan", holder);
    fs.unlock(0);
    fs.clear_holder(0);
    fs.remove("A");
    fs.rename("A", "B");
    EXPECT_TRUE(fs.file_exists("A"));
    EXPECT_TRUE(fs.directory_exists("D"));
    EXPECT_FALSE(fs.directory_writable("D"));  // the inner answer, not the default yes
    EXPECT_EQ(fs.path_below("D", "A"), platform::PathBelow::link);  // not the default plain
    fs.stat("A", info);
    fs.set_stamp("A", DosStamp{});
    fs.make_directory("D");
    EXPECT_EQ(fs.native_path("A"), "native:A");
    EXPECT_FALSE(fs.same_file("A", "A"));         // the inner answer, not the default by names
    EXPECT_EQ(fs.current_directory(), "/here/");  // not the default root

    const std::vector<std::string> expected = {"open",
                                               "read_at",
                                               "write_at",
                                               "last_error",
                                               "length",
                                               "resize",
                                               "sync",
                                               "start_writeback",
                                               "version",
                                               "close",
                                               "sync_directory",
                                               "lock",
                                               "unlock",
                                               "clear_holder",
                                               "remove",
                                               "rename",
                                               "file_exists",
                                               "directory_exists",
                                               "directory_writable",
                                               "path_below",
                                               "stat",
                                               "set_stamp",
                                               "make_directory",
                                               "native_path",
                                               "same_file",
                                               "current_directory"};
    EXPECT_EQ(inner.calls, expected);
}

}  // namespace
}  // namespace zortest
