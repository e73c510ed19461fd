// The terminal session end to end: a small program (terminal_program.cpp) runs in a
// pseudo-terminal that this test reads and answers, and in a tmux of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {

std::string program() {
    return std::string(ZOR_BINARY_DIR) + "/bin/zor_terminal_program";
}

std::string u8(const char8_t* s) {
    return reinterpret_cast<const char*>(s);
}

class PtyRun {
  public:
    // replies: what the terminal answers to the start-up queries ("" answers nothing);
    // variables: set in the program's environment ("NAME=value").
    PtyRun(std::vector<std::string> args, std::string replies,
           std::vector<std::string> variables = {})
        : replies_(std::move(replies)) {
        struct winsize ws {};
        ws.ws_row = 25;
        ws.ws_col = 80;
        int slave = -1;
        ::openpty(&master_, &slave, nullptr, nullptr, &ws);
        ::tcgetattr(slave, &before_);  // the modes the program finds, before it runs
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(master_);
            ::login_tty(slave);
            ::setenv("TERM", "xterm-256color", 1);
            ::unsetenv("COLORTERM");
            ::setenv("LC_ALL", "C.UTF-8", 1);
            for (std::string& v : variables)
                ::putenv(v.data());
            std::vector<char*> argv;
            std::string path = program();
            argv.push_back(path.data());
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(path.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(slave);
    }
    ~PtyRun() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }

    // Reads until text appears in the output (true) or the time is up.
    bool read_until(const std::string& text, int timeout_ms = 5000) {
        for (int waited = 0; waited < timeout_ms; waited += 20) {
            if (output_.find(text, seen_) != std::string::npos) return true;
            pump(20);
        }
        return output_.find(text, seen_) != std::string::npos;
    }
    void mark() { seen_ = output_.size(); }
    void send(std::string_view bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }
    // The exit code (0-255), or 128 + the signal.
    int wait() {
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            pump(10);
            ::usleep(10000);  // a closed terminal makes pump return at once
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                pump(50);
                break;
            }
        }
        if (!reaped_) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    bool modes_restored() {
        struct termios now {};
        ::tcgetattr(master_, &now);
        return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag;
    }
    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }

  private:
    void pump(int timeout_ms) {
        struct pollfd p = {master_, POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) return;
        char buffer[4096];
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
        if (!answered_ && output_.find("\x1b[c") != std::string::npos) {
            answered_ = true;
            send(replies_);
        }
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    bool answered_ = false;
    std::string replies_;
    std::string output_;
    std::size_t seen_ = 0;
    struct termios before_ {};
};

const std::string kXtermReplies = "\x1b[1;2R\x1b[1;3R\x1b[?2026;2$y\x1b[?62;22c";

TEST(TerminalSession, EscEndsWithTheTerminalAsItWas) {
    PtyRun run({}, kXtermReplies);
    ASSERT_TRUE(run.read_until(u8(u8"住")));
    const std::string& out = run.output();
    EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos) << "the alternate screen";
    EXPECT_NE(out.find("\x1b[?2026h"), std::string::npos) << "synchronized update offered";
    EXPECT_NE(out.find(u8(u8"○ ")), std::string::npos) << "ambiguous width probed narrow";
    run.send("\x1b[15;2~");
    ASSERT_TRUE(run.read_until("key=8600,shift=01")) << run.output();
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 0);
    EXPECT_NE(run.output().rfind("\x1b[?1049l"), std::string::npos);
    EXPECT_GT(run.output().rfind("\x1b[?1049l"), run.output().rfind(u8(u8"住")));
    EXPECT_TRUE(run.modes_restored());
}

TEST(TerminalSession, EveryWayOutGivesTheTerminalBack) {
    {
        PtyRun run({}, kXtermReplies);
        ASSERT_TRUE(run.read_until(u8(u8"住")));
        run.send("x");  // a crash
        EXPECT_EQ(run.wait(), 255);
        EXPECT_NE(run.output().rfind("\x1b[?1049l"), std::string::npos);
        EXPECT_TRUE(run.modes_restored());
    }
    {
        PtyRun run({}, "");  // a terminal that answers nothing: the probe gives up
        ASSERT_TRUE(run.read_until(u8(u8"住")));
        ::kill(run.pid(), SIGTERM);
        EXPECT_EQ(run.wait(), 255);
        EXPECT_NE(run.output().rfind("\x1b[?1049l"), std::string::npos);
        EXPECT_TRUE(run.modes_restored());
    }
    {
        PtyRun run({}, kXtermReplies);
        ASSERT_TRUE(run.read_until(u8(u8"住")));
        ::kill(run.pid(), SIGQUIT);  // Ctrl-\: a break like Ctrl-C
        EXPECT_EQ(run.wait(), 255);
        EXPECT_NE(run.output().rfind("\x1b[?1049l"), std::string::npos);
        EXPECT_TRUE(run.modes_restored());
    }
}

TEST(TerminalSession, CtrlLDrawsEverythingAgainAndReachesNoProgram) {
    PtyRun run({}, kXtermReplies);
    ASSERT_TRUE(run.read_until(u8(u8"住")));
    run.mark();
    run.send("\x0c");
    ASSERT_TRUE(run.read_until("\x1b[2J"));
    EXPECT_TRUE(run.read_until(u8(u8"住")));
    run.send("a");
    ASSERT_TRUE(run.read_until("key=0061"));
    EXPECT_EQ(run.output().find("key=000C"), std::string::npos);
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 0);
}

// A PageDown whose ESC comes 150 ms before the rest: PageDown where ESCDELAY waits 400 ms,
// ESC (the end of the program) where it waits 50.
TEST(TerminalSession, TheLoneEscWaitsAsEscdelaySays) {
    for (const bool long_wait : {true, false}) {
        PtyRun run({}, kXtermReplies, {long_wait ? "ESCDELAY=400" : "ESCDELAY=50"});
        ASSERT_TRUE(run.read_until(u8(u8"住")));
        run.send("\x1b");
        ::usleep(150000);
        run.send("[6~");
        if (long_wait) {
            ASSERT_TRUE(run.read_until("key=3700")) << run.output();
            run.send("\x1b");
        }
        EXPECT_EQ(run.wait(), 0);
        EXPECT_EQ(run.output().find("key=3700") != std::string::npos, long_wait);
    }
}

TEST(TerminalSession, AStopGivesTheTerminalBackAndContinuingRedraws) {
    // The program leads a process group without a job-control shell, so the kernel does
    // not stop it: it gives the terminal back, goes on at once and takes it again.
    PtyRun run({}, kXtermReplies);
    ASSERT_TRUE(run.read_until(u8(u8"住")));
    run.mark();
    ::kill(run.pid(), SIGTSTP);
    ASSERT_TRUE(run.read_until("\x1b[?1049l"));
    run.send("a");  // the next frame draws everything again
    ASSERT_TRUE(run.read_until(u8(u8"住")));
    EXPECT_GT(run.output().rfind("\x1b[?1049h"), run.output().rfind("\x1b[?1049l"));
    EXPECT_GT(run.output().rfind("\x1b[2J"), run.output().rfind("\x1b[?1049l"));
    ASSERT_TRUE(run.read_until("key=0061"));
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 0);
}

TEST(TerminalSession, AChildGetsTheRealTerminalAndTheScreenComesBack) {
    PtyRun run({}, kXtermReplies);
    ASSERT_TRUE(run.read_until(u8(u8"住")));
    run.mark();
    run.send("c");
    ASSERT_TRUE(run.read_until("child here"));
    ASSERT_TRUE(run.read_until(u8(u8"住")));
    const std::string& out = run.output();
    const std::size_t child = out.rfind("child here");
    EXPECT_LT(out.rfind("\x1b[?1049l", child), child) << "the main screen for the child";
    EXPECT_GT(out.rfind("\x1b[?1049h"), child) << "ours again after";
    EXPECT_GT(out.rfind("\x1b[2J"), child) << "and drawn whole";
    EXPECT_GT(out.rfind(u8(u8"住")), child);
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 0);
    EXPECT_TRUE(run.modes_restored());
}

TEST(TerminalSession, KittyProtocolIsPushedAndPopped) {
    PtyRun run({}, "\x1b[1;2R\x1b[1;3R\x1b[?0u\x1b[?62c");
    ASSERT_TRUE(run.read_until(u8(u8"住")));
    EXPECT_NE(run.output().find("\x1b[>27u"), std::string::npos);
    run.send("\x1b[57441;2u");   // the left Shift alone, pressed
    run.send("\x1b[114;2;82u");  // "R" with it
    ASSERT_TRUE(run.read_until("key=0052,shift=01"));
    run.send("\x1b[57441;1:3u\x1b[27u");
    EXPECT_EQ(run.wait(), 0);
    const std::string& out = run.output();
    EXPECT_LT(out.rfind("\x1b[<u"), out.rfind("\x1b[?1049l")) << "popped before leaving";
}

TEST(TerminalSession, WhatIsPrintedBeforeTheScreenIsUpReachesTheRealOutput) {
    PtyRun run({"-usage"}, kXtermReplies);
    EXPECT_EQ(run.wait(), 254);
    EXPECT_NE(run.output().find("usage text"), std::string::npos);
    EXPECT_EQ(run.output().find("\x1b[?1049h"), std::string::npos) << "the terminal untouched";
}

// A terminal in EUC-JP: the locale is made for the test with localedef in a directory of
// its own (LOCPATH).  The screen comes in EUC-JP, cells as ever, and typed EUC-JP reaches
// the program as Shift-JIS.
TEST(TerminalSession, AnEucJpLocaleGetsTheScreenAndGivesTheKeysInEucJp) {
    if (std::system("command -v localedef >/dev/null 2>&1") != 0) GTEST_SKIP() << "no localedef";
    zortest::TempDir locales;
    const std::string made =
        "localedef -i ja_JP -f EUC-JP '" + locales.file("ja_JP.EUC-JP") + "' >/dev/null 2>&1";
    if (std::system(made.c_str()) != 0 ||
        !zortest::file_exists(locales.file("ja_JP.EUC-JP/LC_CTYPE")))
        GTEST_SKIP() << "localedef cannot make ja_JP.EUC-JP here";
    PtyRun run({}, kXtermReplies, {"LOCPATH=" + locales.path(), "LC_ALL=ja_JP.EUC-JP"});
    ASSERT_TRUE(run.read_until("\xBD\xBB")) << "住 in EUC-JP: " << run.output();
    ASSERT_TRUE(run.read_until("\xBB\xE1\xCC\xBE")) << "氏名";
    const std::string& out = run.output();
    EXPECT_NE(out.find("\xAD\xA1"), std::string::npos) << "① (an NEC extension)";
    EXPECT_EQ(out.find(u8(u8"住")), std::string::npos) << "no UTF-8";
    EXPECT_EQ(out.find("\x8F\x5A"), std::string::npos) << "no Shift-JIS";
    run.mark();
    run.send("\x8E\xB1");  // ｱ, half-width: SS2 B1h
    ASSERT_TRUE(run.read_until("key=00B1,")) << run.output();
    run.send("\xA4\xA2");                               // あ: Shift-JIS 82h A0h, a key each
    ASSERT_TRUE(run.read_until("82")) << run.output();  // only the changed digits are drawn
    ASSERT_TRUE(run.read_until("A0")) << run.output();
    run.send("\x1b");
    EXPECT_EQ(run.wait(), 0);
    EXPECT_TRUE(run.modes_restored());
}

// In a real terminal emulator: tmux on a socket of its own.
TEST(TerminalSession, TmuxShowsTheGridAndPassesTheKeys) {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
    zortest::TempDir dir;
    const std::string socket = "zor-term-" + std::to_string(::getpid());
    const std::string tmux = "tmux -L " + socket + " ";
    const std::string done = dir.file("done");
    auto capture = [&] {
        std::string file = dir.file("pane");
        std::system((tmux + "capture-pane -p > " + file).c_str());
        return zortest::read_file(file);
    };
    auto until = [&](const std::string& text) {
        for (int i = 0; i < 100; ++i) {
            if (capture().find(text) != std::string::npos) return true;
            ::usleep(50000);
        }
        return false;
    };
    const std::string command = tmux + "-f /dev/null new-session -d -x 80 -y 25 'LC_ALL=C.UTF-8 " +
                                program() + "; echo $? > " + done + "; sleep 30'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const bool shown = until(u8(u8"住    所    録"));
    const std::string pane = capture();
    std::system((tmux + "send-keys F3").c_str());
    const bool f3 = until("key=6400");
    std::system((tmux + "send-keys S-F5").c_str());
    const bool shift_f5 = until("key=8600,shift=01");
    std::system((tmux + "send-keys PageDown").c_str());
    const bool roll_down = until("key=3700");
    std::system((tmux + "send-keys Escape").c_str());
    for (int i = 0; i < 100 && !zortest::file_exists(done); ++i)
        ::usleep(50000);
    const std::string code = zortest::file_exists(done) ? zortest::read_file(done) : "";
    const std::string after = capture();
    std::system((tmux + "kill-server").c_str());

    ASSERT_TRUE(shown) << pane;
    // Row 2, column 29 (1-based) for the title; the field's left edge is drawn in the cell
    // before its text.
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = pane.find('\n', start)) != std::string::npos; start = end + 1) {
        rows.push_back(pane.substr(start, end - start));
    }
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[1].find(u8(u8"住")), 28u) << rows[1];
    EXPECT_EQ(rows[3].find("\xE2\x96\x8F" + u8(u8"氏名○ ① ＡＢ")), 14u) << rows[3];
    EXPECT_TRUE(f3);
    EXPECT_TRUE(shift_f5);
    EXPECT_TRUE(roll_down);
    EXPECT_EQ(code, "0\n");
    EXPECT_EQ(after.find(u8(u8"住")), std::string::npos) << "back on the main screen";
}

}  // namespace
