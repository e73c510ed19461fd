// The peers of the sync tests: a CardDAV server (Radicale) on the loopback address, on a
// free port, with its own settings and storage folder, started by the constructor and
// stopped, whatever happens, by the destructor; and vdirsyncer pairing a vdir with one of
// its address books, with a settings file and a status folder of its own.
#pragma once

#include <memory>
#include <string>

#include "tests/support/support.h"

namespace zortest {

inline constexpr const char* kRadicale = "/usr/bin/radicale";
inline constexpr const char* kVdirsyncer = "/usr/bin/vdirsyncer";
inline constexpr const char* kKhard = "/usr/bin/khard";

class CardServer {
  public:
    // dir: a folder of the test's own (made when missing) for the settings and the storage.
    explicit CardServer(const std::string& dir);
    ~CardServer();
    CardServer(const CardServer&) = delete;
    CardServer& operator=(const CardServer&) = delete;

    // Whether it answers; the test skips or fails when not.
    bool running() const { return port_ != 0; }
    // An address book of the user on the server (made in the storage folder), by its URL.
    std::string address_book(const std::string& user, const std::string& name);

  private:
    std::string dir_;
    int port_ = 0;
    std::unique_ptr<Background> server_;
};

// vdirsyncer with the vdir on one side and a CardDAV address book on the other.
class VdirPair {
  public:
    // dir: a folder of its own for the settings and the status (made when missing).
    VdirPair(const std::string& dir, const std::string& vdir, const std::string& url);
    // vdirsyncer discover, then vdirsyncer sync.
    RunResult sync();

  private:
    RunResult vdirsyncer(const std::vector<std::string>& args);
    std::string dir_;
    bool discovered_ = false;
};

// How khard reads and changes the vdir (settings of its own in dir).
RunOptions khard_on(const std::string& dir, const std::string& vdir);

}  // namespace zortest
