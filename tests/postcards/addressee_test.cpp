// An entry read for a card: its name's parts, its joint names and its postal code.
#include "postcards/addressee.h"

#include <gtest/gtest.h>

#include "tests/postcards/postcards_fixture.h"

namespace {

using zor::postcards::CodeForm;
using zor::postcards::PersonName;

// Flattens each name to family/given, so that a whole list compares in one line. A joint name
// without a family name comes out with nothing before the slash, as in "/花子".
std::vector<std::string> described(const std::vector<PersonName>& names) {
    std::vector<std::string> out;
    for (const PersonName& n : names)
        out.push_back(n.family + "/" + n.given);
    return out;
}

TEST(Addressee, ReadsTheRecordsFieldsWithoutTheirPadding) {
    // The wide space stays inside the key, yet it is where the name splits into 青木 and 一郎. The
    // space after the comma in the remark must not end up in 太郎.
    const std::string r =
        postcardstest::record({"青木　一郎", "766-0791", "東京都千代田区神田2丁目27番18号",
                               "ハイツ緑 407号", "大学の同級生", "連名:花子、 太郎"});
    const zor::postcards::Addressee a = zor::postcards::addressee_of(r.data());
    EXPECT_EQ(a.key, "青木　一郎");
    EXPECT_EQ(a.name.family, "青木");
    EXPECT_EQ(a.name.given, "一郎");
    EXPECT_EQ(a.code, "766-0791");
    EXPECT_EQ(a.adr1, "東京都千代田区神田2丁目27番18号");
    EXPECT_EQ(a.adr2, "ハイツ緑 407号");
    EXPECT_EQ(described(a.joint), (std::vector<std::string>{"/花子", "/太郎"}));
}

TEST(Addressee, JointNamesComeFromARemarkLineOfTheDocumentedForm) {
    struct Case {
        const char* remark;
        bool joint;
        std::vector<std::string> names;
    } const cases[] = {
        {"連名:花子", true, {"/花子"}},
        {"連名：花子、一郎", true, {"/花子", "/一郎"}},
        {" 連名 : 花子,一郎，次郎 ", true, {"/花子", "/一郎", "/次郎"}},
        {"連名:佐藤 花子", true, {"佐藤/花子"}},
        {"連名:", true, {}},
        {"連名 花子", false, {}},  // no colon: an ordinary remark
        {"大学の同級生", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zortest::utf8(c.remark));
        std::vector<PersonName> names;
        EXPECT_EQ(zor::postcards::joint_names(c.remark, names), c.joint);
        // The list is compared only when the remark has the form. For a bare "連名:" the answer is
        // still true, with an empty list.
        if (c.joint) {
            EXPECT_EQ(described(names), c.names);
        }
    }
    // The first remark line of that form counts: ETC1 before ETC2.
    const std::string r =
        postcardstest::record({"山田 太郎", "", "x", "", "連名:花子", "連名:一郎"});
    // 花子 is in the fifth field and 一郎 in the sixth. The expected list holds 花子 alone, so the two
    // remarks are not merged.
    EXPECT_EQ(described(zor::postcards::addressee_of(r.data()).joint),
              (std::vector<std::string>{"/花子"}));
}

TEST(Addressee, PostalCodeDigits) {
    struct Case {
        const char* code;
        CodeForm form;
        const char* digits;
    } const cases[] = {
        {"100-0001", CodeForm::digits, "1000001"},
        {"〒100-0001", CodeForm::digits, "1000001"},
        {"１００－０００１", CodeForm::digits, "1000001"},
        {"1000001", CodeForm::digits, "1000001"},
        {"100-00", CodeForm::digits, "10000"},  // an old five-digit code
        {"", CodeForm::none, ""},
        {"   ", CodeForm::none, ""},
        {"SW1A 1AA", CodeForm::other, ""},
        {"100-001", CodeForm::other, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zortest::utf8(c.code));
        std::string digits;
        EXPECT_EQ(zor::postcards::postal_code_digits(c.code, digits), c.form);
        // The digit string is checked only for the digits form. Seven digits or five pass, with or
        // without the hyphen in the seven-digit case, while the six of "100-001" make the form
        // other.
        if (c.form == CodeForm::digits) {
            EXPECT_EQ(digits, c.digits);
        }
    }
}

}  // namespace
