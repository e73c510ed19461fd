// The machine of ZorlanTest with memos: the memo database read and written through the
// engine, the memo record laid out from the test's own table, and a restart of the run.
#pragma once

#include <string>

#include "tests/support/memo_samples.h"
#include "tests/zorlan/zorlan_fixture.h"

namespace zortest {

class MemoTest : public ZorlanTest {
  protected:
    // The memo record stored under name (blank-padded to 24 bytes) in /book/ZORNOTE, or
    // "<none>"; the database may be open (the run started) or not.
    std::string stored_memo(const std::string& name);
    // Stores archive as the memo of name.
    void store_memo(const std::string& name, const std::string& archive);
    // The message line's text.
    static std::string message() { return text_at(24, 12, 60); }
    // Ends the run and starts it again on the same files.
    void restart();
};

}  // namespace zortest
