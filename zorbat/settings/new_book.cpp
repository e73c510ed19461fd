#include "zorbat/settings/new_book.h"

#include <string>

#include "book/environment_block.h"
#include "cards/card_store.h"
#include "db/engine.h"
#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/os/text_file.h"
#include "platform/os/user_directories.h"
#include "zorbat/base/messages.h"
#include "zorbat/settings/environment_file.h"

namespace zorbat {

using namespace zor;

namespace {

// The settings text of a new book (the keys of the sample zorlan.cfg), before and after
// the data directory.  Lines end in CR LF, as the settings text is written on DOS.
constexpr const char* kNewSettingsBefore =
    "!\n"
    "! 住所録環境ファイルカスタム (zorbat -w で ZORLAN.SYS にします)\n"
    "! 書式: キー<TAB>説明<TAB>値<TAB>   値を空にするときは NULL と書きます。\n"
    "!\n"
    "editor\tメモ編集に使うエディタ\tvi\t\n"
    "dbms\tデータベースのディレクトリ\t";
constexpr const char* kNewSettingsAfter =
    "\t\n"
    "temp\t作業ファイルのディレクトリ\tNULL\t\n"
    "sever\tスクリーンセーバー\tNULL\t\n"
    "time\tスクリーンセーバーまでの秒数\t300\t\n"
    "select\t起動時の表示 (0:全件 1:常用)\t0\t\n"
    "inmode\t入力モード (0:書替 1:上書)\t1\t\n"
    "auto\tＦＥＰ制御 (0:手動 1:自動)\t0\t\n";

// Makes the directory and every missing one above it; false when one cannot be made.
bool make_directories(const std::string& path) {
    platform::FileSystem& fs = platform::file_system();
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (!fs.directory_exists(part) && fs.make_directory(part) != 0) return false;
    }
    return true;
}

bool copy_file(const std::string& from, const std::string& to) {
    platform::FileSystem& fs = platform::file_system();
    int in = fs.open(from, platform::OpenMode::read);
    if (in < 0) return false;
    std::string bytes(static_cast<std::size_t>(fs.length(in) > 0 ? fs.length(in) : 0), '\0');
    const bool read =
        fs.read_at(in, 0, bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size());
    fs.close(in);
    int out = fs.open(to, platform::OpenMode::replace);
    if (out < 0) return false;
    const bool written = read && fs.write_at(out, 0, bytes.data(), bytes.size()) ==
                                     static_cast<std::int64_t>(bytes.size());
    fs.close(out);
    return written;
}

// What the install put beside <prefix>/bin/: <prefix>/share/zorlan/ + folder.
std::string installed(const char* folder) {
    const std::string bin(platform::dos_name::directory_prefix(platform::environment().own_path()));
    return bin + "../share/zorlan/" + folder;
}

// A copy of an installed file, unless the user has one of the name already.
void copy_sample(const std::string& sample, const std::string& to) {
    platform::FileSystem& fs = platform::file_system();
    if (!fs.file_exists(to) && fs.file_exists(sample)) copy_file(sample, to);
}

}  // namespace

int make_new_book() {
    const std::string settings = platform::user_settings_directory();
    const std::string data = platform::user_data_directory();
    if (settings.empty() || data.empty()) {
        platform::err_printf("%s", kMsgNewBookNoHome);
        return -1;
    }
    // zorlan keeps the data directory with "ADDRESS" and "ZORNOTE" after it in names of the
    // dbms field's width: a longer one makes a book that zorlan refuses to open.
    const std::size_t longest_base = std::string_view("ZORNOTE").size();
    if (data.size() + longest_base >= static_cast<std::size_t>(environment_block::kDbms.width)) {
        platform::err_printf(kMsgNewBookDataTooLong, data.c_str());
        return -1;
    }
    platform::FileSystem& fs = platform::file_system();
    for (const std::string& existing : {settings + "zorlan.cfg", settings + "ZORLAN.SYS",
                                        data + "ADDRESS.KEY", data + "ADDRESS.REC"}) {
        if (!fs.file_exists(existing)) continue;
        platform::err_printf(kMsgNewBookExists, existing.c_str());
        return -1;
    }
    if (!make_directories(settings) || !make_directories(data)) {
        platform::err_printf(kMsgNewBookDirectory, settings.c_str(), data.c_str());
        return -1;
    }

    const std::string text = kNewSettingsBefore + data + kNewSettingsAfter;
    platform::TextWriter writer;
    if (!writer.open(settings + "zorlan.cfg", platform::TextWriter::Mode::replace,
                     platform::TextWriter::LineEnd::crlf) ||
        !writer.write(text) || !writer.close()) {
        platform::err_printf(kMsgNewBookWrite, (settings + "zorlan.cfg").c_str());
        return -1;
    }
    if (convert_settings_file(settings + "zorlan.cfg", settings + "ZORLAN.SYS") != 0) return -1;

    for (const char* base : {"ADDRESS", "ZORNOTE"}) {
        const std::string name = data + base;
        if (db_open(platform::file_system(), name.c_str(), true) < 0) {
            platform::err_printf(kMsgDatabaseOpen, name.c_str(), -1);
            return -1;
        }
        db_close(name.c_str());
    }
    // The card store beside the databases: an empty vdir collection for zorbat --sync.
    zor::CardStore cards(zor::CardStore::of_book(data));
    if (cards.open(true) != 0 || cards.save() != 0) {
        platform::err_printf(kMsgSyncCardStore, cards.place().directory.c_str(),
                             cards.place().state.c_str());
        return -1;
    }
    // The output template of 出力, and a macro for Macr and zorbat -m: the phone list.
    copy_sample(installed("samples/ADDRESS.DEF"), settings + "ADDRESS.DEF");
    copy_sample(installed("macros/phone.mac"), settings + "ZORLAN.MAC");
    platform::out_printf(kMsgNewBookMade, settings.c_str(), data.c_str());
    return 0;
}

}  // namespace zorbat
