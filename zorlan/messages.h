// The texts zorlan writes, byte for byte: what it prints before its screen is up (usage,
// refusals of the start-up), the wait text of a child program, and the texts of the message
// line.
#pragma once

namespace zorlan {

// How the program names itself to a program that the book lock refuses.
inline constexpr const char* kProgramName = "zorlan";

// Printed to the console; the version text goes into the usage.  Its last line tells of the
// way to give the password that the process list never shows.
inline constexpr const char* kUsage =
    "\n\n\033[33m"
    "\tPOMERIT  (%s)\n\n"
    "\t[Usage..]  ZORLAN [-snu] [PASSWARD]\n\n"
    "\t\t-s : パスワード登録機能有効\n"
    "\t\t-n : モノクロ画面\n"
    "\t\t-u : ウイルス感染チェック　あまり信用しないでね。..(^.^)\n"
    "\t\tPASSWARD : 起動者パスワード\n"
    "\n\n\033[m"
    "\t\tZORLAN_PASSWORD : PASSWARD 省略時の起動者パスワード\n";
// For --version; the version text goes into it.
inline constexpr const char* kMsgVersion = "zorlan 2.50 (POMERIT %s)\n";
// Without an environment file: the first part, the line for a user who has no settings
// file anywhere yet, the end.
inline constexpr const char* kMsgNoEnvironmentFile =
    "\n\n\033[33m"
    "\tZORLAN.SYSが、存在しません。\n"
    "\tZORBAT -w を実行して、ZORLAN.SYSを作成して下さい。\n";
inline constexpr const char* kMsgNoSettingsAnywhere =
    "\t新しい住所録は zorbat --new-book で作れます。\n";
inline constexpr const char* kMsgNoEnvironmentFileEnd = "\n\n\033[m";
inline constexpr const char* kMsgScrambleSetting =
    "ZOR_SCRAMBLE: 0 から 255 までの数を指定して下さい。\n";
inline constexpr const char* kMsgNoTerminal =
    "zorlan は端末で使う住所録です。標準入力が端末ではないので終了します。\n";
inline constexpr const char* kMsgDataDirectoryTooLong =
    "%s: データディレクトリの名前が長すぎます。\n";
// zorbat left a rebuild of the book unfinished (the book, the job, the zorbat option).
inline constexpr const char* kMsgRebuildPending =
    "%s の%sが途中で止まっています。「zorbat %s」で完了させて下さい。\n";
inline constexpr const char* kJobReorganisation = "再編成";
inline constexpr const char* kJobRecovery = "リカバリー";
inline constexpr const char* kMsgRebuildMarkerUnreadable =
    "%s が読めません。途中で止まった再編成かリカバリーの印です。中を確かめて下さい。\n";
inline constexpr const char* kMsgJustMoment = "\n\n\n\n\n\n\n\n\n\n\t\tJust Moment Please .....\n";
inline constexpr const char* kMsgClearScreen = "\033*";
// After a memo packed beyond what a memo record holds, in yellow; a key goes on.
inline constexpr const char* kMsgFileSizeError =
    "\n%sFile Size Error\n\n何かキーを押して下さい。%s\n";

// The one line of a run that ends on a failure (zorlan/run_failure.h): what failed, the
// file, and what to do.  The advice is the last %s.
inline constexpr const char* kMsgFileDamaged = "%s が壊れています。%s\n";
inline constexpr const char* kMsgFileUnreadable =
    "%s が読めません。壊れているおそれがあります。%s\n";
inline constexpr const char* kMsgFileNotWritten =
    "%s に書き込めません%s。空きと書き込みの許可を確かめて下さい。%s\n";  // file, cause
inline constexpr const char* kMsgBookNotFlushed =
    "住所録 %s をディスクに書き込めませんでした%s。%s\n";  // base, cause
inline constexpr const char* kMsgFileReadOnly =
    "%s が読み出し専用なので、住所録を開けません。chmod u+w %s で書き込めるようにして下さい。\n";
inline constexpr const char* kMsgFileNotReadable =
    "%s が読めないので、住所録を開けません。chmod u+rw %s で読み書きできるようにして下さい。\n";
inline constexpr const char* kMsgFileNotOpened = "%s が開けません。%s\n";
inline constexpr const char* kMsgFileNotFound = "%s が見つかりません。\n";
inline constexpr const char* kMsgFileRefused =
    "%s はリンクか、このユーザーのふつうのファイルではないので、書き込みません。\n";
inline constexpr const char* kMsgNoDataDirectory =
    "データディレクトリ %s がありません。zorlan.cfg の dbms を直し、zorbat -w を実行して下さい。\n";
inline constexpr const char* kMsgNotStarted = "住所録 %s を開く準備ができませんでした。\n";
inline constexpr const char* kMsgBookFailed = "住所録 %s の操作に失敗しました(%d)。%s\n";
// The advice: the address database can be checked and recovered, the memo database cannot.
inline constexpr const char* kAdviceCheckAndRecover =
    "zorbat -x で調べ、zorbat -r で修復して下さい。";
inline constexpr const char* kAdviceCheck = "zorbat -x で調べて下さい。";
// A key file that cannot account for the record file's entries: -r cannot check it, the
// forced recovery rebuilds it from the record file alone.
inline constexpr const char* kAdviceForcedRecovery = "zorbat -@ で修復して下さい。";
inline constexpr const char* kAdviceMemoBook =
    "メモのデータベースは zorbat では修復できません。控えから戻して下さい。";
// Causes of a failed write, when the file layer gives one.
inline constexpr const char* kCauseNoSpace = "(ディスクに空きがありません)";
inline constexpr const char* kCauseAccess = "(許可がありません)";
inline constexpr const char* kCauseIo = "(入出力エラー)";
inline constexpr const char* kCauseOther = "(エラー %d)";

// The message line: refusals and "not found" plain, notices framed.
inline constexpr const char* kMsgNoEntry = "該当データ無し";
inline constexpr const char* kMsgSelectionNotice = "選択項目を入力して下さい。";
inline constexpr const char* kMsgGroupTaken = "パスワードグループ入力エラー";
inline constexpr const char* kMsgPasswordTaken = "パスワード重複入力エラー";
inline constexpr const char* kMsgNameTaken = "同一氏名が登録済みです。";
inline constexpr const char* kMsgRegistered = "登録しました。";
inline constexpr const char* kMsgNotRegistered = "登録できませんでした。";
inline constexpr const char* kMsgUpdated = "更新しました。";
inline constexpr const char* kMsgDeleted = "削除しました。";
inline constexpr const char* kMsgMemoStored = "メモを記録しました。";
inline constexpr const char* kMsgNoEditor = "\"EDITOR\"環境変数未設定";
inline constexpr const char* kMsgMemoNotPacked = "メモを圧縮できません。メモは前のままです。";
inline constexpr const char* kMsgMemoNotUnpacked = "メモを展開できません。メモは前のままです。";
inline constexpr const char* kMsgMemoWorkFileRefused =
    "作業ファイル(zortmp@)を作れません。メモは前のままです。";
// The editor's text in neither the locale's codeset nor Shift-JIS, or with a character that
// Shift-JIS has not (an emoji).
inline constexpr const char* kMsgMemoNotReadable =
    "メモの文字コードが読めません。メモは前のままです。";
inline constexpr const char* kMsgMemoNoSjisForm =
    "Shift-JISにない文字があります。メモは前のままです。";
inline constexpr const char* kMsgTextWritten = "テキストを出力しました。";
inline constexpr const char* kMsgTextMemoWorkFileRefused =
    "作業ファイル(zortmp@)を作れません。メモは出していません。";
inline constexpr const char* kMsgTextNotWritten = "ADDRESS.TXTに書き込めません。";

}  // namespace zorlan
