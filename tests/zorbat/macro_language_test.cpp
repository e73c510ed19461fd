// The macro language case by case: each macro runs over the small fixed book and its
// output is compared whole.
#include <gtest/gtest.h>

#include "tests/zorbat/macro_fixture.h"

namespace {

using zortest::MacroFixture;

// One macro and the whole text it must leave in ADDRESS.TXT; what names the case when a check
// fails.
struct Case {
    const char* what;
    std::string macro;
    std::string output;
};

const std::string kOpenEntries = "Aoki\nKitagawa\nMori\nSato\n山田　太郎\n";
// At the end of the data %READ skips forward to %ENDDO, so $NAME does not write the last entry
// again.
const std::string kLoop = "%DO\n%READ(NEXT)\n$NAME\n%ENDDO\n";

std::string times(int n, const std::string& line) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += line;
    return s;
}

// The three lines of an error report.
std::string error(const std::string& line, const std::string& message) {
    // Both line and message must bring their own line end, or the report does not come out as
    // three lines.
    return "次のマクロ文に誤りがあります。\n" + line + message;
}

class MacroLanguage : public MacroFixture {
  protected:
    // Runs the cases one after another on the book the test has stored. The checks are EXPECTs, so
    // a failing case does not keep the later ones from running.
    void run_cases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // A run adds to an output file that is already there, so without this the lines of the
            // case before would show up in this one.
            fs.remove("/scratch/ADDRESS.TXT");
            // A macro with an error also ends with 0 and a silent console: its report goes into
            // the output file, where the next check compares it.
            EXPECT_EQ(run_macro(c.macro), 0);
            EXPECT_EQ(output(), c.output);
            EXPECT_EQ(console.out, zortest::macro_console(""));
            EXPECT_EQ(console.err, "");
        }
    }
};

// The number in %DO is the count of repeats after the first pass, so DO(3) writes four lines. It
// is kept modulo 256: 300 becomes 44 and gives 45 passes, 256 becomes 0 and gives one, and -1
// becomes 255 and gives 256, the same as no number at all.
TEST_F(MacroLanguage, LoopsAndReading) {
    store_small_book();
    // Hidden entries are stepped over in the direction of reading: from Mori, BACK passes Kitamura
    // and stops at Kitagawa, while a search for Aida goes on to Aoki. The place in the book
    // outlives a loop: DO(1) reads Aoki and Kitagawa, so the second loop starts at Mori. The loop
    // returns to the line after %DO, which is why a %CNTADD beside it counts once. The NUL case
    // gives its length of 8 because a plain literal would end at the first NUL.
    run_cases({
        {"the end of the file is the ENDDO of an open loop", "%DO\n%READ(NEXT)\n$NAME\n",
         kOpenEntries},
        {"... up to its count", "%DO(2)\nx\n", times(3, "x\n")},
        {"... and after a SKIP", "%DO(1)\nx\n%SKIP\n", times(2, "x\n")},
        {"a loop left by EXIT ends at the end of the file", "%DO\nx\n%EXIT\n", "x\n"},
        {"a loop writes every visible entry", kLoop, kOpenEntries},
        {"DO(0) runs once", "%DO(0)\nx\n%ENDDO\n", "x\n"},
        {"DO(3) runs four times", "%DO(3)\nx\n%ENDDO\n", times(4, "x\n")},
        {"DO(300) is DO(44)", "%DO(300)\nx\n%ENDDO\n", times(45, "x\n")},
        {"DO(256) is DO(0)", "%DO(256)\nx\n%ENDDO\n", "x\n"},
        {"DO alone is DO(255)", "%DO\nx\n%ENDDO\n", times(256, "x\n")},
        {"DO() is DO(255)", "%DO()\nx\n%ENDDO\n", times(256, "x\n")},
        {"DO(-1) is DO(255)", "%DO(-1)\nx\n%ENDDO\n", times(256, "x\n")},
        {"statements after DO on its line run once",
         "%DO(2) %CNTADD\n%ENDDO\n"
         "%IF %COUNT(1) %THEN\none\n%ENDIF\n",
         "one\n"},
        {"the hidden first entry is passed over", "%READ()\n$NAME\n", "Aoki\n"},
        {"the first NEXT reads the first entry", "%READ(NEXT)\n$NAME\n", "Aoki\n"},
        {"the first BACK reads the first entry too", "%READ(BACK)\n$NAME\n", "Aoki\n"},
        {"BACK passes hidden entries over", "%READ(Mori)\n%READ(BACK)\n$NAME\n", "Kitagawa\n"},
        {"a name reads from the entry found on", "%READ(Aida)\n$NAME\n", "Aoki\n"},
        {"a name is a prefix of the key", "%READ(Sa)\n$NAME\n", "Sato\n"},
        {"a \"!\" in READ is dropped", "%READ(!Mo!ri)\n$NAME\n", "Mori\n"},
        {"nothing found skips to ENDDO", "%READ(Zzz)\nx\n%ENDDO\nafter\n", "after\n"},
        {"... or to the end", "%READ(Zzz)\nx\n", ""},
        {"the end of data leaves the last visible entry current",
         "%DO\n%READ(NEXT)\n%ENDDO\n$NAME\n", "山田　太郎\n"},
        {"a second loop goes on where the first stopped",
         "%DO(1)\n%READ(NEXT)\n%ENDDO\n%DO\n%READ(NEXT)\n$NAME\n%ENDDO\n",
         "Mori\nSato\n山田　太郎\n"},
        {"a statement line is never written", "text %CNTADD more\n", ""},
        {"DONE is DO", "%DONE\nx\n%ENDDO\n", times(256, "x\n")},
        {"text between statements is ignored",
         "%READ()\n%IF the name %NAME(Ao) begins so %THEN\nyes\n%ENDIF\n", "yes\n"},
        {"a comment is ignored whole", "!$NAME %BOGUS\n", ""},
        {"template lines keep their ends", "a\n\nb", "a\n\nb\n"},
        {"a NUL byte is a byte of its line", std::string("a\0b\n\0\nc\n", 8),
         std::string("a\0b\n\0\nc\n", 8)},
    });
}

TEST_F(MacroLanguage, Conditions) {
    store_small_book();
    run_cases({
        {"IF NAME", "%DO\n%READ(NEXT)\n%IF %NAME(Kita) %THEN\n$NAME\n%ENDIF\n%ENDDO\n",
         "Kitagawa\n"},
        {"IF NAME negated", "%DO\n%READ(NEXT)\n%IF %NAME(!Kita) %THEN\n$NAME\n%ENDIF\n%ENDDO\n",
         "Aoki\nMori\nSato\n山田　太郎\n"},
        {"the short form IF condition SKIP",
         "%DO\n%READ(NEXT)\n%IF %NAME(Kita) %SKIP\n$NAME\n%ENDDO\n",
         "Aoki\nMori\nSato\n山田　太郎\n"},
        {"SKIP after THEN", "%DO\n%READ(NEXT)\n%IF %TEL(0) %THEN\n%SKIP\n%ENDIF\n$NAME\n%ENDDO\n",
         "Sato\n"},
        {"the last condition decides",
         "%READ()\n%IF %NAME(Aoki) %TEL(9) %THEN\nno\n%ENDIF\n"
         "%IF %TEL(9) %NAME(Aoki) %THEN\nyes\n%ENDIF\n",
         "yes\n"},
        {"each field",
         "%READ()\n%IF %NO(100) %ADR1(東京) %THEN\n1\n%ENDIF\n"
         "%IF %ETC1(友) %THEN\n2\n%ENDIF\n%IF %FAX( ) %THEN\n3\n%ENDIF\n"
         "%IF %ADR2(!) %THEN\n4\n%ENDIF\n%IF %ETC2() %THEN\n5\n%ENDIF\n",
         "1\n2\n3\n5\n"},
        {"a pattern longer than the field never matches",
         "%READ()\n%IF %TEL(03-1111-2222                 ) %THEN\nno\n%ENDIF\n", ""},
        {"before the first READ the fields are blank",
         "%IF %NAME( ) %THEN\nblank\n%ENDIF\n[$NAME]\n", "blank\n[]\n"},
        {"counter",
         "%CNTADD\n%CNTADD\n%IF %COUNT(2) %THEN\ntwo\n%ENDIF\n%CNTCLR\n"
         "%IF %COUNT(0) %THEN\nzero\n%ENDIF\n%IF %COUNT(!0) %THEN\nnot\n%ENDIF\n",
         "two\nzero\n"},
        {"a closed guard keeps the counter",
         "%IF %NAME(x) %THEN\n%CNTADD\n%ENDIF\n"
         "%IF %COUNT(0) %THEN\nzero\n%ENDIF\n",
         "zero\n"},
        {"a closed guard keeps the output", "%IF %NAME(x) %THEN\n%OFILE(other.txt)\n%ENDIF\nhi\n",
         "hi\n"},
        {"a loop does not close an IF", "%IF %NAME(x) %THEN\n%DO(1)\nno\n%ENDDO\nno\n%ENDIF\nyes\n",
         "yes\n"},
    });
    // The case with the closed guard compares ADDRESS.TXT alone; this shows that the skipped
    // %OFILE did not create its file either.
    EXPECT_FALSE(fs.file_exists("/scratch/other.txt"));
}

// Each placeholder is replaced once per line, and only where the template itself has it. Mori's
// $ETC1 brings in the text "see $TEL", which stays as it is, while the $TEL of the template still
// gets the number.
TEST_F(MacroLanguage, Placeholders) {
    store_small_book();
    // Leaves room for only a few more bytes below the limit of 255. 東京 fills the line to 254, and
    // 都 with its two bytes would make 256, so the cut comes before it and no character is split.
    const std::string a250(250, 'a');
    run_cases({
        {"in their order", "%READ()\n$NO|$ADR1|$ADR2|$NAME|$TEL|$FAX|$ETC1|$ETC2|$FLAG|\n",
         "100-0001|東京都千代田区||Aoki|03-1111-2222||友人|||\n"},
        {"the first of two only", "%READ()\n$NAME $NAME\n", "Aoki $NAME\n"},
        {"an empty field", "%READ()\nTEL:$TEL FAX:$FAX\n", "TEL:03-1111-2222 FAX:\n"},
        {"a value is not searched again", "%READ(Mori)\n$ETC1 / $TEL\n",
         "see $TEL / 052-123-4567\n"},
        {"full-width and leading blanks stay", "%READ(Sato)\n[$ETC1][$ETC2]\n",
         "[メモ　][  two blanks first]\n"},
        {"double-byte text around", "%READ(山田)\n〒$NAME様\n", "〒山田　太郎様\n"},
        {"a grown line is cut at a character", "%READ()\n" + a250 + "$ADR1\n", a250 + "東京\n"},
        {"a line of 255 characters stays", "%READ()\n" + a250 + "$NAME\n", a250 + "Aoki\n"},
        {"nothing before the first READ", "[$NAME][$TEL]\n", "[][]\n"},
    });
}

TEST_F(MacroLanguage, Passwords) {
    store_small_book();
    write_password_table({{'A', "alpha"}, {'B', "beta"}});
    // Aida sorts before the open entries, so her line can simply be put in front.
    const std::string open_and_a = "Aida\n" + kOpenEntries;
    run_cases({
        {"a password shows its group", "%PASSWD(alpha)\n" + kLoop, open_and_a},
        {"the group code", "%PASSWD(alpha)\n%READ()\n$NAME:$FLAG\n%READ(NEXT)\n$NAME:$FLAG\n",
         "Aida:A\nAoki:\n"},
        {"a wrong second password keeps the first", "%PASSWD(alpha)\n%PASSWD(wrong)\n" + kLoop,
         open_and_a},
        {"a right second one replaces it", "%PASSWD(alpha) %PASSWD(beta)\n" + kLoop,
         "Aoki\nKitagawa\nKitamura\nMori\nSato\n山田　太郎\n渡辺　健\n"},
        {"an empty one resets the group", "%PASSWD(alpha)\n%PASSWD()\n" + kLoop, kOpenEntries},
        {"the password condition is true", "%IF %PASSWD(alpha) %THEN\nyes\n%ENDIF\n", "yes\n"},
        {"... and false negated", "%IF %PASSWD(!alpha) %THEN\nno\n%ENDIF\n" + kLoop, open_and_a},
        {"a password is no prefix", "%PASSWD(alph)\n" + kLoop, kOpenEntries},
    });
}

// With the same password for A and B the search must not stop at the first hit: group B opens and
// Aida stays hidden.
TEST_F(MacroLanguage, TheLastMatchingTableEntryWins) {
    store_small_book();
    write_password_table({{'A', "same"}, {'B', "same"}});
    EXPECT_EQ(run_macro("%PASSWD(same)\n" + kLoop), 0);
    EXPECT_EQ(output(), "Aoki\nKitagawa\nKitamura\nMori\nSato\n山田　太郎\n渡辺　健\n");
}

// A password that matches nothing is not an error; the run goes on and shows the open entries
// only.
TEST_F(MacroLanguage, WithoutATableNoPasswordOpensAGroup) {
    store_small_book();  // slot 1 is the gap the first entry left
    EXPECT_EQ(run_macro("%PASSWD(alpha)\n" + kLoop), 0);
    EXPECT_EQ(output(), kOpenEntries);
}

// The book is longer than one block can read: 300 entries against 256 passes. The first block ends
// at N255, and a second one goes on with N256 and writes the remaining 44.
TEST_F(MacroLanguage, LoopsHoldAtMost256Passes) {
    store_numbered(300);
    std::string first256, rest;
    for (int i = 0; i < 300; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "N%03d\n", i);
        (i < 256 ? first256 : rest) += line;
    }
    // Each name line is 5 bytes, so 50 bytes are the ten lines written before %EXIT. The counter
    // goes up after $NAME, so COUNT(10) becomes true in the tenth pass, once its name is out.
    run_cases({
        {"one block", kLoop, first256},
        {"one block without ENDDO", "%DO\n%READ(NEXT)\n$NAME\n", first256},
        {"two blocks", kLoop + kLoop, first256 + rest},
        {"EXIT after ten", "%DO\n%READ(NEXT)\n$NAME\n%CNTADD\n%IF %COUNT(10) %EXIT\n%ENDDO\nend\n",
         first256.substr(0, 50) + "end\n"},
    });
}

// An error stops the macro: the report follows what was written so far, and the lines after it are
// not run. Errors in conditions, %PASSWD included, are all reported under %CHECK. %NOTE(x) ends up
// there because it is taken as %NO, which then has no "(" directly behind it.
TEST_F(MacroLanguage, Errors) {
    store_small_book();
    // Starts with a blank because the cases put the keyword in front of it.
    const std::string macro_def = " マクロ定義エラー\n";
    const std::string too_long = "マクロの行が 255 バイトを超えています。\n";
    const std::string name_error =
        "%OFILE ファイル名エラー (作業ディレクトリの中の 63 バイトまでの名前にして下さい)\n";
    // Lengths count a full-width character as two bytes, so 127 of them and one "a" make 255 and
    // pass, while 128 make 256 and fail. After a %READ that finds nothing, lines are passed over
    // unchecked up to %ENDDO, which is accepted there even without a %DO. The password is replaced
    // by four asterisks whatever its length: "secret" has six letters.
    run_cases({
        {"a text ending in %", "100%\n", error("100%\n", "マクロ未定義エラー\n")},
        {"an unknown keyword", "%BOGUS\n", error("%BOGUS\n", "マクロ未定義エラー\n")},
        {"lower case is unknown", "%read()\n", error("%read()\n", "マクロ未定義エラー\n")},
        {"a keyword is taken by its beginning", "%NOTE(x)\n",
         error("%NOTE(x)\n", "%CHECK" + macro_def)},
        {"OFILE without (", "%OFILE x\n", error("%OFILE x\n", "%OFILE" + macro_def)},
        {"OFILE without )", "%OFILE(x\n", error("%OFILE(x\n", "%OFILE" + macro_def)},
        {"DO in a loop", "%DO\n%DO\n", error("%DO\n", "%DO" + macro_def)},
        {"DO without )", "%DO(3\n", error("%DO(3\n", "%DO" + macro_def)},
        {"ENDDO without a loop", "%ENDDO\n", error("%ENDDO\n", "%ENDDO" + macro_def)},
        {"EXIT without a loop", "%EXIT\n", error("%EXIT\n", "%EXIT" + macro_def)},
        {"IF in an IF", "%IF\n%IF\n", error("%IF\n", "%IF" + macro_def)},
        {"THEN without IF", "%THEN\n", error("%THEN\n", "%THEN" + macro_def)},
        {"ENDIF without IF", "%ENDIF\n", error("%ENDIF\n", "%ENDIF" + macro_def)},
        {"a condition without (", "%NAME x\n", error("%NAME x\n", "%CHECK" + macro_def)},
        {"a condition without )", "%COUNT(3\n", error("%COUNT(3\n", "%CHECK" + macro_def)},
        {"PASSWD without (", "%PASSWD\n", error("%PASSWD\n", "%CHECK" + macro_def)},
        {"READ without (", "%READ\n", error("%READ\n", "%READ" + macro_def)},
        {"READ without )", "%READ(NEXT\n", error("%READ(NEXT\n", "%READ" + macro_def)},
        {"a line of 256 bytes", std::string(256, 'a') + "\n",
         error(std::string(256, 'a') + "\n", too_long)},
        {"a line of 255 is fine", std::string(255, 'a') + "\n", std::string(255, 'a') + "\n"},
        {"128 full-width characters are 256 bytes", times(128, "あ") + "\n",
         error(times(128, "あ") + "\n", too_long)},
        {"... 127 and one more byte are 255", times(127, "あ") + "a\n", times(127, "あ") + "a\n"},
        {"OFILE up", "%OFILE(../x)\n", error("%OFILE(../x)\n", name_error)},
        {"OFILE up from below", "%OFILE(sub\\..\\..\\x)\n",
         error("%OFILE(sub\\..\\..\\x)\n", name_error)},
        {"OFILE from the root", "%OFILE(/tmp/x)\n", error("%OFILE(/tmp/x)\n", name_error)},
        {"OFILE from the root DOS style", "%OFILE(\\x)\n", error("%OFILE(\\x)\n", name_error)},
        {"OFILE on a drive", "%OFILE(C:X.TXT)\n", error("%OFILE(C:X.TXT)\n", name_error)},
        {"OFILE of 64 bytes", "%OFILE(" + std::string(64, 'n') + ")\n",
         error("%OFILE(" + std::string(64, 'n') + ")\n", name_error)},
        {"the output so far stays", "before\n%BOGUS\nafter\n",
         "before\n" + error("%BOGUS\n", "マクロ未定義エラー\n")},
        {"a password is not shown", "%PASSWD(secret) %BOGUS\n",
         error("%PASSWD(****) %BOGUS\n", "マクロ未定義エラー\n")},
        {"the last line gets a line end", "%BOGUS", error("%BOGUS\n", "マクロ未定義エラー\n")},
        {"skipped statements raise nothing", "%READ(Zzz)\n%BOGUS %NAME x\n%ENDDO\nok\n", "ok\n"},
        {"a % in an argument belongs to it", "%READ()\n%IF %ETC1(100%) %THEN\n%ENDIF\nok\n",
         "ok\n"},
    });
}

// A read that fails is told apart from a search that finds nothing: the second skips ahead
// silently, the first is reported as a %READ error and stops the macro before $NAME.
TEST_F(MacroLanguage, AFailingReadIsAnError) {
    store_small_book();
    // Set after the book is stored, so that only the macro run meets the failure.
    fs.fail_reads_after("/data/ADDRESS.KEY", 0);
    EXPECT_EQ(run_macro("%READ()\n$NAME\n"), 0);
    fs.fail_reads_after("/data/ADDRESS.KEY", -1);
    EXPECT_EQ(output(), error("%READ()\n", "%READ マクロ定義エラー\n"));
}

}  // namespace
