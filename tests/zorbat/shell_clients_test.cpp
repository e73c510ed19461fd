// The shell interface with the real clients it is made for: neomutt in a terminal (tmux)
// with its query_command set to the built zorbat, completing a Japanese name's address and
// listing a query; alot's own parser of the tsv form with the expression its manual gives;
// jq reading the JSON.
#include <gtest/gtest.h>

#include "platform/os/clock.h"
#include "tests/zorbat/interchange_fixture.h"

namespace {

using zortest::RunOptions;
using zortest::RunResult;
using zortest::TempDir;
using zortest::utf8;

constexpr const char* kTmux = "/usr/bin/tmux";
constexpr const char* kNeomutt = "/usr/bin/neomutt";
constexpr const char* kJq = "/usr/bin/jq";
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kAlot = "/usr/share/alot/alot/addressbook/external.py";

// zorbat in dir under a UTF-8 locale, as a mail client runs it.
RunResult zorbat(const TempDir& dir, std::vector<std::string> args) {
    for (std::string& a : args)
        a = utf8(a);
    RunOptions options;
    options.cwd = dir.path();
    options.env["LANG"] = "C.UTF-8";
    options.env["LC_ALL"] = std::nullopt;
    options.env["ZOR_CONSOLE"] = std::nullopt;
    options.env["ZORLAN_PASSWORD"] = std::nullopt;
    options.env["ZOR_SCRAMBLE"] = std::nullopt;
    return zortest::run(zortest::built_program("zorbat"), args, options);
}

// A book of three entries, two of them 山田, with their addresses in the card store.
void make_book(const TempDir& dir) {
    for (const std::vector<std::string>& add : std::vector<std::vector<std::string>>{
             {"--add", "--name", "山田 太郎", "--reading", "やまだ たろう", "--email",
              "taro@example.jp"},
             {"--add", "--name", "山田 花子", "--email", "hanako@example.jp", "--email",
              "hanako@work.example.com"},
             {"--add", "--name", "青木 一郎", "--email", "aoki@example.jp"},
         }) {
        const RunResult r = zorbat(dir, add);
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
}

// neomutt in a tmux server of its own, on an empty mailbox, its query_command the built
// zorbat; the pane works in the book's directory.
class NeomuttQuery : public ::testing::Test {
  protected:
    NeomuttQuery() : socket_("zorbat-mutt-" + dir_.path().substr(dir_.path().rfind('/') + 1)) {}
    ~NeomuttQuery() override { tmux({"kill-server"}); }

    void SetUp() override {
        if (!zortest::file_exists(kTmux) || !zortest::file_exists(kNeomutt)) {
            GTEST_SKIP() << "tmux or neomutt is not installed";
        }
        make_book(dir_);
        zortest::write_file(dir_.file("inbox"), "");
        zortest::write_file(dir_.file("muttrc"),
                            "set folder=\"" + dir_.path() + "\"\n" + "set spoolfile=\"" +
                                dir_.file("inbox") + "\"\n" + "set query_command=\"" +
                                zortest::built_program("zorbat") +
                                " --query %s\"\n"
                                "set sendmail=/bin/true\nset from=me@example.jp\n"
                                "set header_cache=\"\"\nset autoedit=no\nset edit_headers=no\n");
        const std::string command = "cd '" + dir_.path() +
                                    "' && env -u ZOR_CONSOLE -u ZORLAN_PASSWORD LANG=C.UTF-8 "
                                    "TERM=xterm-256color HOME='" +
                                    dir_.path() + "' " + kNeomutt + " -n -F muttrc -f inbox";
        ASSERT_EQ(
            tmux({"new-session", "-d", "-s", "mutt", "-x", "100", "-y", "30", command}).exit_code,
            0);
        ASSERT_TRUE(wait_for("NeoMutt")) << screen();
    }

    RunResult tmux(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"-u", "-f", "/dev/null", "-L", socket_};
        all.insert(all.end(), args.begin(), args.end());
        RunOptions options;
        options.env["LANG"] = "C.UTF-8";
        options.env["TMUX"] = std::nullopt;
        return zortest::run(kTmux, all, options);
    }
    std::string screen() { return tmux({"capture-pane", "-p", "-t", "mutt"}).out; }
    // Waits (at most 10 seconds) until the screen shows text (UTF-8).
    bool wait_for(const std::string& text) {
        for (int i = 0; i < 200; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            platform::clock().sleep_ms(50);
        }
        return false;
    }
    void type(const std::string& sjis) { tmux({"send-keys", "-t", "mutt", "-l", utf8(sjis)}); }
    void key(const std::string& name) { tmux({"send-keys", "-t", "mutt", name}); }

    TempDir dir_;
    std::string socket_;
};

TEST_F(NeomuttQuery, AJapaneseNameCompletesToItsAddress) {
    key("m");
    ASSERT_TRUE(wait_for("To:")) << screen();
    type("太郎");
    key("C-t");
    EXPECT_TRUE(wait_for(utf8("To: 山田 太郎 <taro@example.jp>"))) << screen();
    // By the reading, half-width: the same entry.
    key("C-u");
    type("ﾀﾛｳ");
    key("C-t");
    EXPECT_TRUE(wait_for(utf8("To: 山田 太郎 <taro@example.jp>"))) << screen();
    key("C-g");
}

TEST_F(NeomuttQuery, AQueryOfSeveralListsEveryAddress) {
    key("Q");
    ASSERT_TRUE(wait_for("Query:")) << screen();
    type("山田");
    key("Enter");
    ASSERT_TRUE(wait_for("hanako@work.example.com")) << screen();
    const std::string shown = screen();
    EXPECT_NE(shown.find("taro@example.jp"), std::string::npos) << shown;
    EXPECT_NE(shown.find("hanako@example.jp"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("aoki@example.jp"), std::string::npos) << shown;
    EXPECT_NE(shown.find(utf8("山田 花子")), std::string::npos) << shown;
}

// alot's shellcommand address book, its class run as alot runs it, with the expression of
// alot's manual.
TEST(ShellClients, AlotReadsTheTsvForm) {
    if (!zortest::file_exists(kPython) || !zortest::file_exists(kAlot)) {
        GTEST_SKIP() << "alot is not installed";
    }
    TempDir dir;
    make_book(dir);
    const std::string script =
        "import sys\n"
        "from alot.addressbook.external import ExternalAddressbook\n"
        "book = ExternalAddressbook(sys.argv[1] + ' --format tsv --query',\n"
        "    r'^(?P<email>[^@]+@[^\\t]+)\\t+(?P<name>[^\\t]+)')\n"
        "for name, email in book.lookup(sys.argv[2]):\n"
        "    print(name + '|' + email)\n";
    RunOptions options;
    options.cwd = dir.path();
    options.env["PYTHONPATH"] = "/usr/share/alot";
    options.env["LANG"] = "C.UTF-8";
    options.env["ZOR_CONSOLE"] = std::nullopt;
    RunResult r = zortest::run(
        kPython, {"-c", script, zortest::built_program("zorbat"), utf8("やまだ")}, options);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, utf8("山田 太郎|taro@example.jp\n"));
    r = zortest::run(kPython, {"-c", script, zortest::built_program("zorbat"), utf8("花子")},
                     options);
    EXPECT_EQ(r.out, utf8("山田 花子|hanako@example.jp\n山田 花子|hanako@work.example.com\n"));
    r = zortest::run(kPython, {"-c", script, zortest::built_program("zorbat"), "nobody"}, options);
    EXPECT_EQ(r.exit_code, 0) << "no completion is no error for alot: " << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(ShellClients, JqReadsTheJson) {
    if (!zortest::file_exists(kJq)) GTEST_SKIP() << "jq is not installed";
    TempDir dir;
    make_book(dir);
    const RunResult json = zorbat(dir, {"--query", "山田", "--format", "json"});
    ASSERT_EQ(json.exit_code, 0) << json.err;
    RunOptions options;
    options.input = json.out;
    RunResult r = zortest::run(
        kJq, {"-r", ".name + \"|\" + (.email | join(\",\")) + \"|\" + .reading"}, options);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, utf8("山田 花子|hanako@example.jp,hanako@work.example.com|\n"
                          "山田 太郎|taro@example.jp|やまだ たろう\n"));
    // Every property of the card is there, the e-mail addresses among them.
    r = zortest::run(kJq,
                     {"-r", "select(.name == \"" + utf8("山田 太郎") +
                                "\") | .card[] | select(.name == \"EMAIL\") | .value"},
                     options);
    EXPECT_EQ(r.out, "taro@example.jp\n");
}

}  // namespace
