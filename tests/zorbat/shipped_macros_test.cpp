// The macros that ship, run by the built zorbat over the demo book, their output checked
// against the test's own reading of the demo CSV and, for vCard, by python3-vobject and
// khard.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "db/engine.h"
#include "platform/os/file_system.h"
#include "tests/support/book_bytes.h"
#include "tests/support/book_reader.h"
#include "tests/support/memo_samples.h"
#include "tests/support/support.h"

namespace {

using zortest::Fields;
using zortest::RunOptions;
using zortest::sjis_run_in;
using zortest::TempDir;

// Absolute paths, because installed() looks for the file itself and does not search PATH.
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kKhard = "/usr/bin/khard";
constexpr const char* kIconv = "/usr/bin/iconv";

// Macros are read from the build directory, whereas the demo book and the make-macro script come
// from the source directory.
std::string macro(const std::string& name) {
    return zortest::read_file(std::string(ZOR_BINARY_DIR) + "/macros/" + name);
}

// The demo CSV: every field quoted, one entry a line.
struct Row {
    // The line as the CSV has it, without its line end, so that make_book can feed it to zorbat
    // unchanged; f holds the same entry split up, for working out what is expected.
    std::string line;
    Fields f;
};
// Works on bytes, which suits Shift-JIS: neither a quote nor a line feed can be the second byte of
// a character. A last line without a line feed is read too, since substr stops at the end of the
// text.
std::vector<Row> demo_rows() {
    std::vector<Row> rows;
    const std::string text = zortest::read_file(std::string(ZOR_SOURCE_DIR) + "/demo/address.csv");
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> v;
        // Takes the quotes in pairs, so a field must not contain one. In "A","","C" the pairs are
        // at 0 and 2, 4 and 5, 7 and 9, which gives A, an empty field and C.
        for (std::size_t q = line.find('"'); q != std::string::npos;) {
            std::size_t close = line.find('"', q + 1);
            v.push_back(line.substr(q + 1, close - q - 1));
            q = line.find('"', close + 1);
        }
        // Guarantees that v[0] to v[8] exist even if a line has fewer fields. An empty ninth field
        // becomes the blank that stands for no group.
        v.resize(9);
        rows.push_back(
            {line, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8].empty() ? ' ' : v[8][0]}});
    }
    return rows;
}

// In the book's key order: the 24-byte blank-padded names as unsigned bytes.
std::vector<Row> in_key_order(std::vector<Row> rows) {
    auto key = [](const Row& r) {
        // The name may have at most 24 bytes: with a longer one the unsigned subtraction wraps
        // round and the string constructor throws.
        std::string k = r.f.name + std::string(24 - r.f.name.size(), ' ');
        return std::vector<unsigned char>(k.begin(), k.end());
    };
    // std::sort does not keep the order of equal elements, so the result is settled only while no
    // two names are the same.
    std::sort(rows.begin(), rows.end(),
              [&](const Row& a, const Row& b) { return key(a) < key(b); });
    return rows;
}

// groups is a set of letters, not a name: "AB" drops the rows of group A and those of group B.
// Rows with the blank group stay, as no caller lists a blank.
std::vector<Row> without_group(const std::vector<Row>& rows, const std::string& groups) {
    std::vector<Row> kept;
    for (const Row& r : rows)
        if (groups.find(r.f.group) == std::string::npos) kept.push_back(r);
    return kept;
}

// A book in dir made by zorbat -c from these rows (and the demo's settings text).
void make_book(const TempDir& dir, const std::vector<Row>& rows) {
    // demo_rows took the line ends off; they are put back here as CR LF. The rows go in as given,
    // unsorted, so key order in a later export is the work of the book.
    std::string csv;
    for (const Row& r : rows)
        csv += r.line + "\r\n";
    zortest::write_file(dir.file("input.csv"), csv);
    zortest::write_file(dir.file("zorlan.cfg"),
                        zortest::read_file(std::string(ZOR_SOURCE_DIR) + "/demo/zorlan.cfg"));
    // A failed ASSERT leaves this helper but not the test that called it, which runs on and may
    // report further failures.
    ASSERT_EQ(zortest::run(zortest::built_program("zorbat"), {"-c", "input.csv"}, sjis_run_in(dir))
                  .exit_code,
              0);
}

// Runs the macro as ZORLAN.MAC of dir.
void run_macro(const TempDir& dir, const std::string& text) {
    // Replaces the macro of an earlier run in the same directory, but leaves that run's output
    // files in place.
    zortest::write_file(dir.file("ZORLAN.MAC"), text);
    const zortest::RunResult r =
        zortest::run(zortest::built_program("zorbat"), {"-m"}, sjis_run_in(dir));
    ASSERT_EQ(r.exit_code, 0);
    ASSERT_EQ(r.err, "");
}

// Slot 1 of the record file: the password table (16 blanks, then group code and the
// password blank-padded to 15 bytes, scrambled with the default constant 55h).
std::string password_table(char group, const std::string& password) {
    return zortest::password_table_bytes({{group, password}});
}

// Compares both the key file and the record file, so a difference in how entries are laid out
// counts as well as one in their contents.
void expect_same_book(const TempDir& a, const TempDir& b) {
    EXPECT_EQ(zortest::read_file(a.file("ADDRESS.KEY")), zortest::read_file(b.file("ADDRESS.KEY")));
    EXPECT_EQ(zortest::read_file(a.file("ADDRESS.REC")), zortest::read_file(b.file("ADDRESS.REC")));
}

// Field order is that of the demo CSV. The blank group is written as an empty field, and the line
// ends in a bare line feed, unlike the CR LF that make_book writes.
std::string csv_line(const Fields& f) {
    const std::string group = f.group == ' ' ? "" : std::string(1, f.group);
    return "\"" + f.name + "\",\"" + f.tel + "\",\"" + f.fax + "\",\"" + f.no + "\",\"" + f.adr1 +
           "\",\"" + f.adr2 + "\",\"" + f.etc1 + "\",\"" + f.etc2 + "\",\"" + group + "\"\n";
}

TEST(ShippedMacros, CsvRoundTripsTheBookByteForByte) {
    // Groups A and B have to stay out: the export runs without a password and would lose them, so
    // the second book could not equal the first. The count of 41 catches a change in the demo or a
    // misreading of it.
    const std::vector<Row> open = without_group(demo_rows(), "AB");
    ASSERT_EQ(open.size(), 41u);
    TempDir first, second;
    make_book(first, open);
    run_macro(first, macro("csv.mac"));
    std::string expected;
    for (const Row& r : in_key_order(open))
        expected += csv_line(r.f);
    const std::string exported = zortest::read_file(first.file("ADDRBOOK.CSV"));
    EXPECT_EQ(exported, expected);

    // The second book is built from nothing but the export and the same settings file, so equal
    // bytes mean the CSV carried everything the book holds.
    zortest::write_file(second.file("ADDRBOOK.CSV"), exported);
    zortest::write_file(second.file("zorlan.cfg"), zortest::read_file(first.file("zorlan.cfg")));
    ASSERT_EQ(
        zortest::run(zortest::built_program("zorbat"), {"-c", "ADDRBOOK.CSV"}, sjis_run_in(second))
            .exit_code,
        0);
    expect_same_book(first, second);
}

// One book holds groups A and B, the other was made without them. Equal exports show that the
// hidden entries leave no trace, not even an empty line.
TEST(ShippedMacros, CsvOfTheDemoBookLeavesOutWhatNoPasswordOpens) {
    TempDir whole, open;
    make_book(whole, demo_rows());
    make_book(open, without_group(demo_rows(), "AB"));
    run_macro(whole, macro("csv.mac"));
    run_macro(open, macro("csv.mac"));
    EXPECT_EQ(zortest::read_file(whole.file("ADDRBOOK.CSV")),
              zortest::read_file(open.file("ADDRBOOK.CSV")));
}

// With a group's password the export holds that group too, with its code, and a book that
// has the same password table reads it back to the same bytes.
TEST(ShippedMacros, CsvWithAPasswordKeepsTheGroup) {
    const std::vector<Row> rows = without_group(demo_rows(), "B");
    TempDir first, second;
    make_book(first, rows);
    std::string records = zortest::read_file(first.file("ADDRESS.REC"));
    // Overwrites the first 384 bytes, the slot of the password table. The new table must be just
    // as long, or the records behind it would shift.
    records.replace(0, 384, password_table('A', "alpha"));
    zortest::write_file(first.file("ADDRESS.REC"), records);
    run_macro(first, "%PASSWD(alpha)\n" + macro("csv.mac"));
    const std::string exported = zortest::read_file(first.file("ADDRBOOK.CSV"));
    // Makes sure that an entry of group A really came out, with its code as the last field.
    EXPECT_NE(exported.find("\",\"A\"\n"), std::string::npos);

    // The table has to be there before zorbat -c runs: the record files are compared whole,
    // including this slot.
    zortest::write_file(second.file("ADDRESS.REC"), password_table('A', "alpha"));
    zortest::write_file(second.file("ADDRBOOK.CSV"), exported);
    zortest::write_file(second.file("zorlan.cfg"), zortest::read_file(first.file("zorlan.cfg")));
    ASSERT_EQ(
        zortest::run(zortest::built_program("zorbat"), {"-c", "ADDRBOOK.CSV"}, sjis_run_in(second))
            .exit_code,
        0);
    expect_same_book(first, second);
}

TEST(ShippedMacros, LabelsAndPhoneList) {
    TempDir dir;
    make_book(dir, demo_rows());
    const std::vector<Row> open = in_key_order(without_group(demo_rows(), "AB"));
    // The expected heading puts 氏名 at column 32: 電話番号 fills 8 columns and a tab leads to 16, ＦＡＸ
    // ends at 22 and two tabs lead to 24 and 32.
    std::string labels, phones = "電話番号\tＦＡＸ\t\t氏名\n";
    for (const Row& r : open) {
        // A missing postal code or second address line is left out altogether, while the first
        // address line is written even when empty.
        if (!r.f.no.empty()) labels += "〒" + r.f.no + "\n";
        labels += r.f.adr1 + "\n";
        if (!r.f.adr2.empty()) labels += r.f.adr2 + "\n";
        labels += "　　" + r.f.name + "　様\n\n";
        // An entry without a telephone number gets its label but no line in the phone list, even
        // if it has a fax number.
        if (r.f.tel.empty()) continue;
        // Three tabs stand in for a missing fax. With 12-character numbers, tel and tab reach
        // column 16, fax and tab 32; without the fax, the tabs go to 16, 24 and 32, so the names
        // line up.
        phones += r.f.fax.empty() ? r.f.tel + "\t\t\t" + r.f.name + "\n"
                                  : r.f.tel + "\t" + r.f.fax + "\t" + r.f.name + "\n";
        // The columns line up at tab stops of 8 for numbers as long as the demo's.
        EXPECT_LT(r.f.tel.size(), 16u);
        EXPECT_LT(r.f.fax.size(), 16u);
    }
    run_macro(dir, macro("labels.mac"));
    EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.TXT")), labels);
    run_macro(dir, macro("phone.mac"));
    // The first output is still at the front: the second macro adds to ADDRESS.TXT rather than
    // replacing it.
    EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.TXT")), labels + phones);
}

bool installed(const char* program) {
    return zortest::file_exists(program);
}

// Lines of "name|voice|fax|postal code|address 2|address 1|note" as vobject reads the cards.
const char kReadCards[] = R"(
import sys, vobject
for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):
    tel = {t.params['TYPE'][0]: t.value for t in card.contents.get('tel', [])}
    adr = card.adr.value if 'adr' in card.contents else None
    print('|'.join([card.fn.value, card.n.value.family, tel.get('VOICE', ''), tel.get('FAX', ''),
                    adr.code if adr else '', adr.extended if adr else '', adr.street if adr else '',
                    card.note.value.replace('\n', '/') if 'note' in card.contents else '']))
)";

TEST(ShippedMacros, VcardsAreReadByVobjectAndListedByKhard) {
    if (!installed(kPython) || !installed(kIconv)) GTEST_SKIP() << "python3 or iconv missing";
    // Python may be there without the module, so the import itself is tried before anything is
    // built.
    const zortest::RunResult probe = zortest::run(kPython, {"-c", "import vobject"});
    if (probe.exit_code != 0) GTEST_SKIP() << "python3-vobject is not installed";
    TempDir dir;
    make_book(dir, demo_rows());
    run_macro(dir, macro("vcard.mac"));
    // The conversion the docs give.
    const zortest::RunResult converted =
        zortest::run(kIconv, {"-f", "CP932", "-t", "UTF-8", dir.file("ADDRBOOK.VCF")});
    ASSERT_EQ(converted.exit_code, 0);
    zortest::write_file(dir.file("contacts.vcf"), converted.out);

    const std::vector<Row> open = in_key_order(without_group(demo_rows(), "AB"));
    std::string expected;
    std::set<std::string> phones;
    for (const Row& r : open) {
        // The two remark lines form one note of two lines; the script prints its line break as a
        // slash, so that a card stays on one line of output.
        std::string note = r.f.etc1;
        if (!r.f.etc2.empty()) note += (note.empty() ? "" : "/") + r.f.etc2;
        // The name appears twice because the card gives the full name as family name too. The
        // postal code is expected only beside a first address line.
        expected += zortest::utf8(r.f.name + "|" + r.f.name + "|" + r.f.tel + "|" + r.f.fax + "|" +
                                  (r.f.adr1.empty() ? "" : r.f.no) + "|" + r.f.adr2 + "|" +
                                  r.f.adr1 + "|" + note + "\n");
        if (!r.f.tel.empty()) phones.insert(zortest::utf8(r.f.tel + "\t" + r.f.name + "\tVOICE"));
        if (!r.f.fax.empty()) phones.insert(zortest::utf8(r.f.fax + "\t" + r.f.name + "\tFAX"));
    }
    zortest::write_file(dir.file("read_cards.py"), kReadCards);
    const zortest::RunResult read =
        zortest::run(kPython, {dir.file("read_cards.py"), dir.file("contacts.vcf")});
    ASSERT_EQ(read.exit_code, 0) << read.err;
    EXPECT_EQ(read.out, expected);

    // The vobject checks have run by now, and a failure among them still counts despite the skip.
    if (!installed(kKhard)) GTEST_SKIP() << kKhard << " is not installed (Debian package khard)";
    // khard reads a directory of cards, one a file.
    zortest::make_directory(dir.file("cards"));
    int n = 0;
    const std::string& all = converted.out;
    // Cuts the text at each BEGIN:VCARD. The search resumes at at + 1, or it would find the same
    // card again; the last card has no successor and takes the rest. With cards at 0 and 120, the
    // pieces are 0 to 119 and 120 to the end.
    for (std::size_t at = all.find("BEGIN:VCARD"); at != std::string::npos;) {
        const std::size_t next = all.find("BEGIN:VCARD", at + 1);
        zortest::write_file(
            dir.file("cards/" + std::to_string(++n) + ".vcf"),
            all.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    // One card for each visible entry; a lost or extra card shows here before khard is asked.
    ASSERT_EQ(n, static_cast<int>(open.size()));
    zortest::make_directory(dir.file("config"));
    zortest::make_directory(dir.file("config/khard"));
    zortest::write_file(dir.file("config/khard/khard.conf"),
                        "[addressbooks]\n[[demo]]\npath = " + dir.file("cards") +
                            "\n[general]\neditor = true\nmerge_editor = true\n");
    // XDG_CONFIG_HOME points khard at the configuration just written instead of the user's own
    // address books.
    RunOptions options;
    options.env["XDG_CONFIG_HOME"] = dir.file("config");
    options.env["LANG"] = "C.UTF-8";
    const zortest::RunResult listed = zortest::run(kKhard, {"phone", "--parsable"}, options);
    ASSERT_EQ(listed.exit_code, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    // A set, so the order in which khard lists the numbers does not matter; a line printed twice
    // would go unnoticed.
    std::set<std::string> got;
    for (std::size_t s = 0; s < listed.out.size();) {
        const std::size_t e = listed.out.find('\n', s);
        got.insert(listed.out.substr(s, e - s));
        s = e == std::string::npos ? listed.out.size() : e + 1;
    }
    EXPECT_EQ(got, phones);
    const zortest::RunResult names = zortest::run(kKhard, {"list", "--parsable"}, options);
    ASSERT_EQ(names.exit_code, 0) << names.err;
    // The tabs around the name make it match as a whole column; demo is the address book named in
    // khard.conf.
    for (const Row& r : open)
        EXPECT_NE(names.out.find(zortest::utf8("\t" + r.f.name + "\tdemo")), std::string::npos)
            << zortest::utf8(r.f.name);
}

// $MEMO through the lha beside zorbat: a memo packed by that lha and stored with the engine
// comes out after its line, and no work file is left behind.
TEST(ShippedMacros, MemoThroughOurLha) {
    TempDir dir;
    make_book(dir, demo_rows());
    const std::string memo_text = "電話は夜九時まで\n二行目\n";
    zortest::write_file(dir.file("zortmp@"), memo_text);
    // Running lha inside dir lets the file be given by its bare name, without the temporary path.
    RunOptions options = sjis_run_in(dir);
    ASSERT_EQ(zortest::run(zortest::built_program("lha"), {"u", "-n2s", "zortmp@.lzh", "zortmp@"},
                           options)
                  .exit_code,
              0);
    const std::string archive = zortest::read_file(dir.file("zortmp@.lzh"));
    ASSERT_GT(archive.size(), 0u);
    // Both files must go before the macro runs, or the checks at the end could not tell its
    // leftovers from these.
    std::remove(dir.file("zortmp@").c_str());
    std::remove(dir.file("zortmp@.lzh").c_str());
    std::string record = zortest::memo_record_of(archive);
    // The memo belongs to the first entry visible without a password, the one that %READ() is
    // expected to deliver.
    const Row first = in_key_order(without_group(demo_rows(), "AB"))[0];
    std::string key = first.f.name + std::string(24 - first.f.name.size(), ' ');
    const std::string base = dir.file("ZORNOTE");
    ASSERT_GE(zor::db_open(platform::file_system(), base.c_str(), true), 0);
    ASSERT_GE(zor::db_store(base.c_str(), key.data(), record.data(), 2052), 0);
    // Closed before zorbat, a separate process, is started on the same directory.
    zor::db_close(base.c_str());

    // The first entry has a memo, which starts on a new line after the text around $MEMO. The
    // second has none, and there $MEMO adds nothing: its line is just the name, a colon and a
    // blank.
    run_macro(dir, "%READ()\n$NAME: $MEMO\n%READ(NEXT)\n$NAME: $MEMO\n");
    const Row second = in_key_order(without_group(demo_rows(), "AB"))[1];
    EXPECT_EQ(zortest::read_file(dir.file("ADDRESS.TXT")),
              first.f.name + ": \n" + memo_text + second.f.name + ": \n");
    EXPECT_FALSE(zortest::file_exists(dir.file("zortmp@")));
    EXPECT_FALSE(zortest::file_exists(dir.file("zortmp@.lzh")));
}

TEST(ShippedMacros, MakeMacroRepeatsTheBlock) {
    const std::string script = std::string(ZOR_SOURCE_DIR) + "/macros/make-macro";
    TempDir dir;
    // The marker lines do not reach the output; in place of the first comes a remark with the
    // capacity, for -n 3 this is 3 x 256 = 768 entries.
    zortest::write_file(dir.file("one.mac"),
                        "head\n!== repeat\n%DO\n%ENDDO\n!== end repeat\ntail\n");
    zortest::RunResult r = zortest::run("/bin/sh", {script, "-n", "3", dir.file("one.mac")});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "head\n! 3 blocks of 256 entries: books of up to 768 entries\n" +
                         std::string("%DO\n%ENDDO\n%DO\n%ENDDO\n%DO\n%ENDDO\ntail\n"));
    r = zortest::run("/bin/sh", {script, "-n", "x", dir.file("one.mac")});
    EXPECT_EQ(r.exit_code, 2);
    // A repeat block that is not closed has to fail; which exit code it gives is left open.
    zortest::write_file(dir.file("open.mac"), "!== repeat\n%DO\n");
    r = zortest::run("/bin/sh", {script, dir.file("open.mac")});
    EXPECT_NE(r.exit_code, 0);
    // The shipped ones hold 400 blocks: 102400 entries.
    const std::string csv = macro("csv.mac");
    // Counting %DO with its line feed leaves %ENDDO out, since there the percent sign is not
    // directly before DO. The 400 loops of 256 entries make up the 102400.
    std::size_t loops = 0;
    for (std::size_t at = csv.find("%DO\n"); at != std::string::npos;
         at = csv.find("%DO\n", at + 1))
        ++loops;
    EXPECT_EQ(loops, 400u);
}

}  // namespace
