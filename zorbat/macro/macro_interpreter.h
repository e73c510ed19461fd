// The macro interpreter of zorbat -m: one pass over the macro file ZORLAN.MAC, with jumps
// back to the first line of a loop (at its ENDDO, or at the end of the file).  Template
// lines go to the output with the current entry's fields in place of their placeholders;
// statement lines choose the output, step through the visible entries, test fields and
// loop.  docs/macros.md describes the language for the people who write macros.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "zorbat/macro/macro_source.h"
#include "zorbat/macro/macro_statements.h"

namespace zorbat {

// The interpreter state of one run; the book, the work directory, the current record and
// the output are those of the run state.
class MacroInterpreter {
  public:
    // Runs the open macro file to its end.  0 at its end; negative after an error (reported
    // in the output) or when an output cannot be opened or written.
    std::int16_t run(MacroSource& source);
    // True when the run stopped because the output could not be written.
    bool write_failed() const { return write_failed_; }

  private:
    enum class Loop { none, active, ending };
    enum class Skip { none, to_enddo, to_read_or_enddo };
    // What the scan of a statement line does after a statement.
    enum class Next { go_on, end_line, jumped, failed };

    bool guard_open() const { return !if_active_ || condition_; }
    void clear_if();
    // The end of a pass (ENDDO, or the end of the file inside a loop): true when the loop
    // goes back to its first line, false when it ends.
    bool end_pass();
    Next run_statement(const MacroLine& line, const Statement& s);
    Next run_read(const MacroLine& line, const Statement& s);
    Next run_ofile(const MacroLine& line, const Statement& s);
    bool test_field(Keyword keyword, std::string_view pattern) const;
    bool write_template(const MacroLine& line);
    bool write_memo();
    Next fail(const MacroLine& line, const char* message);
    bool write(std::string_view text);

    MacroSource* source_ = nullptr;

    bool read_started_ = false;
    Loop loop_ = Loop::none;
    int count_ = 0;
    int pass_ = 0;
    std::size_t loop_start_ = 0;
    Skip skip_ = Skip::none;
    bool if_active_ = false;
    bool then_seen_ = false;
    bool condition_ = true;
    std::int32_t counter_ = 0;
    char user_group_ = ' ';
    bool write_failed_ = false;
    // The OFILE names met so far and why each is refused (nullptr: it is not): a loop names
    // the same file at every pass, and each is compared with the macro file and the book's.
    std::map<std::string, const char*, std::less<>> ofile_names_;
};

}  // namespace zorbat
