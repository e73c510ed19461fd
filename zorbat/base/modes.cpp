#include "zorbat/base/modes.h"

namespace zorbat {

namespace {

struct ModeEntry {
    const char* letters;
    char title[kModeTitleSize];
};

const ModeEntry kModes[] = {
    {"oO", "オリジナル形式  一  括  登  録  "},
    {"cC", "ＣＳＶ形式  一  括  登  録  "},
    {"sS", "データベース再編集  "},
    {"xX", "データベース CHECK  "},
    {"rR", "データベース リカバリー  "},
    {"@", "データベース 強制リカバリー  "},
    {"mM", "マクロ編集テキスト出力  "},
    {"wW", "住所録環境ファイルカスタム  "},
};

}  // namespace

const char* mode_title(std::int16_t mode) {
    if (mode < 0 || mode >= static_cast<std::int16_t>(sizeof kModes / sizeof kModes[0])) return "";
    return kModes[mode].title;
}

std::int16_t mode_of_letter(char letter) {
    for (std::int16_t mode = 0; mode < static_cast<std::int16_t>(sizeof kModes / sizeof kModes[0]);
         ++mode) {
        for (const char* l = kModes[mode].letters; *l != '\0'; ++l) {
            if (*l == letter) return mode;
        }
    }
    return -1;
}

bool mode_writes_book(std::int16_t mode) {
    switch (mode) {
        case kModeOriginal:
        case kModeCsv:
        case kModeReorganise:
        case kModeRecover:
        case kModeForceRecover:
            return true;
        default:
            return false;
    }
}

}  // namespace zorbat
