#include "tests/zorlan/tmux_zorlan.h"

#include "db/block.h"
#include "db/engine.h"
#include "platform/os/clock.h"
#include "tests/zorlan/zorlan_fixture.h"

namespace zortest {

// The temporary directory's name is unique, so the server's socket is too.
TmuxZorlan::TmuxZorlan()
    : socket_("zorlan-e2e-" + dir_.path().substr(dir_.path().rfind('/') + 1)) {}

TmuxZorlan::~TmuxZorlan() {
    tmux({"kill-server"});
}

RunResult TmuxZorlan::tmux(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"-u", "-L", socket_};
    all.insert(all.end(), args.begin(), args.end());
    RunOptions options;
    options.env["LANG"] = "C.UTF-8";
    options.env["TMUX"] = std::nullopt;
    return run("/usr/bin/tmux", all, options);
}

std::string TmuxZorlan::screen() {
    return tmux({"capture-pane", "-p", "-t", "zorlan"}).out;
}

std::string TmuxZorlan::joined_screen() {
    return tmux({"capture-pane", "-p", "-J", "-t", "zorlan"}).out;
}

bool TmuxZorlan::shows(const std::string& text) {
    return screen().find(utf8(text)) != std::string::npos;
}

bool TmuxZorlan::wait_for(const std::string& text, bool shown) {
    for (int i = 0; i < 200; ++i) {
        if (shows(text) == shown) return true;
        platform::clock().sleep_ms(50);
    }
    return false;
}

void TmuxZorlan::make_book(const std::vector<std::string>& names) {
    std::string base = dir_.path() + "/ADDRESS";
    ASSERT_GE(zor::db_open(platform::file_system(), base.c_str(), true), 0);
    for (const std::string& n : names) {
        std::string record = record_of({n, "03-1234"});
        std::string key = record.substr(0, 24);
        ASSERT_GE(zor::db_store(base.c_str(), key.data(), record.data(), 384), 0);
    }
    zor::db_close(base.c_str());
    EnvironmentBlock block;
    block.string(env_at::dbms, dir_.path() + "/");
    write_file(dir_.file("ZORLAN.SYS"), block.bytes);
}

void TmuxZorlan::make_book_with_a_group() {
    make_book({"公開太郎"});
    std::string base = dir_.path() + "/ADDRESS";
    ASSERT_GE(zor::db_open(platform::file_system(), base.c_str(), true), 0);
    Entry secret{"秘密花子", "06-9999"};
    secret.group = 'G';
    std::string record = record_of(secret);
    std::string key = record.substr(0, 24);
    ASSERT_GE(zor::db_store(base.c_str(), key.data(), record.data(), 384), 0);
    zor::db_close(base.c_str());
    std::string table = password_table_bytes({{'G', "himitsu"}});
    int handle = zor::open_file(platform::file_system(), (base + ".REC").c_str());
    ASSERT_GE(handle, 0);
    ASSERT_EQ(zor::write_block(platform::file_system(), handle, 1, table.data(), 384), 384);
    zor::close_file(platform::file_system(), handle);
}

std::string TmuxZorlan::zorlan_pid() {
    std::string shell = tmux({"display-message", "-p", "-t", "zorlan", "#{pane_pid}"}).out;
    shell = shell.substr(0, shell.find('\n'));
    std::string children = read_file("/proc/" + shell + "/task/" + shell + "/children");
    return children.substr(0, children.find(' '));
}

void TmuxZorlan::start(const std::string& arguments, const std::string& variables,
                       const std::string& program) {
    Launch launch;
    launch.arguments = arguments;
    launch.variables = variables;
    launch.program = program;
    start(launch);
}

void TmuxZorlan::start(const Launch& launch) {
    const std::string command =
        "cd '" + dir_.path() +
        "' && { ulimit -c unlimited 2>/dev/null; ulimit -c > core-limit; } && stty -g > "
        "before && LANG=C.UTF-8 " +
        launch.variables + " " + launch.prefix + " '" +
        (launch.program.empty() ? built_program("zorlan") : launch.program) + "' " +
        launch.arguments + " " + launch.redirect +
        "; code=$?; stty -g > after; echo \"exit=$code\" > '" + dir_.file("exit") +
        "'; exec sleep 600";  // the pane stays to be read
    // A server that was just told to end may still answer for a moment.
    int code = -1;
    for (int attempt = 0; attempt < 40 && code != 0; ++attempt) {
        if (attempt > 0) platform::clock().sleep_ms(50);
        code = tmux({"new-session", "-d", "-s", "zorlan", "-x", std::to_string(launch.columns),
                     "-y", std::to_string(launch.rows), command})
                   .exit_code;
    }
    ASSERT_EQ(code, 0);
}

std::string TmuxZorlan::exit_line() {
    for (int i = 0; i < 200 && !file_exists(dir_.file("exit")); ++i)
        platform::clock().sleep_ms(50);
    return read_file(dir_.file("exit"));
}

void TmuxZorlan::keys(const std::vector<std::string>& names) {
    std::vector<std::string> args = {"send-keys", "-t", "zorlan"};
    args.insert(args.end(), names.begin(), names.end());
    tmux(args);
}

}  // namespace zortest
