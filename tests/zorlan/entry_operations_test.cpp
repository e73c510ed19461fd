// 登録, 更新 and 削除 driven with scripted keys over the headless screen; the book is read
// back through an independent reading of the file layout, never through the engine.
#include "zorlan/entry_operations.h"

#include <string>
#include <vector>

#include "platform/pc98/input_method.h"
#include "platform/pc98/pc98_keys.h"
#include "tests/support/book_reader.h"
#include "tests/zorlan/zorlan_fixture.h"
#include "zorlan/browse.h"
#include "zorlan/main_menu.h"
#include "zorlan/program.h"
#include "zorlan/run_settings.h"
#include "zorlan/run_state.h"

namespace {

namespace keys = platform::keys;
using zortest::Entry;
using zortest::Fields;
using zortest::ZorlanTest;

const std::string kTaken = "同一氏名が登録済みです。";

class EntryOperations : public ZorlanTest {
  protected:
    zortest::Book book() {
        return zortest::read_book(fs_.read_file("/book/ADDRESS.KEY"),
                                  fs_.read_file("/book/ADDRESS.REC"));
    }
    // The names of the book in list order, blanks trimmed.
    std::string names() {
        zortest::Book b = book();
        if (!b.problem.empty()) return "<" + b.problem + ">";
        std::string s;
        for (const zortest::BookEntry& e : b.entries) {
            std::string n = e.key;
            n.erase(n.find_last_not_of(' ') + 1);
            s += n + " ";
        }
        if (!s.empty()) s.pop_back();
        return s;
    }
    std::string record(const std::string& name) {
        for (const zortest::BookEntry& e : book().entries) {
            if (e.key == name + std::string(24 - name.size(), ' ')) return e.record;
        }
        return "<none>";
    }
    // Each value typed into its field in the 上書 style and left with RETURN (an empty value:
    // RETURN alone keeps the field as the buffer holds it).
    void fields(const std::vector<std::string>& values) {
        for (const std::string& v : values) {
            keys_.type(v.c_str());
            keys_.push(keys::kReturn);
        }
    }
    void escapes(int count) {
        for (int i = 0; i < count; ++i)
            keys_.push(keys::kEsc);
    }
    static std::string message(const platform::TextVram& vram = platform::text_vram()) {
        return text_at(24, 12, 60, vram);
    }
    // The message line at every key read, in order.
    std::vector<std::string> messages() const {
        std::vector<std::string> m;
        for (const platform::TextVram& v : keys_.snapshots)
            m.push_back(message(v));
        return m;
    }
    std::string files() {
        return fs_.read_file("/book/ADDRESS.KEY") + "|" + fs_.read_file("/book/ADDRESS.REC");
    }
    // Whether everything written to the book is on the disk.  (That the flush comes before
    // the notice shows where a flush fails: then no notice comes.)
    bool on_disk() {
        return fs_.unsynced_writes("/book/ADDRESS.KEY") == 0 &&
               fs_.unsynced_writes("/book/ADDRESS.REC") == 0;
    }
};

// Register C into a book of B and D: stored between them, the notice comes once the book is
// on the disk, the labels go, and the list order holds.
TEST_F(EntryOperations, RegistrationStoresInKeyOrderAndSaysSoOnceOnTheDisk) {
    make_book({{"B", "1"}, {"D", "2"}});
    ASSERT_EQ(start(), 0);
    keys_.push(keys::function_key(2));
    fields({"C", "03-1", "", "", "", "", "東京", "", "", ""});
    keys_.push(keys::function_key(8));  // Next
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    EXPECT_EQ(names(), "B C D");
    std::string expected = zortest::address_record({.name = "C", .tel = "03-1", .adr1 = "東京"});
    expected[337] = '0';  // RETURN on the mark in the 上書 style: a blank typed, so "0"
    EXPECT_EQ(record("C"), expected);
    EXPECT_TRUE(on_disk());
    // Next continues from the entry that followed the one shown before: D, then nothing.
    EXPECT_EQ(form_name(0), "D");
    EXPECT_EQ(text_at(7, 36, 8), "");  // the category labels are gone
}

// Names that exist only as entries hidden from this run are refused all the same, and the
// refusal stays up until the next key.
TEST_F(EntryOperations, RegistrationRefusesANameTheBookHoldsHiddenOrNot) {
    make_book({{"A"}, {"G", "1", "", ' ', 'X'}, {"M", "2", "", '1'}, {"S", "3"}});
    ASSERT_EQ(start(), 0);
    std::memcpy(zorlan::run_state().buffers.selection_condition, "A", 1);  // S excluded
    const std::string before = files();
    for (const char* name : {"G", "M", "S"}) {
        keys_.type(name);
        keys_.push(keys::kReturn);
    }
    keys_.type("Z");
    keys_.push(keys::kEsc);  // ESC in the 上書 style: the name stays blank, nothing stored
    EXPECT_EQ(zorlan::register_entry(), 0);
    EXPECT_EQ(files(), before);
    // Keys: G RET, M RET, S RET, Z ESC.  After each refusal the message is on the screen at
    // the next key and gone at the one after.
    const std::vector<std::string> m = messages();
    ASSERT_EQ(m.size(), 8u);
    for (std::size_t after_refusal : {2u, 4u, 6u}) {
        EXPECT_EQ(m[after_refusal], kTaken) << after_refusal;
        EXPECT_EQ(m[after_refusal + 1], "") << after_refusal;
    }
    EXPECT_EQ(message(), "");
    EXPECT_EQ(text_at(7, 36, 8), "");
}

TEST_F(EntryOperations, RegistrationWithAnEmptyNameEndsAtOnce) {
    make_book({{"B"}});
    ASSERT_EQ(start(), 0);
    const std::string before = files();
    keys_.push(keys::kReturn);
    EXPECT_EQ(zorlan::register_entry(), 0);
    EXPECT_EQ(keys_.remaining(), 0u);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(text_at(7, 36, 8), "");
    EXPECT_EQ(text_at(7, 51, 8), "");
}

// The classification mark: "0" or a space gives "0", anything else "1", a kept mark stays
// a space; the group code is the byte typed.
TEST_F(EntryOperations, MarkAndGroupCodeRules) {
    struct Case {
        const char* name;
        std::uint16_t mark_key;  // 0: ESC (kept)
        char mark;
        char group;
    } cases[] = {
        {"N0", '0', '0', ' '}, {"NS", ' ', '0', 'K'}, {"NA", 'A', '1', ' '}, {"NE", 0, ' ', 'Q'}};
    make_book({});
    ASSERT_EQ(start(), 0);
    for (const Case& c : cases) {
        fields({c.name, "", "", ""});
        if (c.mark_key == 0) {
            keys_.push(keys::kEsc);
        } else {
            keys_.push(c.mark_key);
            keys_.push(keys::kReturn);
        }
        fields({std::string(1, c.group), "", "", "", ""});
        ASSERT_EQ(zorlan::register_entry(), 0) << c.name;
        EXPECT_EQ(record(c.name)[337], c.mark) << c.name;
        EXPECT_EQ(record(c.name)[383], c.group) << c.name;
        EXPECT_EQ(message(), "登録しました。");
    }
}

// While the input-method switch is on 自動 the method is on for the name, the address lines
// and the remarks lines only.
TEST_F(EntryOperations, TheInputMethodIsOnForTheJapaneseFields) {
    zortest::EnvironmentBlock block;
    block.number(zortest::env_at::auto_, 1);
    write_environment(block);
    make_book({});
    ASSERT_EQ(start(), 0);
    fields({"N", "", "", "", "", "", "", "", "", ""});
    ASSERT_EQ(zorlan::register_entry(), 0);
    // "N" and its RETURN, then one RETURN each: tel, fax, no, mark, group, adr1 ... etc2.
    EXPECT_EQ(keys_.method_on, (std::vector<bool>{true, true, false, false, false, false, false,
                                                  true, true, true, true}));
}

TEST_F(EntryOperations, AFailedRegistrationSaysSo) {
    make_book({{"B"}});
    ASSERT_EQ(start(), 0);
    for (bool flush : {false, true}) {
        const std::string name = flush ? "Y" : "X";
        if (flush) {
            fs_.fail_syncs("/book/ADDRESS.KEY", platform::file_error::kIo);
        } else {
            fs_.fail_writes_after("/book/ADDRESS.REC", 0, platform::file_error::kNoSpace);
        }
        fields({name, "", "", "", "", "", "", "", "", ""});
        EXPECT_GT(zorlan::register_entry(), 0) << name;
        EXPECT_EQ(message(), "登録できませんでした。") << name;
        fs_.fail_writes_after("/book/ADDRESS.REC", -1);
        fs_.fail_syncs("/book/ADDRESS.KEY", platform::file_error::kNone);
    }
}

// A registration refused with "登録できませんでした。" is in no record slot, so that no
// recovery (which stores every slot again) brings it back, and leaves the key file as it
// was, however often it is tried: the disk full at the key block or at the record, or the
// flush of what was written failing.
TEST_F(EntryOperations, AFailedRegistrationLeavesNothingARecoveryWouldBringBack) {
    make_book({{"B"}, {"D"}});
    ASSERT_EQ(start(), 0);
    const auto total = [&] {
        return static_cast<std::int64_t>(
            fs_.read_file("/book/ADDRESS.KEY").size() + fs_.read_file("/book/ADDRESS.REC").size() +
            fs_.read_file("/book/ZORNOTE.KEY").size() + fs_.read_file("/book/ZORNOTE.REC").size() +
            fs_.read_file("/zor/ZORLAN.sys").size() + fs_.read_file("/book/ADDRESS.LCK").size());
    };
    const auto in_a_slot = [&](const std::string& name) {
        const std::string records = fs_.read_file("/book/ADDRESS.REC");
        for (std::size_t at = 384; at + 384 <= records.size(); at += 384) {
            if (zortest::unscrambled(records.substr(at, 384)).substr(0, name.size()) == name) {
                return true;
            }
        }
        return false;
    };
    struct Case {
        const char* what;
        std::int64_t room;  // bytes the disk has left; negative: no limit
        bool flush_fails;
    };
    const Case cases[] = {{"no room for the key block", 0, false},
                          {"room for the key block only", 36, false},
                          {"the flush fails", -1, true}};
    for (const Case& c : cases) {
        const std::string keys = fs_.read_file("/book/ADDRESS.KEY");
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (c.room >= 0) fs_.limit_space(total() + c.room);
            if (c.flush_fails) fs_.fail_syncs("/book/ADDRESS.KEY", platform::file_error::kIo);
            fields({"C", "", "", "", "", "", "", "", "", ""});  // between B and D
            EXPECT_GT(zorlan::register_entry(), 0) << c.what;
            EXPECT_EQ(message(), "登録できませんでした。") << c.what;
            fs_.limit_space(-1);
            fs_.fail_syncs("/book/ADDRESS.KEY", platform::file_error::kNone);
            EXPECT_EQ(fs_.read_file("/book/ADDRESS.KEY"), keys) << c.what << attempt;
            EXPECT_FALSE(in_a_slot("C ")) << c.what << attempt;
            EXPECT_EQ(names(), "B D") << c.what;
        }
    }
}

// RETURN on every field in the 書替 style, ESC on every field in the 上書 style: the entry
// is stored as it was, the group code included (an update never changes it).
TEST_F(EntryOperations, AnUntouchedUpdateStoresTheEntryUnchanged) {
    make_book({{"B", "03-1", "06-2", '1', 'G', "大阪"}, {"D"}});
    ASSERT_EQ(start(), 0);
    zorlan::run_state().settings.active_passwords[0] = 'G';
    zorlan::run_state().settings.frequently_used_all = zorlan::kAllEntries;
    ASSERT_EQ(zorlan::search_entries(zorlan::kSearchFirst, nullptr), 0);
    ASSERT_EQ(form_name(0), "B");
    const std::string before = record("B");
    for (std::int16_t style : {zorlan::kRetype, zorlan::kOverwrite}) {
        zorlan::run_state().settings.input_mode = style;
        keys_.push(keys::kReturn);  // at the target prompt
        if (style == zorlan::kOverwrite) escapes(9);
        console_.input = std::string(9, '\r');
        EXPECT_EQ(zorlan::update_entry(), 0);
        EXPECT_EQ(record("B"), before) << style;
        EXPECT_EQ(names(), "B D");
        EXPECT_EQ(message(), "更新しました。");
        EXPECT_EQ(std::string(zorlan::run_state().buffers.current_entry, 384), before);
    }
}

// Two updates in a row: the second edits what the first stored.
TEST_F(EntryOperations, UpdatingTwiceEditsTheStoredValues) {
    make_book({{"B", "03-1"}});
    ASSERT_EQ(start(), 0);
    zorlan::run_state().settings.input_mode = zorlan::kRetype;
    keys_.push(keys::kReturn);
    console_.input = "\r06-9\r\r\r\r\r\r\r\r";
    ASSERT_EQ(zorlan::update_entry(), 0);
    EXPECT_TRUE(on_disk());
    keys_.push(keys::kReturn);
    console_.input = "\r\r07\r\r\r\r\r\r\r";
    ASSERT_EQ(zorlan::update_entry(), 0);
    EXPECT_EQ(record("B"), zortest::address_record({.name = "B", .tel = "06-9", .fax = "07"}));
}

// A rename stores the new name and removes the old one; a name another entry has is refused
// the way registration refuses it, and ESC then keeps the old name.
TEST_F(EntryOperations, ARenameRemovesTheOldNameAndRefusesATakenOne) {
    make_book({{"B", "1"}, {"D", "2"}, {"F", "3", "", ' ', 'X'}});
    ASSERT_EQ(start(), 0);
    const std::string d = record("D"), f = record("F");
    keys_.push(keys::kReturn);
    fields({"C"});
    escapes(8);
    ASSERT_EQ(zorlan::update_entry(), 0);
    EXPECT_EQ(names(), "C D F");
    EXPECT_EQ(record("C"), zortest::address_record({.name = "C", .tel = "1"}));

    // C onto D, then onto the hidden F: both refused; ESC keeps C.
    keys_.push(keys::kReturn);
    fields({"D", "F"});
    escapes(9);
    ASSERT_EQ(zorlan::update_entry(), 0);
    EXPECT_EQ(names(), "C D F");
    EXPECT_EQ(record("D"), d);
    EXPECT_EQ(record("F"), f);
    const std::vector<std::string> m = messages();
    // Keys: RETURN at the prompt, D RETURN, F RETURN, nine ESC.
    ASSERT_GE(m.size(), 14u);
    EXPECT_EQ(m[m.size() - 11], kTaken);  // at the key after "D" RETURN
    EXPECT_EQ(m[m.size() - 10], "");
    EXPECT_EQ(m[m.size() - 9], kTaken);  // at the key after "F" RETURN
}

// A name of blanks keeps the old name, in both input styles: a blank entry could never be
// updated or deleted again.
TEST_F(EntryOperations, ABlankNameInAnUpdateKeepsTheOldName) {
    make_book({{"B", "1"}, {"D"}});
    ASSERT_EQ(start(), 0);
    for (std::int16_t style : {zorlan::kOverwrite, zorlan::kRetype}) {
        zorlan::run_state().settings.input_mode = style;
        keys_.snapshots.clear();
        keys_.push(keys::kReturn);  // at the target prompt
        if (style == zorlan::kOverwrite) {
            fields({std::string(24, ' ')});
            keys_.type("2");  // the telephone number, to show the update was stored
            keys_.push(keys::kReturn);
            escapes(7);
        } else {
            console_.input = std::string(24, ' ') + "\r2\r" + std::string(7, '\r');
        }
        EXPECT_EQ(zorlan::update_entry(), 0) << style;
        EXPECT_EQ(names(), "B D") << style;
        EXPECT_EQ(record("B"), zortest::address_record({.name = "B", .tel = "2"})) << style;
        if (style == zorlan::kOverwrite) {
            // The name field shows the old name again while the next field is read.
            // Keys: RETURN at the prompt, 24 blanks, RETURN, then "2" into the next field.
            ASSERT_GE(keys_.snapshots.size(), 27u);
            EXPECT_EQ(form_name(0, keys_.snapshots[26]), "B") << style;
        }
        EXPECT_EQ(form_name(0), "B") << style;
    }
}

// The target prompt: Next and Back move the current entry while it waits; f·1 and ESC
// cancel; Return on a blank current entry does nothing.
TEST_F(EntryOperations, TheTargetPromptMovesCancelsAndIgnoresABlankEntry) {
    make_book({{"A"}, {"B"}, {"C"}});
    ASSERT_EQ(start(), 0);
    const std::string before = files();
    keys_.push(keys::function_key(8));
    keys_.push(keys::kRollDown);
    keys_.push(keys::function_key(1));
    EXPECT_EQ(zorlan::delete_entry(), 0);
    EXPECT_EQ(text_at(23, 26, 24, keys_.snapshots[1]), "B");
    EXPECT_EQ(text_at(23, 26, 24, keys_.snapshots[2]), "C");
    EXPECT_EQ(text_at(23, 12, 12, keys_.snapshots[2]), "削除対象氏名");
    EXPECT_EQ(text_at(23, 12, 40), "");  // blanked
    keys_.push(keys::kEsc);
    EXPECT_EQ(zorlan::update_entry(), 0);
    EXPECT_EQ(files(), before);

    // Back twice from C: B, then A in the upper form, then an empty upper form.
    for (int i = 0; i < 3; ++i)
        keys_.push(keys::function_key(7));
    keys_.push(keys::kReturn);
    EXPECT_EQ(zorlan::delete_entry(), 0);
    EXPECT_EQ(form_name(0), "");
    EXPECT_EQ(files(), before);
    EXPECT_EQ(message(), "");
}

// Delete clears the upper form and leaves the lower; a second delete of the same current
// entry removes nothing and says "削除しました。" again.
TEST_F(EntryOperations, DeleteTwiceShowsTheNoticeTwice) {
    make_book({{"A"}, {"B"}, {"C"}});
    ASSERT_EQ(start(), 0);
    keys_.push(keys::kReturn);
    ASSERT_EQ(zorlan::delete_entry(), 0);
    EXPECT_TRUE(on_disk());
    EXPECT_EQ(names(), "B C");
    EXPECT_EQ(form_name(0), "");
    EXPECT_EQ(form_name(1), "B");
    EXPECT_EQ(message(), "削除しました。");
    const std::string after = files();
    keys_.push(keys::kReturn);
    EXPECT_EQ(text_at(23, 26, 24,
                      keys_.snapshots.empty() ? platform::text_vram() : keys_.snapshots.back()),
              "A");
    keys_.snapshots.clear();
    ASSERT_EQ(zorlan::delete_entry(), 0);
    EXPECT_EQ(text_at(23, 26, 24, keys_.snapshots[0]), "A");  // the deleted name again
    EXPECT_EQ(message(), "削除しました。");
    EXPECT_EQ(files(), after);
}

// The list screen's f·4 and f·5: the chosen entry is shown and the operation asks for it.
TEST_F(EntryOperations, ListRowsLeadIntoDeleteAndUpdate) {
    make_book({{"A"}, {"B"}, {"C"}});
    ASSERT_EQ(start(), 0);
    keys_.push(keys::function_key(10));
    keys_.push(keys::function_key(4));
    keys_.push(keys::kDown);
    keys_.push(keys::kReturn);          // row B
    keys_.push(keys::function_key(1));  // 削除対象氏名 B: kept
    keys_.push(keys::function_key(10));
    keys_.push(keys::function_key(4));
    keys_.push(keys::kDown);
    keys_.push(keys::kReturn);
    keys_.push(keys::kReturn);  // deleted
    keys_.push(keys::function_key(10));
    keys_.push(keys::function_key(5));
    keys_.push(keys::kDown);
    keys_.push(keys::kReturn);  // row C
    keys_.push(keys::kReturn);  // 更新対象氏名 C
    fields({"CC"});
    escapes(8);
    EXPECT_EQ(zorlan::run_main_menu(), 0);
    EXPECT_EQ(names(), "A CC");
    EXPECT_EQ(message(), "更新しました。");
}

// A store, delete or flush that fails in an update or a delete ends the run without the
// notice.
TEST_F(EntryOperations, AFailureInAnUpdateOrADeleteEndsTheMenuWithoutTheNotice) {
    for (std::uint16_t key : {keys::function_key(5), keys::function_key(4)}) {
        for (bool flush : {false, true}) {
            zorlan::end_program();
            fs_.remove("/book/ADDRESS.KEY");
            fs_.remove("/book/ADDRESS.REC");
            make_book({{"A"}});
            ASSERT_EQ(start(), 0);
            if (flush) {
                fs_.fail_syncs("/book/ADDRESS.REC", platform::file_error::kIo);
            } else {
                fs_.fail_writes_after("/book/ADDRESS.KEY", 0);
                fs_.fail_writes_after("/book/ADDRESS.REC", 0);
            }
            keys_.push(key);
            keys_.push(keys::kReturn);
            if (key == keys::function_key(5)) escapes(9);
            EXPECT_EQ(zorlan::run_main_menu(), -1) << key << flush;
            EXPECT_EQ(message(), "") << key << flush;
            fs_.fail_syncs("/book/ADDRESS.REC", platform::file_error::kNone);
            fs_.fail_writes_after("/book/ADDRESS.KEY", -1);
            fs_.fail_writes_after("/book/ADDRESS.REC", -1);
        }
    }
}

}  // namespace
