// The texts lha writes, byte for byte: printf formats, each named for what it reports.
// Errors go to standard error and start with "lha: "; member lines go to standard output
// unless -n2 asked for silence.
#pragma once

namespace lha {

inline constexpr const char* kMsgVersion = "lha (zorlan) 2.50\n";

inline constexpr const char* kUsage =
    "lha - LZH archiver (level-2 headers, -lh5- packing)\n"
    "usage: lha <command> [-switches] <archive[.lzh]> [target\\] [files...]\n"
    "commands:\n"
    "  a   add files to the archive, replacing members of the same name\n"
    "  u   the same: a member is replaced even by an older or equally old file\n"
    "  x   extract members, with their directories (into target\\ when given)\n"
    "  e   extract members without their directories\n"
    "  p   write the members' bytes, and nothing else, to standard output\n"
    "  l   list the members            v   list them with header level and OS\n"
    "  t   test the archive: unpack every member and check its CRC\n"
    "switches (a group such as -n2s may stand anywhere after the command):\n"
    "  n0  a message for every member (the default)\n"
    "  n1  no progress display (this lha has none, so the same as n0)\n"
    "  n2  print nothing but errors\n"
    "  s   never ask a question (this lha asks none; given by the memo commands)\n"
    "  c   x/e: replace files on disk even when they are newer than the member\n"
    "  x   a/u: store the path relative to the current directory, not only the name\n"
    "Names may use * and ? to pick members.  A damaged archive or member is\n"
    "reported and ends lha with exit code 1 (2 for a wrong command line); nothing is\n"
    "ever written outside the target directory.\n";

// A wrong command line: the reason, then kUsage.
inline constexpr const char* kMsgCommandLine = "lha: %s\n";
inline constexpr const char* kMsgNoCommand = "no command given";
inline constexpr const char* kMsgUnknownCommand = "unknown command ";
inline constexpr const char* kMsgUnknownSwitch = "unknown switch -";
inline constexpr const char* kMsgNoArchive = "no archive given";
inline constexpr const char* kMsgNoFiles = "no files to add";

// Failures, each with the archive, file or member it concerns.
inline constexpr const char* kMsgProblem = "lha: %s: %s\n";
inline constexpr const char* kMsgAtOffset = "%s at offset %llu";
inline constexpr const char* kMsgCannotOpenArchive = "lha: cannot open the archive %s\n";
inline constexpr const char* kMsgCannotReadArchive = "lha: cannot read the archive %s\n";
inline constexpr const char* kMsgCannotWriteArchive = "lha: cannot write the archive %s\n";
inline constexpr const char* kMsgArchiveIsDirectory = "lha: %s is a directory\n";
inline constexpr const char* kMsgDamagedArchiveKept =
    "lha: %s: %s; the archive is left as it was\n";
inline constexpr const char* kMsgArchiveKept = "lha: %s is left as it was\n";
inline constexpr const char* kMsgArchiveNotAdded = "lha: %s: the archive itself is not added\n";
inline constexpr const char* kMsgCannotReadFile = "lha: cannot read %s\n";
inline constexpr const char* kMsgNoStoredName =
    "lha: %s: cannot be stored (no name left, a name too long, or 4 GB or more)\n";
inline constexpr const char* kMsgNotInArchive = "lha: %s: not in the archive\n";
inline constexpr const char* kMsgCannotMakeTarget = "lha: cannot make the directory %s\n";
inline constexpr const char* kMsgOutsideTarget =
    "lha: %s: refused, the name leads outside the target directory\n";
inline constexpr const char* kMsgThroughLink =
    "lha: %s: refused, a directory on its way is a symbolic link\n";
inline constexpr const char* kMsgCannotMakeDirectory = "lha: %s: cannot make the directory %s\n";
inline constexpr const char* kMsgCannotCreate = "lha: %s: cannot create %s\n";
inline constexpr const char* kMsgCannotWrite = "lha: %s: cannot write %s\n";
inline constexpr const char* kMsgCannotReplace = "lha: %s: cannot replace %s\n";

// What a header or a member's data is wrong with (after "lha: <name>: ").
inline constexpr const char* kWhyUnreadable = "the archive cannot be read";
inline constexpr const char* kWhyHeaderTruncated = "truncated archive (a header runs past its end)";
inline constexpr const char* kWhyDataTruncated =
    "truncated archive (the packed data runs past its end)";
inline constexpr const char* kWhyNotLzh = "not an LZH header";
inline constexpr const char* kWhyChecksum = "bad header checksum";
inline constexpr const char* kWhyHeaderCrc = "bad header CRC";
inline constexpr const char* kWhyNameDoesNotFit = "bad header (its name does not fit)";
inline constexpr const char* kWhyShortHeader = "bad header (too short)";
inline constexpr const char* kWhyShortExtension = "bad header (an extension is too short)";
inline constexpr const char* kWhyExtensionDoesNotFit = "bad header (an extension does not fit)";
inline constexpr const char* kWhySizes = "wrong sizes in a header";
inline constexpr const char* kWhyLevel = "header level %d is not supported";
inline constexpr const char* kWhyMethod = "method %s is not supported";
inline constexpr const char* kWhyCrc = "CRC error (the unpacked data is not what was packed)";
inline constexpr const char* kWhyBadTable = "damaged data (a Huffman table describes no code)";
inline constexpr const char* kWhyBadCode = "damaged data (a bit pattern is no code)";
inline constexpr const char* kWhyPastEnd = "damaged data (the packed data ends too early)";
inline constexpr const char* kWhyTooLong = "damaged data (longer than its stated size)";
inline constexpr const char* kWhyOutput = "the output cannot be written";

// Member lines on standard output.
inline constexpr const char* kMsgPacked = "%s - packed %llu -> %llu bytes (%s, %s)\n";
inline constexpr const char* kMsgExtracted = "%s - extracted\n";
inline constexpr const char* kMsgKeptNewer =
    "%s - skipped: the file on disk is not older (-c replaces it)\n";
inline constexpr const char* kMsgTested = "%s - OK\n";
inline constexpr const char* kMsgAllTested = "%d %s OK\n";

// The listing of l and v.
inline constexpr const char* kListHeading =
    "  Original     Packed  Ratio Date       Time     Method CRC  Name\n";
inline constexpr const char* kListHeadingVerbose =
    "  Original     Packed  Ratio Date       Time     Method CRC  Lv OS Name\n";
inline constexpr const char* kListRule =
    "---------- ---------- ------ ---------- -------- ------ ---- ----\n";
inline constexpr const char* kListRuleVerbose =
    "---------- ---------- ------ ---------- -------- ------ ---- -- -- ----\n";
inline constexpr const char* kListLine =
    "%10llu %10llu %s %04d-%02d-%02d %02d:%02d:%02d %-6s %04x ";
inline constexpr const char* kListLevelOs = "%2d %-2s ";
inline constexpr const char* kListTotal = "%10llu %10llu %s %d %s\n";
inline constexpr const char* kRatio = "%5.1f%%";
inline constexpr const char* kOneMember = "member";
inline constexpr const char* kMembers = "members";

}  // namespace lha
