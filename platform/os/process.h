// Child programs and the command interpreter stand-in.  Nothing here goes through a shell:
// a request names the program and its arguments as separate words, so a path with blanks
// or shell characters can never change what runs.
//
// Program search: for the system's own tools (zorbat, zorsift, lha) the program's own
// directory first, then PATH; for any other program PATH only.  A name with a directory
// part is taken as it is; a DOS name such as "zorbat.exe" resolves to the executable of
// that base name, and a name without extension is tried as given.
//
// The command interpreter's built-ins are ours: copy, erase, TYPE; the devices NUL and CON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Search { path, own_directory_then_path };

// Standard output of a command: left alone, to a file (">"), appended to a file (">>"),
// or thrown away (NUL).
struct Redirect {
    enum class Kind { none, file, append, null };
    Kind kind = Kind::none;
    std::string path;  // Shift-JIS, with the file layer's name rules
};

struct CommandRequest {
    std::string program;            // a built-in or a program name
    std::vector<std::string> args;  // without the program name
    Redirect output;
    Search search = Search::own_directory_then_path;
    // The program creates its files readable and writable by the user only: for a child
    // whose work files hold a copy of the user's data.
    bool private_files = false;
};

class ProcessRunner {
  public:
    virtual ~ProcessRunner() = default;
    // Starts the program with the arguments (the first one being the program name itself,
    // as DOS spawn takes them), waits, returns its exit code; -1 when it cannot be started.
    virtual int spawn(std::string_view program, const std::vector<std::string>& argv,
                      Search search) = 0;
    // Runs a request as the command interpreter would; returns the exit code, -1 when the
    // program cannot be started or a built-in fails.
    virtual int run_command(const CommandRequest& request) = 0;
};

// A path as an argument for a child program, which knows nothing of the system's name
// rules: the file layer's name for it (the OS's separators, each component as it is found
// on disk), in Shift-JIS like every other word of a request.
std::string child_path(std::string_view path);

ProcessRunner& processes();

// What a break (Ctrl-C, Ctrl-\) that ended a child means for the program that waited for
// it.  While a child runs the break is the child's alone either way.  ends_parent: the
// program takes the break up after the child, as zorbat's jobs do (the default);
// child_only: it carries on, as after system() (zorlan).
enum class ChildBreak { ends_parent, child_only };
void set_child_break(ChildBreak rule);

// Stops the child program that is running now, if there is one, and returns once it has
// ended: asked to end first, killed when it has not after a short grace.  For a break
// handler, so that the shutdown does not clear away the files of a child still writing them.
// True when there was a child to stop.
bool stop_running_child();
ProcessRunner* install_processes(ProcessRunner* p);  // nullptr goes back to the real one

// The number of this process, which no other running process has: it tells the work files
// of this run from those of another run in the same directory.
long own_process_id();

// Whoever owns the terminal (zorlan's display) hands it to a child and takes it back.
class TerminalHandoff {
  public:
    virtual ~TerminalHandoff() = default;
    virtual void before_child() = 0;  // leave raw mode and the alternate screen
    virtual void after_child() = 0;   // take the terminal back and redraw everything
    // Where a child's standard output goes when nothing redirects it: the terminal when
    // the program's own output is redirected, so that the editor shows; -1: inherited.
    virtual int child_output() { return -1; }
};
void install_terminal_handoff(TerminalHandoff* h);  // nullptr: nobody owns the terminal
TerminalHandoff* terminal_handoff();

}  // namespace platform
