// The texts zorbat writes, byte for byte: banners and progress on standard output, refusals
// and failures on standard error, and the usage text.
#pragma once

namespace zorbat {

inline constexpr const char* kVersionText = "Ver 2.50   By Q.Harubo";
// For --version; the version text goes into it.
inline constexpr const char* kMsgVersion = "zorbat 2.50 (POMERIT %s)\n";
// How the program names itself to a program that the book lock refuses.
inline constexpr const char* kProgramName = "zorbat";

// Banners and progress.
inline constexpr const char* kMsgClearScreen = "\033*";
inline constexpr const char* kMsgStartBanner = "%s開  始\n";  // the mode's title
inline constexpr const char* kMsgEndBanner = "%s終  了\n";
inline constexpr const char* kMsgSortStart = "\nCSV Input File Sort Start\n";
inline constexpr const char* kMsgSortEnd = "CSV Input File Sort End\n";
inline constexpr const char* kMsgRegistered = "%32.32s 登録\n";  // the key
inline constexpr const char* kMsgCsvLineError = "%32.32s 登録エラー\n";
// A tagged entry whose name: line gives no name (the key, the line number).
inline constexpr const char* kMsgNoNameSkipped =
    "%32.32s 登録しません(%d 行目の name: に氏名がありません)\n";
// A CSV line whose name column holds blanks only (the key, the line's number in the input
// file).
inline constexpr const char* kMsgCsvNoNameSkipped =
    "%32.32s 登録しません(%d 行目に氏名がありません)\n";

// Refusals before a job starts.
inline constexpr const char* kMsgOneFileName = "ファイル名は一つだけ指定して下さい。[%s]\n";
inline constexpr const char* kMsgScrambleSetting =
    "%s=%s は使えません。0 から 255 の数を指定して下さい。\n";
inline constexpr const char* kMsgWorkFileName =
    "%s は並べ替えの作業ファイル名です。別の名前にして下さい。[%s]\n";
inline constexpr const char* kMsgNoInputFile = "登録ファイルが存在しません。[%s]\n";
inline constexpr const char* kMsgInputOpen = "%s File Open Error\n";
// The file, the first line that is not Shift-JIS, the conversion command.
inline constexpr const char* kMsgInputIsUtf8 =
    "%s の %ld 行目は Shift-JIS ではありません (UTF-8 のファイルです)。何も登録しません。\n"
    "Shift-JIS に変換してから登録して下さい:  %s\n";
// The file, the first line with a multi-byte UTF-8 character, the conversion command.
inline constexpr const char* kMsgInputLooksUtf8 =
    "注意: %s の %ld 行目は UTF-8 のようです。Shift-JIS として登録します。"
    "UTF-8 のファイルなら変換して登録し直して下さい:  %s\n";
// The conversion of a file (its name twice); a file that starts with the UTF-8 byte order
// mark (EF BB BF, as Excel's "CSV UTF-8" writes) has it cut off first, as iconv refuses it.
inline constexpr const char* kIconvCommand = "iconv -f UTF-8 -t CP932 %s > %s.sjis";
inline constexpr const char* kIconvCommandBom = "tail -c +4 %s | iconv -f UTF-8 -t CP932 > %s.sjis";
// A UTF-16 file (the file, the conversion command); the command: the codeset iconv reads it
// in (UTF-16 with its byte order mark, UTF-16LE or UTF-16BE without), the file twice.
inline constexpr const char* kMsgInputIsUtf16 =
    "%s は UTF-16 のファイルです。何も登録しません。変換してから登録して下さい:  %s\n";
inline constexpr const char* kIconvUtf16Command = "iconv -f %s -t CP932 %s > %s.sjis";

// zorbat --new-book.
inline constexpr const char* kMsgNewBookMade =
    "新しい住所録を作りました。\n  設定    %s  (zorlan.cfg, ZORLAN.SYS)\n  データ  %s\n";
inline constexpr const char* kMsgNewBookNoHome =
    "HOME が設定されていないので、住所録を置く場所がありません。\n";
inline constexpr const char* kMsgNewBookDataTooLong =
    "%s: データディレクトリの名前が長すぎます (56 バイトまで)。XDG_DATA_HOME "
    "で短い場所を指定して下さい。\n";
inline constexpr const char* kMsgNewBookExists =
    "%s が既にあります。今の住所録はそのままにします。\n";
inline constexpr const char* kMsgNewBookDirectory = "%s か %s が作れません。\n";
inline constexpr const char* kMsgNewBookWrite = "%s に書き込めません。\n";

// Failures of a job.
inline constexpr const char* kMsgDatabaseOpen = "%s が開けません。(%d)\n";  // base, result
inline constexpr const char* kMsgNotStored = "%32.32s 登録できませんでした。(%d)\n";
// At the end of a bulk registration in which stores failed: how many, and how many were
// stored.
inline constexpr const char* kMsgSomeNotStored =
    "%ld 件は登録できませんでした。登録できたのは %ld 件です。\n";
inline constexpr const char* kMsgNotFlushed =
    "%s: 登録した内容をディスクに書き込めませんでした。(%d)\n";  // base, result
// The address database's key file is damaged (the base path): the book takes no stores.
inline constexpr const char* kMsgBookDamaged =
    "%s.KEY が壊れています。zorbat -r で修復して下さい。\n";
// The record file ends before the records of entries on the list (the base path).
inline constexpr const char* kMsgRecordFileDamaged =
    "%s.REC が壊れています。zorbat -r で修復して下さい。\n";
// The key file cannot account for the record file's entries (missing, cut inside or to
// its header): only the recovery from the record file alone rebuilds it (the base path).
inline constexpr const char* kMsgKeyFileLost =
    "%s.KEY が壊れています。zorbat -@ で修復して下さい。\n";
inline constexpr const char* kMsgNoSettingsText =
    "zorlan.cfg が開けません。ZORLAN.SYS は作成しません。\n";
// After it, for zorbat -w: the settings text zorbat reads elsewhere, or, where there is
// none, the way to a new book.
inline constexpr const char* kMsgSettingsTextThere =
    "設定ファイルは %s です。そのディレクトリで zorbat -w を実行して下さい。\n";
inline constexpr const char* kMsgNewBookAdvice = "新しい住所録は zorbat --new-book で作れます。\n";
inline constexpr const char* kMsgEnvironmentCreate = "ZORLAN.SYS が作成できません。\n";
inline constexpr const char* kMsgEnvironmentWrite = "ZORLAN.SYS に書き込めません。\n";

// The rebuild jobs' progress lines (reorganisation and recovery alike).
inline constexpr const char* kMsgProgressCounts = "データ件数 : %6.1ld件  再編成件数 : %6.1ld件";
inline constexpr const char* kMsgProgressBar = "Done..  %s   %3.1ld%%";  // bar, percentage

// Reorganisation and recovery.
inline constexpr const char* kMsgPutError = "database put error\n";
inline constexpr const char* kMsgRecoveryStart = "\nデーターベースの、リカバリーを行います。\n";
inline constexpr const char* kMsgFileOpenError = "File Open Error\n";
inline constexpr const char* kMsgFileReadError = "File Read Error\n";

// The logical check.
inline constexpr const char* kMsgOpenError = "%s Open Error\n";  // the key file
inline constexpr const char* kMsgReadError = "%s Read Error\n";
inline constexpr const char* kMsgNoDatabase = "データーベースが、ありません。\n";
inline constexpr const char* kMsgEmptyBook = "住所録は空です。まだ一件も登録されていません。\n";
inline constexpr const char* kMsgCannotCheck = "キーファイルが破壊されている為、チェック不能\n";
inline constexpr const char* kMsgCannotGoOn = "キーファイルが破壊されている為、チェック継続不能\n";
inline constexpr const char* kMsgRegisteredCount = "\n登録されている件数            %6.1d\n";
inline constexpr const char* kMsgReadableCount = "DataBaseとして読み込める件数  %6.1d\n";
inline constexpr const char* kMsgInvalidCount = "不正なレコード件数            %6.1d\n";
inline constexpr const char* kMsgSound = "DataBase は正常です。\n\n";
inline constexpr const char* kMsgNotSound = "DataBase キーファイルが、正常では有りません。\n";
inline constexpr const char* kMsgDoRecovery = "         リカバリーを行って下さい。\n\n";
// What else the check found wrong, after the counts (block number, then one of the reasons).
inline constexpr const char* kMsgDamageAt = "キーファイルの %lu 番のブロックで、%s\n";
inline constexpr const char* kDamageLoop = "キーの連鎖が一度通ったブロックに戻っています。";
inline constexpr const char* kDamageOutside = "キーの連鎖がファイルの外を指しています。";
inline constexpr const char* kDamageFreedOnChain = "キーの連鎖が削除済みのブロックに入っています。";
inline constexpr const char* kDamageBackLink = "前のブロックへのつながりが合いません。";
inline constexpr const char* kDamageOrder = "キーの順序が乱れています。";
inline constexpr const char* kDamageOwnNumber = "ブロックの番号が合いません。";
inline constexpr const char* kDamageFreeList = "空きブロックの連鎖が壊れています。";
inline constexpr const char* kDamageNoRecord = "レコードがレコードファイルにありません。";

// The safe frame of the rebuilds (reorganisation and recovery): the job's name, the files
// concerned and the command that finishes or repeats it.
inline constexpr const char* kJobReorganisation = "再編成";
inline constexpr const char* kJobRecovery = "リカバリー";
inline constexpr const char* kMsgWorkCopyFailed =
    "作業ファイル %s が作れませんでした。データベースはそのままです。\n";
inline constexpr const char* kMsgBookFileMissing =
    "%s がありません。データベースはそのままです。\n";
inline constexpr const char* kMsgNewFileFailed =
    "%s が作れませんでした。データベースはそのままです。\n";
inline constexpr const char* kMsgRebuildNotFinished =
    "%sは終わりませんでした。データベースは元のままです。\n"
    "作業ファイル %s は残してあります。「zorbat %s」でやり直して下さい。\n";
inline constexpr const char* kMsgRebuildNotInstalled =
    "%sの仕上げができませんでした。新しいファイルは %s と %s にあります。\n"
    "作業ファイル %s は残してあります。「zorbat %s」で仕上げて下さい。\n";
inline constexpr const char* kMsgRebuildBroken =
    "%sは途中で止まりました。作業ファイル %s は残してあります。\n"
    "「zorbat %s」で完了させて下さい。\n";
inline constexpr const char* kMsgRebuildPending =
    "%s の%sが途中で止まっています。「zorbat %s」で完了させて下さい。\n";
inline constexpr const char* kMsgRebuildMarkerUnreadable =
    "%s が読めません。途中で止まった再編成かリカバリーの印です。中を確かめて下さい。\n";
inline constexpr const char* kMsgRebuildRestarted = "途中で止まった%sを、初めからやり直します。\n";
inline constexpr const char* kMsgRebuildCompleted = "途中で止まった%sを仕上げました。\n";
inline constexpr const char* kMsgRebuildMissing =
    "%s も %s もありません。途中で止まった%sを仕上げられません。\n";
inline constexpr const char* kMsgWorkCopyJoin = " と ";
// The reorganisation refuses a chain it cannot follow to its end: entries would be lost.
inline constexpr const char* kMsgCannotReorganise =
    "このままでは再編成できません。データベースはそのままです。"
    "「zorbat -@」でリカバリーして下さい。\n";
// -r after a check that could not be made: the recovery that needs no key file.
inline constexpr const char* kMsgUseForcedRecovery =
    "キーファイルを調べられないので、リカバリーしませんでした。"
    "「zorbat -@」でリカバリーして下さい。\n";
inline constexpr const char* kMsgRecordMissing =
    "%lu 番のブロックのレコードがレコードファイルにありません。\n";
// The check, the reorganisation and -r of a key file that cannot account for the record
// file's entries: the base path twice, the number of entry slots.
inline constexpr const char* kMsgKeysMissing =
    "%s.KEY には %s.REC の %ld 件のレコードのキーがありません。"
    "「zorbat -@」でレコードファイルから作り直せます。\n";

// The macro output (zorbat -m).  An error in a macro is reported into the output: the
// first line, the macro line, then the message of the error.  These texts hold "%" and are
// written as they are, never as formats.
inline constexpr const char* kMsgMacroError = "次のマクロ文に誤りがあります。\n";
inline constexpr const char* kMsgMacroOfile = "%OFILE マクロ定義エラー\n";
inline constexpr const char* kMsgMacroDo = "%DO マクロ定義エラー\n";
inline constexpr const char* kMsgMacroEnddo = "%ENDDO マクロ定義エラー\n";
inline constexpr const char* kMsgMacroExit = "%EXIT マクロ定義エラー\n";
inline constexpr const char* kMsgMacroIf = "%IF マクロ定義エラー\n";
inline constexpr const char* kMsgMacroThen = "%THEN マクロ定義エラー\n";
inline constexpr const char* kMsgMacroEndif = "%ENDIF マクロ定義エラー\n";
inline constexpr const char* kMsgMacroCheck = "%CHECK マクロ定義エラー\n";
inline constexpr const char* kMsgMacroRead = "%READ マクロ定義エラー\n";
inline constexpr const char* kMsgMacroUnknown = "マクロ未定義エラー\n";
inline constexpr const char* kMsgMacroFileOpen = "マクロ定義ファイルＯＰＥＮエラー\n";
// The macro file beside the program (or in the user's settings directory) that is not there
// either.
inline constexpr const char* kMsgMacroFileMissing =
    "カレントディレクトリの ZORLAN.MAC も %s もありません。\n";
inline constexpr const char* kMsgMacroLineTooLong = "マクロの行が 255 バイトを超えています。\n";
inline constexpr const char* kMsgMacroOfileName =
    "%OFILE ファイル名エラー (作業ディレクトリの中の 63 バイトまでの名前にして下さい)\n";
inline constexpr const char* kMsgMacroOfileMacroFile =
    "%OFILE ファイル名エラー (実行中のマクロファイルです)\n";
inline constexpr const char* kMsgMacroOfileBookFile =
    "%OFILE ファイル名エラー (住所録のファイルです)\n";
inline constexpr const char* kMsgMacroOfileMemoFile =
    "%OFILE ファイル名エラー (メモの作業ファイルです)\n";
// On standard error, when the output is a link or another user's file (a format).
inline constexpr const char* kMsgMacroOutputRefused =
    "%s はリンクか、このユーザーのふつうのファイルではないので、書き込みません。\n";
// On standard error, when the output could not be written to its end (a format).
inline constexpr const char* kMsgMacroWrite = "%s に書き込めません。\n";

// The interchange: zorbat --import and --export (docs/interchange.md).
// Why a card or row is read past (the reason of kMsgSkippedEntry); the readers' own in
// interchange/messages.h.
inline constexpr const char* kReasonNoName = "氏名がありません";
// The file, the line of the fault, the reason.
inline constexpr const char* kMsgSkippedEntry = "%s の %ld 行目: %s。読み飛ばしました。\n";
// The line, the name, the fields (NAME ADR1 ...).
inline constexpr const char* kMsgFieldsCut = "%ld 行目 %s: %s を切り詰めました。\n";
// The name, its line, what was done.
inline constexpr const char* kMsgDuplicate = "重複 %s (%ld 行目): %s\n";
inline constexpr const char* kDuplicateSkipped = "登録しませんでした";
inline constexpr const char* kDuplicateInBookSkipped = "住所録にあるので登録しませんでした";
inline constexpr const char* kDuplicateReplaced = "置き換えました";
inline constexpr const char* kMsgImportProgress = "\r取り込み中 %ld 件";
// Entries stored (of them replacing one), duplicates and what became of them, fields cut,
// characters that became 〓, cards or rows read past.
inline constexpr const char* kMsgImportSummary =
    "取り込み %ld 件 (置き換え %ld 件)、重複 %ld 件 (%s)、切り詰め %ld 項目、〓 %ld 文字、"
    "読み飛ばし %ld 件\n";
inline constexpr const char* kSummarySkipped = "登録せず";
inline constexpr const char* kSummaryReplaced = "置き換え";
inline constexpr const char* kMsgCannotRead = "%s が読めません。\n";
// A UTF-16 input of the import (the input's name, the conversion); the conversion of a
// file (the codeset, the file twice) or of the standard input (the codeset).
inline constexpr const char* kMsgImportIsUtf16 =
    "%s は UTF-16 のファイルです。何も取り込みません。UTF-8 に変換してから取り込んで下さい:  "
    "%s\n";
inline constexpr const char* kIconvUtf16ToUtf8 = "iconv -f %s -t UTF-8 %s > %s.utf8";
inline constexpr const char* kIconvUtf16ToUtf8Piped =
    "... | iconv -f %s -t UTF-8 | zorbat --import -";
// An import into a data directory that holds no book yet: the book's base path.
inline constexpr const char* kMsgImportNewBook =
    "住所録がないので、新しく作ります: %s (.KEY, .REC)\n"
    "  どのディレクトリからも使える住所録は zorbat --new-book で作れます。\n";
// How the messages of an import name its standard input (--import -).
inline constexpr const char* kStandardInputName = "標準入力";
inline constexpr const char* kMsgUnknownCharset =
    "--charset %s は iconv の知らない文字コードです。\n";
inline constexpr const char* kMsgOptionValue = "%s の後に値がありません。\n";
inline constexpr const char* kMsgUnknownOption = "%s はここでは使えません。\n";
inline constexpr const char* kMsgExportFormat = "--export の形式は vcard か csv です。[%s]\n";
inline constexpr const char* kMsgExportCreate = "%s が作れません。\n";
inline constexpr const char* kMsgExportBookFile =
    "%s は住所録のファイルです。書き出しませんでした。\n";
inline constexpr const char* kMsgExportWrite = "%s に書き込めません。\n";
inline constexpr const char* kMsgExportSummary = "書き出し %ld 件、〓 %ld 文字\n";

// zorbat --sync.
inline constexpr const char* kMsgVcardVersion = "--vcard-version は 3.0 か 4.0 です。[%s]\n";
inline constexpr const char* kMsgSyncNoCollection =
    "%s はカードのディレクトリ (vdir) ではありません。\n";
inline constexpr const char* kMsgSyncCardStore =
    "カード集 %s が作れないか、その状態 %s が読めません。\n";
inline constexpr const char* kMsgSyncFailed =
    "カード集 %s への書き込みか住所録の更新が途中でできませんでした。(%d) "
    "原因を除いてからもう一度 zorbat --sync を実行すれば、両方が揃います。\n";
// conflicts: the entry's name, the card's file (and the file of the other side's card)
inline constexpr const char* kMsgSyncBothChanged =
    "衝突 %s: 住所録とカードの両方で変更されていました。住所録の内容を %s に書き、"
    "相手のカードは %s に残しました。\n";
inline constexpr const char* kMsgSyncBothAdded =
    "衝突 %s: 住所録とカード集の両方に新しくありました。住所録の内容を %s に書き、"
    "相手のカードは %s に残しました。\n";
inline constexpr const char* kMsgSyncChangedDeleted =
    "衝突 %s: カードが消され、住所録では変更されていました。カード %s を書き直しました。\n";
inline constexpr const char* kMsgSyncDeletedChanged =
    "衝突 %s: 住所録から消され、カードでは変更されていました。カード %s から登録し直しました。\n";
// unsettled cards: the card's file (and the name it gives)
inline constexpr const char* kMsgSyncUnreadable =
    "未解決 %s: 一枚の vCard として読めません。そのままにしました。\n";
inline constexpr const char* kMsgSyncNoName = "未解決 %s: 氏名がありません。そのままにしました。\n";
inline constexpr const char* kMsgSyncNameHeld =
    "未解決 %s: 氏名 %s は住所録の別のカードの項目です。そのままにしました。\n";
// the entry's name and the card's file
inline constexpr const char* kMsgSyncNoteKept =
    "備考 %s: 備考に入りきらないメモを書き換えました。元のメモは %s の X-ZORLAN-FORMER-NOTE "
    "に残しました。\n";
// the card's file
inline constexpr const char* kMsgSyncChangedMeanwhile =
    "変更中 %s: 同期の間にほかのプログラムが書き換えたので、そのままにしました。次の zorbat "
    "--sync で揃えます。\n";
inline constexpr const char* kMsgSyncSettle =
    "相手のカードと未解決のカードは、氏名を直すか (khard edit など) 要らなければ消して "
    "(khard remove など)、もう一度 zorbat --sync を実行して下さい。\n";
inline constexpr const char* kMsgSyncSummary =
    "同期 %s\n"
    "  住所録へ: 追加 %ld 件、変更 %ld 件、改名 %ld 件、削除 %ld 件\n"
    "  カードへ: 追加 %ld 件、変更 %ld 件、改名 %ld 件、削除 %ld 件\n"
    "  衝突 %ld 件、未解決 %ld 件、見えない組のカード %ld 件\n";
inline constexpr const char* kStandardOutput = "標準出力";
// The shell interface: zorbat --query, --show, --add, --delete, --add-from (docs/shell.md).
// The first line of --query in the mutt form (the count).
inline constexpr const char* kMsgQueryFound = "%ld 件見つかりました。\n";
// Nothing found: zorlan's own words; for the mutt form the one line on standard output.
inline constexpr const char* kMsgNoEntry = "該当データ無し\n";
inline constexpr const char* kMsgNoAddress = "該当データにメールアドレスがありません。\n";
inline constexpr const char* kMsgNoNumber = "該当データに電話番号がありません。\n";
// The mutt form's one line when the book could not be read (standard error says why).
inline constexpr const char* kMsgQueryFailed = "住所録を読めませんでした。\n";
inline constexpr const char* kMsgQueryFormat =
    "--format は mutt、tsv、phone、json のどれかです。[%s]\n";
inline constexpr const char* kMsgShellTwoJobs = "%s と %s は一緒に使えません。\n";
inline constexpr const char* kMsgShellNoName = "%s の後に氏名がありません。\n";
// A name that several entries answer to (the name, how many), then each of them.
inline constexpr const char* kMsgSeveralEntries =
    "「%s」に当たるデータが %ld 件あります。氏名で一件に絞って下さい:\n";
inline constexpr const char* kMsgSeveralEntry = "  %s\n";
// zorlan's refusal of a name the book holds, with the name.
inline constexpr const char* kMsgShellNameTaken = "同一氏名が登録済みです。[%s]\n";
inline constexpr const char* kMsgShellRegistered = "登録しました。[%s]\n";
inline constexpr const char* kMsgShellDeleted = "削除しました。[%s]\n";
inline constexpr const char* kMsgShellNotStored = "%s: 登録できませんでした。(%d)\n";
inline constexpr const char* kMsgShellNotDeleted = "%s: 削除できませんでした。(%d)\n";
inline constexpr const char* kMsgShellNotFlushed =
    "%s: 書き込んだ内容をディスクに書き込めませんでした。(%d)\n";
inline constexpr const char* kMsgDeleteQuestion = "%s を削除しますか? (y/N) ";
inline constexpr const char* kMsgDeleteDeclined = "削除しませんでした。\n";
// --add without a name (none given, or the card gives none).
inline constexpr const char* kMsgAddNoName = "氏名がありません。--name で指定して下さい。\n";
// An option whose value does not fit its field (the option, the field's width).
inline constexpr const char* kMsgAddTooLong =
    "%s が長すぎます (%d バイトまで)。登録しませんでした。\n";
inline constexpr const char* kMsgAddNoSjisForm =
    "%s に Shift-JIS にない文字があります。登録しませんでした。\n";
inline constexpr const char* kMsgAddOneByte = "%s は 1 バイトの文字で指定して下さい。[%s]\n";
// --add with a card on standard input.
inline constexpr const char* kMsgAddNoCard = "標準入力に vCard がありません。\n";
inline constexpr const char* kMsgAddSeveralCards =
    "標準入力に vCard が %ld 枚あります。一枚ずつにするか、zorbat --import で取り込んで下さい。\n";
// --add with neither options nor a card piped in.
inline constexpr const char* kMsgAddNothing =
    "--name などで項目を指定するか、vCard を標準入力に渡して下さい (zorbat --add < card.vcf)。\n";
// The field of the card that was cut (the name, the fields).
inline constexpr const char* kMsgAddCut = "%s: %s を切り詰めました。\n";
// --add-from.
inline constexpr const char* kMsgNoSender = "メールに差出人 (From:) のアドレスがありません。\n";
inline constexpr const char* kMsgSenderKnown = "%s <%s> は登録済みです。\n";
inline constexpr const char* kMsgAddressAdded = "%s にメールアドレス %s を加えました。\n";
// The card store could not be brought into step (the collection, its state file).
inline constexpr const char* kMsgShellCards =
    "カードの保存場所 %s (%s) に書き込めませんでした。次の zorbat --sync で揃えて下さい。\n";
// The labels of --show, as the entry form names the fields.
inline constexpr const char* kShowName = "氏    名";
inline constexpr const char* kShowReading = "読    み";
inline constexpr const char* kShowTel = "電話番号";
inline constexpr const char* kShowFax = "Ｆａｘ番号";
inline constexpr const char* kShowPostal = "郵便番号";
inline constexpr const char* kShowAddress = "住    所";
inline constexpr const char* kShowRemarks = "備    考";
inline constexpr const char* kShowMark = "検索分類";
inline constexpr const char* kShowGroup = "検索区分";
inline constexpr const char* kShowEmail = "メール";
inline constexpr const char* kShowCard = "カード";
inline constexpr const char* kShowMemo = "メ    モ";

// --help: the long options, after the usage text.
inline constexpr const char* kUsageLongOptions =
    "\tzorbat --import FILENAME|- [--replace] [--columns LIST] [--no-header] [--charset NAME]\n"
    "\t\t : vCard (2.1/3.0/4.0) か CSV (UTF-8 / Shift-JIS) を取り込む (- は標準入力)\n"
    "\tzorbat --export vcard|csv [FILENAME]\n"
    "\t\t : 見える全件を vCard 4.0 か CSV (UTF-8) で書き出す (パスワードは ZORLAN_PASSWORD)\n"
    "\tzorbat --postcards FILE.pdf [--preview FILE.png] [--honorific 敬称] [--no-boxes]\n"
    "\t       [--no-sender] [--settings FILE] [--sender-name|-no|-adr1|-adr2 値]\n"
    "\t\t : 宛名をはがきに縦書きで印刷する PDF を作る\n"
    "\tzorbat --labels FILE.pdf --sheet a4-12|a4-21|a4-24 [--start N] [--preview FILE.png]\n"
    "\t\t : 宛名ラベルの PDF を作る\n"
    "\t\t   宛先: [--group C] [--marked|--unmarked] [--name 先頭] [--list FILE]\n"
    "\t\t         [--order code|name|list] (パスワードは ZORLAN_PASSWORD)\n"
    "\tzorbat --query 文字列 [--format mutt|tsv|phone|json]\n"
    "\t\t : 氏名・読み・電話番号・メールアドレスで探す (mutt の query_command に)\n"
    "\tzorbat --show 氏名 : 一件をすべて見せる\n"
    "\tzorbat --add --name 氏名 [--tel 番号] [--fax 番号] [--postal 郵便番号] [--address 住所]\n"
    "\t\t[--address2 住所] [--note 備考]... [--reading 読み] [--email アドレス]...\n"
    "\t\t[--mark 0|1] [--group 区分] : 一件登録する (オプションがなければ標準入力の vCard)\n"
    "\tzorbat --delete 氏名 [--yes] : 一件削除する\n"
    "\tzorbat --add-from : 標準入力のメールの差出人を登録する\n"
    "\tzorbat --sync [DIRECTORY] [--vcard-version 3.0|4.0]\n"
    "\t\t : カード集 (vdir) と住所録を両方向に揃える (vdirsyncer で CardDAV へ)\n"
    "\tzorbat --new-book : 新しい住所録を作る\n"
    "\tzorbat --help | --version\n";

// A build without a typesetting library, for --postcards and --labels (what is missing).
inline constexpr const char* kMsgNoTypesetter =
    "この zorbat は %s なしで作られたので印刷できません。\n";
// The typesetting module (or a library it needs) that could not be loaded, and why.
inline constexpr const char* kMsgTypesetterNotLoaded = "印刷の部品を読み込めません: %s\n";

// For an unknown option letter; the version text goes into it.
inline constexpr const char* kUsage =
    "\n\n\033[33m"
    "\tPOMERIT 一括登録 & データベース再編成 (%s)\n\n"
    "\t[Usage..]\tZORBAT  [-ocmsxru]    [FILENAME]\n\n"
    "\t-o|-O\t : オリジナル形式指定\n"
    "\t-c|-C\t : ＣＳＶ形式指定\n"
    "\t\t\t( [o|c] の時は、ファイル名必須)\n\n"
    "\t-m|-M\t : マクロによるテキスト出力\n"
    "\t-w|-W\t : 住所録環境ファイルカスタム\n"
    "\t-s|-S\t : データベース再編成\n"
    "\t-x|-X\t : データベースの論理チェック\n"
    "\t-r|-R\t : データベースのリカバリー\n"
    "\t-u|-U\t : ウイルス感染チェック  あんまり信用しないように..(^.^)\n"
    "\t\t\t( [m|s|x|r|u] の時は、ファイル名不要)\n\n"
    "\tFILENAME : テキストファイル名 (一括登録時、必須)\n"
    "\n\n\033[m";

}  // namespace zorbat
