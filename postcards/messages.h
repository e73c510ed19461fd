// The texts of the printed output (zorbat --postcards, --labels), byte for byte.  An
// entry's name goes first where a line is about one entry.
#pragma once

namespace zor::postcards {

// Per entry (the entry's name first).
inline constexpr const char* kMsgNoPostalCode =
    "%s: 郵便番号がありません。枠を空けて印刷します。\n";
inline constexpr const char* kMsgUnreadableCode =
    "%s: 郵便番号 [%s] が読めません。枠を空けて印刷します。\n";
inline constexpr const char* kMsgNoAddress = "%s: 住所がありません。印刷しませんでした。\n";
inline constexpr const char* kMsgCardTooLong =
    "%s: 住所が 2 行に収まりません。印刷しませんでした。\n";
inline constexpr const char* kMsgLabelTooLong =
    "%s: 住所と氏名がラベルに収まりません。印刷しませんでした。\n";
inline constexpr const char* kMsgSmallName = "%s: 氏名が長いので %.1f mm の文字で印刷します。\n";
inline constexpr const char* kMsgTooManyJointNames =
    "%s: 連名は %d 人までです。後の名前は印刷しませんでした。\n";
inline constexpr const char* kMsgNotInBook = "%s: 住所録にありません。\n";

// The run.
inline constexpr const char* kMsgNoEntries = "印刷する宛先がありません。\n";
// A long run's progress on a terminal, one line rewritten in place: entries done, of all.
inline constexpr const char* kMsgProgress = "\r印刷中 %d / %d 件";
inline constexpr const char* kMsgCardsWritten = "はがき %d 枚を %s に書き出しました。\n";
inline constexpr const char* kMsgLabelsWritten =
    "ラベル %d 枚 (用紙 %d 枚) を %s に書き出しました。\n";
inline constexpr const char* kMsgLeftOut = "印刷しなかった宛先 %d 件\n";
inline constexpr const char* kMsgPreviewWritten = "1 枚目を %s に描きました。\n";
inline constexpr const char* kMsgNoFont =
    "明朝体のフォント (%s) が見つかりません。fonts-ipaexfont-mincho か "
    "fonts-noto-cjk を入れて下さい。\n";
inline constexpr const char* kMsgSenderTooLong = "差出人の住所と氏名が枠に収まりません。\n";
inline constexpr const char* kMsgCreate = "%s が作れません。\n";
inline constexpr const char* kMsgWrite = "%s に書き込めません。\n";
inline constexpr const char* kMsgBookFile = "%s は住所録のファイルです。書き出しませんでした。\n";
inline constexpr const char* kMsgDatabaseOpen = "%s が開けません。(%d)\n";
inline constexpr const char* kMsgListOpen = "%s が開けません。\n";

// The command line and the settings file.
inline constexpr const char* kMsgOptionValue = "%s には値が要ります。\n";
inline constexpr const char* kMsgUnknownOption = "%s は使えないオプションです。\n";
inline constexpr const char* kMsgBadValue = "%s の値 [%s] が違います。\n";
inline constexpr const char* kMsgUnknownSheet =
    "ラベル用紙 %s はありません。a4-12, a4-21, a4-24 のどれかです。\n";
inline constexpr const char* kMsgNeedsSheet = "--labels には --sheet が要ります。\n";
inline constexpr const char* kMsgOneJob = "--postcards と --labels は一度にどちらか一つです。\n";
inline constexpr const char* kMsgSettingsOpen = "%s が読めません。\n";
inline constexpr const char* kMsgSettingsValue = "%s の %d 行目: %s の値 [%s] が違います。\n";

}  // namespace zor::postcards
