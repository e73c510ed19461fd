// The texts zorsift writes, byte for byte.  Every message but one names the program as
// kProgramName; the missing-listed-file message names the work file's stem instead.
#pragma once

namespace zorsift {

inline constexpr const char* kProgramName = "Sort  ";
inline constexpr const char* kListProgramName = "SORTWK";

// Progress and counts on standard output (all but the first line end only when not silent).
inline constexpr const char* kMsgFiles = "%s : [%s --> %s]\n";
inline constexpr const char* kMsgCounts = "%s : %dbyte x %ldrec = %ldbyte\n";
inline constexpr const char* kMsgBlockCount = "Block Read Count: %5d / %5d --> ";
inline constexpr const char* kMsgRead = "Read --> ";
inline constexpr const char* kMsgSort = "Sort --> ";
inline constexpr const char* kMsgWrite = "Write --> ";
inline constexpr const char* kMsgOk = "OK\n";
inline constexpr const char* kMsgMergeCount = "Merg Write Count: %5ld / %5d\n";
inline constexpr const char* kMsgLapTime = "%s : Sort & Merg LAP Time %02lu:%02lu:%02lu.%03lu\n";

// Failures on standard error; each ends the run with exit code 1.
inline constexpr const char* kMsgRecordLengthOver = "%s : ﾚｺｰﾄﾞ長ｵｰﾊﾞｰ\n";
inline constexpr const char* kMsgInputNothing = "%s : Input File Nothing %s\n";
inline constexpr const char* kMsgNoOutput = "%s : OutFileの指定が有りません。\n";
inline constexpr const char* kMsgSameFile =
    "%s : Input File と Output File が同じではｿｰﾄ出来ません。\n";
inline constexpr const char* kMsgOutputCreate = "%s : Output File Create Error %s\n";
inline constexpr const char* kMsgSortArea = "%s : ｿｰﾄﾃﾞｰﾀ用ﾜｰｸﾒﾓﾘ獲得ｴﾗｰ\n";
inline constexpr const char* kMsgMergeHeads = "%s : ﾏｰｼﾞﾃﾞｰﾀ用ﾜｰｸﾒﾓﾘ獲得ｴﾗｰ\n";
inline constexpr const char* kMsgMergeCounts = "%s : ﾏｰｼﾞｶｳﾝﾄ用ﾜｰｸﾒﾓﾘ獲得ｴﾗｰ\n";
inline constexpr const char* kMsgTmpCreate = "%s : Tmp File Create Error %s\n";
inline constexpr const char* kMsgBlockWrite =
    "%s: 64KB単位でｿｰﾄしたﾃﾞｰﾀのWrite Error ( COUNT=%d, errno=%d )\n";
inline constexpr const char* kMsgMergeWriteFull = "%s: ﾏｰｼﾞ後ﾃﾞｰﾀのWrite Error2 ( errno=%d )\n";
inline constexpr const char* kMsgMergeWriteLast = "%s: ﾏｰｼﾞ後ﾃﾞｰﾀのWrite Error1 ( errno=%d )\n";
inline constexpr const char* kMsgListMissing = "%s : ﾌｧｲﾙ %sが見つかりません。\n";
inline constexpr const char* kMsgListedMissing = "%s : ﾌｧｲﾙ %s内の %sが見つかりません。\n";

// Failures the original texts have no words for: inputs that cannot be sorted as given,
// and I/O that fails where a silent carry-on would hand back a wrong result.
inline constexpr const char* kMsgNoInput = "%s : InFileの指定が有りません。\n";
inline constexpr const char* kMsgPartialRecord =
    "%s : ﾌｧｲﾙ長 %ld はﾚｺｰﾄﾞ長 %d の倍数ではありません。\n";
inline constexpr const char* kMsgKeyOutside = "%s : ｷｰ位置 %ld がﾚｺｰﾄﾞ(%dbyte)の外です。\n";
inline constexpr const char* kMsgWorkFileOutput =
    "%s : Output File に Work File %s は指定出来ません。\n";
inline constexpr const char* kMsgWorkFileInput =
    "%s : Input File に Work File %s は指定出来ません。\n";
inline constexpr const char* kMsgWorkFileList =
    "%s : List File に Work File %s は指定出来ません。\n";
inline constexpr const char* kMsgWorkFileListed =
    "%s : ﾌｧｲﾙ %s内の Work File %s は連結出来ません。\n";
inline constexpr const char* kMsgInputRead = "%s : Input File Read Error %s\n";
inline constexpr const char* kMsgMergeRead = "%s: ﾏｰｼﾞ前ﾃﾞｰﾀのRead Error ( errno=%d )\n";
inline constexpr const char* kMsgRename = "%s : Rename Error %s --> %s\n";
inline constexpr const char* kMsgMergePass = "Merg Pass: %5d / %5d\n";
inline constexpr const char* kMsgBadSetting = "%s : %s=%s は使えません。数を指定して下さい。\n";

inline constexpr const char* kMsgVersion = "zorsift 2.50\n";

inline constexpr const char* kUsage =
    "Usage: zorsift [/Nlength] [/S] [/V] [/Cstart[:length]] [/R] [/M] input output\n"
    "  /N  record length (at most 1023; without it, the first line's length)\n"
    "  /S  silent: no progress, counts or time\n"
    "  /V  text lines of varying length, padded with blanks to the longest\n"
    "  /C  key start (0-based) and length; the rest of the record without a length\n"
    "  /R  descending order\n"
    "  /M  compare keys as exact bytes (otherwise A-Z equal a-z)\n"
    "  input may be @listfile: the files it names, one a line, sorted together\n"
    "Settings: ZORSIFT_THREADS (most threads; default all processors),\n"
    "          ZORSIFT_MEMORY (most memory, e.g. 512M or 2G; default a quarter of the machine's)\n";

}  // namespace zorsift
