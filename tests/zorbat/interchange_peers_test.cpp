// The interchange against other address books: the export of the demo book read by
// python3-vobject, listed by khard and imported by abook with every field in place; the
// CSV export read by Python's csv module; and cards that abook and khard wrote imported
// with every field that has a place in the entry.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/zorbat/interchange_fixture.h"

namespace {

using interchangetest::in;
using interchangetest::records_of;
using interchangetest::u8s;
using interchangetest::zorbat;
using zortest::Fields;
using zortest::RunOptions;
using zortest::RunResult;
using zortest::TempDir;

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kKhard = "/usr/bin/khard";
constexpr const char* kAbook = "/usr/bin/abook";

bool installed(const char* program) {
    return zortest::file_exists(program);
}

bool has_vobject() {
    return installed(kPython) && zortest::run(kPython, {"-c", "import vobject"}).exit_code == 0;
}

// A field of a record in UTF-8, without its padding.
std::string field(const std::string& record, std::size_t offset, std::size_t width) {
    std::string value = record.substr(offset, width);
    value.erase(value.find_last_not_of(' ') + 1);
    return zortest::utf8(value);
}

struct Entry {
    std::string name, tel, fax, no, adr1, adr2, etc1, etc2;
};

Entry entry_of(const std::string& r) {
    return {field(r, 0, 24),  field(r, 24, 16),  field(r, 40, 16),  field(r, 56, 16),
            field(r, 72, 60), field(r, 132, 60), field(r, 192, 60), field(r, 252, 60)};
}

// How khard is run on the address book of the cards in dir/cards (a settings file of its own
// in dir/config).
RunOptions khard_book(const TempDir& dir, const std::string& name) {
    zortest::make_directory(dir.file("config"));
    zortest::make_directory(dir.file("config/khard"));
    zortest::write_file(dir.file("config/khard/khard.conf"),
                        "[addressbooks]\n[[" + name + "]]\npath = " + dir.file("cards") +
                            "\n[general]\neditor = true\nmerge_editor = true\n");
    RunOptions options;
    options.env["XDG_CONFIG_HOME"] = dir.file("config");
    options.env["LANG"] = "C.UTF-8";
    return options;
}

// The demo book as zorbat -c makes it, and its entries that a run without password sees.
std::vector<Entry> make_demo_book(const TempDir& dir) {
    zortest::write_file(dir.file("address.csv"),
                        zortest::read_file(std::string(ZOR_SOURCE_DIR) + "/demo/address.csv"));
    EXPECT_EQ(zorbat(dir, {"-c", "address.csv"}).exit_code, 0);
    std::vector<Entry> open;
    for (const std::string& r : records_of(dir)) {
        if (r[383] == ' ') open.push_back(entry_of(r));
    }
    EXPECT_GT(open.size(), 10u);
    return open;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t s = 0; s < text.size();) {
        const std::size_t e = text.find('\n', s);
        lines.push_back(text.substr(s, e == std::string::npos ? std::string::npos : e - s));
        s = e == std::string::npos ? text.size() : e + 1;
    }
    return lines;
}

// The note as the export writes it: the remark lines, the second after a line break.
std::string note_of(const Entry& e) {
    return e.etc2.empty() ? e.etc1 : e.etc1 + "\n" + e.etc2;
}

const char kReadCards[] = R"(
import sys, vobject
for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):
    tels = card.contents.get('tel', [])
    voice = [t.value for t in tels if 'TYPE' not in t.params]
    fax = [t.value for t in tels if t.params.get('TYPE') == ['fax']]
    adr = card.adr.value if 'adr' in card.contents else None
    note = card.note.value if 'note' in card.contents else ''
    print('\x1f'.join([card.version.value, card.fn.value, card.n.value.family, ''.join(voice),
                       ''.join(fax), adr.code if adr else '', adr.street if adr else '',
                       adr.extended if adr else '', note.replace('\n', '\x1e')]))
)";

TEST(InterchangePeers, TheDemoBookExportIsReadByVobject) {
    if (!has_vobject()) GTEST_SKIP() << "python3-vobject is not installed";
    TempDir dir;
    const std::vector<Entry> open = make_demo_book(dir);
    ASSERT_EQ(zorbat(dir, {"--export", "vcard", "book.vcf"}).exit_code, 0);
    zortest::write_file(dir.file("read.py"), kReadCards);
    RunResult read = zortest::run(kPython, {dir.file("read.py"), dir.file("book.vcf")});
    ASSERT_EQ(read.exit_code, 0) << read.err;
    std::string expected;
    for (const Entry& e : open) {
        std::string note = note_of(e);
        for (char& c : note)
            if (c == '\n') c = '\x1e';
        for (const std::string& part :
             {std::string("4.0"), e.name, e.name, e.tel, e.fax, e.no, e.adr1, e.adr2, note}) {
            expected += part + '\x1f';
        }
        expected.back() = '\n';
    }
    EXPECT_EQ(read.out, expected);
}

TEST(InterchangePeers, TheDemoBookExportIsListedByKhard) {
    if (!installed(kKhard)) GTEST_SKIP() << "khard is not installed";
    TempDir dir;
    const std::vector<Entry> open = make_demo_book(dir);
    RunResult exported = zorbat(dir, {"--export", "vcard"});
    ASSERT_EQ(exported.exit_code, 0);
    // khard reads a directory of cards, one a file, as vdirsyncer keeps them.
    zortest::make_directory(dir.file("cards"));
    int n = 0;
    const std::string& all = exported.out;
    for (std::size_t at = all.find("BEGIN:VCARD"); at != std::string::npos;) {
        const std::size_t next = all.find("BEGIN:VCARD", at + 1);
        zortest::write_file(dir.file("cards/" + std::to_string(++n) + ".vcf"),
                            all.substr(at, next == std::string::npos ? next : next - at));
        at = next;
    }
    const RunOptions options = khard_book(dir, "demo");
    RunResult phones = zortest::run(kKhard, {"phone", "--parsable"}, options);
    ASSERT_EQ(phones.exit_code, 0) << phones.err;
    EXPECT_EQ(phones.err, "");
    std::set<std::string> expected, got;
    for (const Entry& e : open) {
        if (!e.tel.empty()) expected.insert(e.tel + "\t" + e.name + "\tvoice");
        if (!e.fax.empty()) expected.insert(e.fax + "\t" + e.name + "\tfax");
    }
    for (const std::string& line : lines_of(phones.out))
        got.insert(line);
    EXPECT_EQ(got, expected);
    RunResult names = zortest::run(kKhard, {"list", "--parsable"}, options);
    ASSERT_EQ(names.exit_code, 0) << names.err;
    EXPECT_EQ(lines_of(names.out).size(), open.size());
    for (const Entry& e : open)
        EXPECT_NE(names.out.find("\t" + e.name + "\tdemo"), std::string::npos) << e.name;
}

// The sections of an abook file: [n] and its key=value lines.
std::vector<std::map<std::string, std::string>> abook_entries(const std::string& text) {
    std::vector<std::map<std::string, std::string>> entries;
    bool in_entry = false;
    for (const std::string& line : lines_of(text)) {
        if (line.starts_with("[")) {
            in_entry = line != "[format]";
            if (in_entry) entries.emplace_back();
            continue;
        }
        const std::size_t eq = line.find('=');
        if (in_entry && eq != std::string::npos) {
            entries.back()[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return entries;
}

// abook keeps a card's values as they are written: vCard's escapes undone here.
std::string unescaped(const std::string& v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            const char c = v[++i];
            out += c == 'n' ? '\n' : c;
        } else {
            out += v[i];
        }
    }
    return out;
}

TEST(InterchangePeers, TheDemoBookExportIsImportedByAbook) {
    if (!installed(kAbook)) GTEST_SKIP() << "abook is not installed";
    TempDir dir;
    const std::vector<Entry> open = make_demo_book(dir);
    ASSERT_EQ(zorbat(dir, {"--export", "vcard", "book.vcf"}).exit_code, 0);
    RunResult converted =
        zortest::run(kAbook, {"--convert", "--informat", "vcard", "--infile", dir.file("book.vcf"),
                              "--outformat", "abook", "--outfile", dir.file("book.abook")});
    ASSERT_EQ(converted.exit_code, 0) << converted.err;
    const auto entries = abook_entries(zortest::read_file(dir.file("book.abook")));
    ASSERT_EQ(entries.size(), open.size());
    for (std::size_t i = 0; i < open.size(); ++i) {
        const Entry& e = open[i];
        auto value = [&](const char* key) {
            auto found = entries[i].find(key);
            return found == entries[i].end() ? std::string() : unescaped(found->second);
        };
        EXPECT_EQ(value("name"), e.name);
        EXPECT_EQ(value("phone"), e.tel) << e.name;
        EXPECT_EQ(value("fax"), e.fax) << e.name;
        EXPECT_EQ(value("zip"), e.adr1.empty() && e.adr2.empty() ? "" : e.no) << e.name;
        EXPECT_EQ(value("address"), e.adr1) << e.name;
        EXPECT_EQ(value("address2"), e.adr2) << e.name;
        EXPECT_EQ(value("notes"), note_of(e)) << e.name;
    }
}

TEST(InterchangePeers, TheCsvExportOpensInPythonsCsvModule) {
    if (!installed(kPython)) GTEST_SKIP() << "python3 is not installed";
    TempDir dir;
    const std::vector<Entry> open = make_demo_book(dir);
    ASSERT_EQ(zorbat(dir, {"--export", "csv", "book.csv"}).exit_code, 0);
    zortest::write_file(dir.file("read.py"), R"(
import csv, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    for row in csv.DictReader(f, strict=True):
        print('\x1f'.join(row[k] for k in ('NAME', 'TEL', 'FAX', 'NO', 'ADR1', 'ADR2', 'ETC1',
                                            'ETC2', 'FLAG', 'MARK')))
)");
    RunResult read = zortest::run(kPython, {dir.file("read.py"), dir.file("book.csv")});
    ASSERT_EQ(read.exit_code, 0) << read.err;
    std::string expected;
    for (const Entry& e : open) {
        for (const std::string* part :
             {&e.name, &e.tel, &e.fax, &e.no, &e.adr1, &e.adr2, &e.etc1, &e.etc2}) {
            expected += *part + '\x1f';
        }
        expected += "\x1f\n";  // no group code, no mark
    }
    EXPECT_EQ(read.out, expected);
}

TEST(InterchangePeers, CardsThatAbookWroteComeInWithEveryFieldInPlace) {
    if (!installed(kAbook)) GTEST_SKIP() << "abook is not installed";
    TempDir dir;
    zortest::write_file(
        dir.file("book.abook"),
        u8s(u8"# abook addressbook file\n\n[format]\nprogram=abook\nversion=0.6.1\n\n"
            u8"[0]\nname=山田 太郎\nemail=taro@example.com\naddress=千代田1-1\n"
            u8"address2=ビル2F\ncity=千代田区\nstate=東京都\nzip=100-0001\n"
            u8"country=日本\nphone=03-1234-5678\nworkphone=03-9999-0000\n"
            u8"fax=03-1234-5679\nmobile=090-1111-2222\nnotes=ピアノの先生\n\n"
            u8"[1]\nname=John Smith\naddress=1 Main St\ncity=Springfield\n"
            u8"state=IL\nzip=62701\ncountry=USA\nphone=555-1234\n"));
    RunResult made = zortest::run(
        kAbook, {"--convert", "--informat", "abook", "--infile", dir.file("book.abook"),
                 "--outformat", "vcard", "--outfile", dir.file("abook.vcf")});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    RunResult r = zorbat(dir, {"--import", "abook.vcf"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Fields john, taro;
    john.name = "John Smith";
    john.tel = "555-1234";
    john.no = "62701";
    john.adr1 = "1 Main St";
    john.adr2 = "Springfield, IL, USA";
    taro.name = "山田 太郎";
    taro.tel = "03-1234-5678";  // the home number; abook's work and mobile numbers have no field
    taro.fax = "03-1234-5679";
    taro.no = "100-0001";
    taro.adr1 = "東京都千代田区千代田1-1";
    taro.adr2 = "ビル2F";
    taro.etc1 = "ピアノの先生";
    EXPECT_EQ(records_of(dir), (std::vector<std::string>{zortest::address_record(john),
                                                         zortest::address_record(taro)}));
}

TEST(InterchangePeers, ACardMadeWithKhardsOwnTemplateComesInWithEveryFieldInPlace) {
    if (!installed(kKhard)) GTEST_SKIP() << "khard is not installed";
    TempDir dir;
    zortest::make_directory(dir.file("cards"));
    const RunOptions options = khard_book(dir, "book");
    RunResult tmpl = zortest::run(kKhard, {"template"}, options);
    ASSERT_EQ(tmpl.exit_code, 0) << tmpl.err;
    // The template filled in, section by section.
    std::string filled, section;
    for (const std::string& line : lines_of(tmpl.out)) {
        std::string out = line;
        if (!line.empty() && line[0] != ' ' && line[0] != '#' &&
            line.find(':') != std::string::npos)
            section = line.substr(0, line.find(':'));
        auto is = [&](const char* key) {
            return line.find_first_not_of(' ') != std::string::npos &&
                   line.substr(line.find_first_not_of(' ')).starts_with(key);
        };
        if (is("Formatted name :")) out = u8s(u8"Formatted name : 佐藤 花子");
        if (is("First name :")) out = u8s(u8"First name : 花子");
        if (is("Last name  :")) out = u8s(u8"Last name  : 佐藤");
        if (section.starts_with("Phone") && is("cell :")) out = "    fax : 03-5555-0002";
        if (section.starts_with("Phone") && is("home :")) out = "    home : 03-5555-0001";
        if (section.starts_with("Address") && is("Extended :"))
            out = u8s(u8"        Extended : ハイツ201");
        if (section.starts_with("Address") && is("Street   :"))
            out = u8s(u8"        Street   : 本町3-4");
        if (section.starts_with("Address") && is("Code     :")) out = "        Code     : 530-0001";
        if (section.starts_with("Address") && is("City     :"))
            out = u8s(u8"        City     : 大阪市北区");
        if (section.starts_with("Address") && is("Region   :"))
            out = u8s(u8"        Region   : 大阪府");
        if (section.starts_with("Address") && is("Country  :"))
            out = u8s(u8"        Country  : 日本");
        if (is("Note :")) out = u8s(u8"Note : 紹介は鈴木さん");
        filled += out + "\n";
    }
    zortest::write_file(dir.file("contact.yaml"), filled);
    RunResult made =
        zortest::run(kKhard, {"new", "-a", "book", "-i", dir.file("contact.yaml")}, options);
    ASSERT_EQ(made.exit_code, 0) << made.err;
    RunResult file = zortest::run(kKhard, {"filename"}, options);
    ASSERT_EQ(file.exit_code, 0) << file.err;
    const std::string card = lines_of(file.out).at(0);
    RunResult r = zorbat(dir, {"--import", card});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Fields hanako;
    hanako.name = "佐藤 花子";
    hanako.tel = "03-5555-0001";
    hanako.fax = "03-5555-0002";
    hanako.no = "530-0001";
    hanako.adr1 = "大阪府大阪市北区本町3-4";
    hanako.adr2 = "ハイツ201";
    hanako.etc1 = "紹介は鈴木さん";
    EXPECT_EQ(records_of(dir), std::vector<std::string>{zortest::address_record(hanako)});
}

}  // namespace
