// The texts of the interchange readers, byte for byte: why a card or row is read past (the
// reason a sink's bad() is given) and why the columns of a CSV file cannot be told.
#pragma once

namespace zor {

inline constexpr const char* kReasonNoEnd = "END:VCARD がありません";
inline constexpr const char* kReasonNoColon = "「:」のない行です";
inline constexpr const char* kReasonCharset = "文字コード %s は読めません";  // the charset
inline constexpr const char* kReasonOpenQuote = "引用符 \" が閉じていません";
// The line of the header row.
inline constexpr const char* kMsgUnknownHeader =
    "%ld 行目の見出しに氏名の列がありません。--columns で列を指定して下さい。\n";
// The name given to --columns.
inline constexpr const char* kMsgUnknownColumn =
    "--columns の %s は列の名前ではありません (NAME FAMILY GIVEN YOMI TEL FAX NO ADR1 ADR2 "
    "ETC1 ETC2 NOTE FLAG MARK, 読まない列は -)。\n";

}  // namespace zor
