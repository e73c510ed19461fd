// A whole machine for in-process tests of zorlan's operations (platform::FakeMachine): the
// in-memory file system with a book in /book/, an environment file built from its layout
// table, a settable clock, scripted keys, a console that keeps what is written and a runner
// that records child programs.  Everything the program keeps between calls is put back at
// the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/console.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/pc98/graphics.h"
#include "platform/pc98/input_method.h"
#include "platform/pc98/keyboard.h"
#include "platform/pc98/text_vram.h"
#include "platform/testing/fake_machine.h"
#include "tests/support/book_bytes.h"
#include "tests/zorlan/test_keyboard.h"

namespace zortest {

// One entry of a test book.
struct Entry {
    std::string name;
    std::string tel = "";
    std::string fax = "";
    char mark = ' ';
    char group = ' ';
    std::string address = "";
};

// The 384-byte record of an entry, every unset byte a space.
std::string record_of(const Entry& e);

// Slot 1 as the password table lays it out: 16 spaces; for entry i (0-14) at 16 + 16 i
// its group code (0: free) and its password padded with spaces to 15 bytes and scrambled;
// 128 spaces.  Entries beyond those given are free.
using TableEntries = PasswordEntries;

// The environment file of the test book: nothing set but dbms "/book/".
struct EnvironmentBlock : EnvironmentBytes {
    EnvironmentBlock() { string(env_at::dbms, "/book/"); }
};

class ZorlanTest : public ::testing::Test {
  protected:
    ZorlanTest();
    ~ZorlanTest() override;

    // Stores the entries into /book/ADDRESS through the engine (the book exists afterwards).
    void make_book(const std::vector<Entry>& entries);
    // A password table in slot 1: (group code, password) pairs for entries 0, 1, ...
    void make_password_table(const TableEntries& entries);
    void write_environment(const EnvironmentBytes& block,
                           const std::string& path = "/zor/ZORLAN.sys");

    // start_program with these arguments after the program name; its result.
    int start(const std::vector<std::string>& arguments = {});

    // Screen read-back: the text of count cells from a 1-based cell, double-byte characters
    // as their Shift-JIS bytes, trailing blanks (spaces and NUL cells) removed.
    static std::string text_at(int row, int column, int count,
                               const platform::TextVram& vram = platform::text_vram());
    static std::uint8_t attribute_at(int row, int column);
    // The name shown in the upper (0) or lower (1) form.
    static std::string form_name(int form, const platform::TextVram& vram = platform::text_vram()) {
        return text_at(4 + 10 * form, 16, 24, vram);
    }

    platform::FakeMachine machine_;
    platform::MemoryFileSystem& fs_ = machine_.fs;
    platform::FakeEnvironment& env_ = machine_.env;
    platform::FakeClock& clock_ = machine_.clock;
    TestKeyboard keys_{&clock_};  // zorlan's loops read this script, not the machine's
    platform::CaptureConsole& console_ = machine_.console;
    platform::RecordingProcesses& processes_ = machine_.processes;

  private:
    platform::ScopedKeyboard scoped_keys_{keys_};
    bool started_ = false;
};

}  // namespace zortest
