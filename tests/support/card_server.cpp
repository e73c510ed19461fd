#include "tests/support/card_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>

namespace zortest {

namespace {

// A port that nothing listens on now: the one the kernel gives a socket bound to port 0.
int free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t size = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0) {
        port = ntohs(a.sin_port);
    }
    ::close(fd);
    return port;
}

bool answers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

void pause_ms(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000};
    ::nanosleep(&t, nullptr);
}

}  // namespace

CardServer::CardServer(const std::string& dir) : dir_(dir) {
    make_directory(dir_);
    make_directory(dir_ + "/storage");
    if (!file_exists(kRadicale)) return;
    // A port another program takes between the look and Radicale's start: try another.
    for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
        const int port = free_port();
        if (port == 0) continue;
        write_file(dir_ + "/radicale.conf",
                   "[server]\nhosts = 127.0.0.1:" + std::to_string(port) +
                       "\n[auth]\ntype = none\n[storage]\nfilesystem_folder = " + dir_ +
                       "/storage\n[web]\ntype = none\n[logging]\nlevel = warning\n");
        server_ = std::make_unique<Background>(
            kRadicale, std::vector<std::string>{"--config", dir_ + "/radicale.conf"}, dir_);
        for (int wait = 0; wait < 200 && port_ == 0; ++wait) {
            if (answers(port))
                port_ = port;
            else
                pause_ms(50);
        }
        if (port_ == 0) server_.reset();  // killed and reaped
    }
}

CardServer::~CardServer() {
    server_.reset();
}

std::string CardServer::address_book(const std::string& user, const std::string& name) {
    const std::string folder = dir_ + "/storage/collection-root/" + user;
    make_directory(dir_ + "/storage/collection-root");
    make_directory(folder);
    make_directory(folder + "/" + name);
    write_file(folder + "/" + name + "/.Radicale.props", "{\"tag\": \"VADDRESSBOOK\"}");
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + user + "/" + name + "/";
}

VdirPair::VdirPair(const std::string& dir, const std::string& vdir, const std::string& url)
    : dir_(dir) {
    make_directory(dir_);
    make_directory(dir_ + "/status");
    write_file(dir_ + "/config",
               "[general]\nstatus_path = \"" + dir_ +
                   "/status/\"\n"
                   "[pair book]\na = \"local\"\nb = \"server\"\ncollections = null\n"
                   "[storage local]\ntype = \"filesystem\"\npath = \"" +
                   vdir +
                   "\"\nfileext = \".vcf\"\n"
                   "[storage server]\ntype = \"carddav\"\nurl = \"" +
                   url + "\"\nusername = \"zorlan\"\npassword = \"zorlan\"\n");
}

RunResult VdirPair::vdirsyncer(const std::vector<std::string>& args) {
    RunOptions options;
    options.env["HOME"] = dir_;
    options.env["LANG"] = "C.UTF-8";
    options.env["LC_ALL"] = "C.UTF-8";
    options.timeout_seconds = 120;
    std::vector<std::string> words = {"-c", dir_ + "/config"};
    words.insert(words.end(), args.begin(), args.end());
    return run(kVdirsyncer, words, options);
}

RunResult VdirPair::sync() {
    if (!discovered_) {
        RunResult d = vdirsyncer({"discover", "book"});
        if (d.exit_code != 0) return d;
        discovered_ = true;
    }
    return vdirsyncer({"sync"});
}

RunOptions khard_on(const std::string& dir, const std::string& vdir) {
    make_directory(dir);
    make_directory(dir + "/khard");
    write_file(dir + "/khard/khard.conf", "[addressbooks]\n[[third]]\npath = " + vdir +
                                              "\n[general]\neditor = true\nmerge_editor = true\n"
                                              "[vcard]\npreferred_version = 3.0\n");
    RunOptions options;
    options.env["XDG_CONFIG_HOME"] = dir;
    options.env["LANG"] = "C.UTF-8";
    options.env["LC_ALL"] = "C.UTF-8";
    return options;
}

}  // namespace zortest
