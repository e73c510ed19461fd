// The in-process fixture of zorsift's tests: an in-memory file system handed to the run, on
// the tests' fake machine (a captured console, a clock that stands still, an environment
// without the user's settings), so that a whole run can be checked byte for byte.  The
// machine's own file system is another, empty one: a run that reached for it instead of
// the one it is given would find none of its files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/process.h"
#include "platform/testing/fake_machine.h"
#include "platform/testing/memory_file_system.h"
#include "zorsift/zorsift.h"

namespace zortest::sift {

// The command interpreter's TYPE with a redirection, over whatever file system is installed.
class FakeTypeRunner final : public platform::ProcessRunner {
  public:
    explicit FakeTypeRunner(platform::MemoryFileSystem& fs) : fs_(fs) {}
    int spawn(std::string_view, const std::vector<std::string>&, platform::Search) override {
        return -1;
    }
    int run_command(const platform::CommandRequest& request) override {
        requests.push_back(request);
        if (request.program != "TYPE" || request.args.size() != 1) return -1;
        if (!fs_.file_exists(request.args[0])) return -1;
        std::string bytes = fs_.read_file(request.args[0]);
        std::string before = request.output.kind == platform::Redirect::Kind::append
                                 ? fs_.read_file(request.output.path)
                                 : "";
        fs_.write_file(request.output.path, before + bytes);
        return 0;
    }
    std::vector<platform::CommandRequest> requests;

  private:
    platform::MemoryFileSystem& fs_;
};

class SiftTest : public ::testing::Test, protected platform::FakeMachine {
  protected:
    int run(const std::vector<std::string>& args, const zorsift::SortTuning& tuning = {}) {
        console.out.clear();
        console.err.clear();
        return zorsift::zorsift_main(*files, args, tuning);
    }

    // The files of the run: fs, unless a test gives it another layer.  (The machine's own
    // file system is FakeMachine::fs, hidden here.)
    platform::MemoryFileSystem fs;
    platform::FileSystem* files = &fs;
};

// The least memory there is, and one merge of all runs: every chunk one block, sorted into
// the output and merged from there, as the written algorithm does it.
inline constexpr zorsift::SortTuning kOnDisk{0, 1, 1 << 30};

// Records of r bytes from their keys: each key, blanks up to r - 2, CR LF.
inline std::string records_of(const std::vector<std::string>& keys, std::size_t r) {
    std::string out;
    for (const std::string& key : keys) {
        out += key + std::string(r - 2 - key.size(), ' ') + "\r\n";
    }
    return out;
}

}  // namespace zortest::sift
