// zorlan in a real terminal: a tmux server of its own runs the built program in a pane
// (80x25 unless told otherwise) on a small book in a temporary directory; the test reads
// the screen as the terminal shows it and types keys.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/support.h"

namespace zortest {

class TmuxZorlan : public ::testing::Test {
  protected:
    TmuxZorlan();
    ~TmuxZorlan() override;

    RunResult tmux(const std::vector<std::string>& args);
    std::string screen();
    // The screen with lines that the terminal wrapped joined again.
    std::string joined_screen();
    // The terminal shows UTF-8; the test's literals are Shift-JIS.
    bool shows(const std::string& text);
    // Waits (at most 10 seconds) until the screen shows text (or no longer does).
    bool wait_for(const std::string& text, bool shown = true);
    // A book in the directory, built with the engine, and an environment file that names
    // it as the data directory.
    void make_book(const std::vector<std::string>& names);
    // A book of an open entry and one of group G, whose password "himitsu" is in the
    // password table.
    void make_book_with_a_group();
    // The process of zorlan: the child of the pane's shell.
    std::string zorlan_pid();

    // How the pane runs zorlan.
    struct Launch {
        std::string arguments;  // after the program name
        std::string variables;  // assignments put in front of the program ("NAME=value ...")
        std::string prefix;     // a command that runs the program (setpriv ...)
        std::string redirect;   // redirections after the arguments ("> out.txt")
        std::string program;    // the zorlan to run; empty: the built one
        int rows = 25, columns = 80;
    };
    // Runs zorlan in the pane; the terminal's modes before and after go to files, and so
    // does the core-size limit it starts with (raised where the hard limit allows).  The
    // pane stays after zorlan has ended, with what it left on the terminal.
    void start(const std::string& arguments = "", const std::string& variables = "",
               const std::string& program = "");
    void start(const Launch& launch);
    // The line the pane's shell writes when zorlan has ended ("exit=N\n"); waits for it.
    std::string exit_line();
    // Sends tmux key names to the pane.
    void keys(const std::vector<std::string>& names);

    TempDir dir_;
    std::string socket_;
};

}  // namespace zortest
