// The marker of a rebuild of the address database (zorbat -s, -r, -@) and the names of the
// files a rebuild makes beside the book.  A rebuild builds the new record and key files
// beside the old ones (base + ".NRC", base + ".NKY") and only then puts them in place, so a
// whole copy of the data stays in the data directory at every moment.  Two markers tell a
// later program how far it got:
//
//   base + ".BLD"  written before the first new file is made: the book's own files are as
//                  they were; the new files may be half-built.  Completing it means
//                  throwing them away and running the job again.
//   base + ".INS"  written once both new files are complete and on the disk, with their
//                  lengths: the new files still there are to be put in place of the book's.
//                  From now on the book's own files may be old or new, one each.
//
// Every marker is written under base + ".$$$" and renamed to its name, so it is whole or
// absent.  ".BLD" goes first when the rebuild ends and ".INS" last.  While either exists,
// no program works on the book: it says which command completes the rebuild.
// docs/rebuild.md tells the whole order of steps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class FileSystem;
}

namespace zor::rebuild_marker {

inline constexpr const char* kBuilding = ".BLD";
inline constexpr const char* kInstalling = ".INS";
inline constexpr const char* kScratch = ".$$$";
inline constexpr const char* kNewRecordFile = ".NRC";
inline constexpr const char* kNewKeyFile = ".NKY";

enum class State {
    none,        // no rebuild under way
    building,    // ".BLD" only: the book's files are untouched
    installing,  // ".INS": the new files are complete
    unreadable,  // a marker that is not one of ours: left for a person to look at
};

struct Marker {
    State state = State::none;
    std::string job;   // the zorbat option of the job that completes it: -s, -r or -@
    std::string path;  // the marker read
    // installing: the lengths of the complete new key and record files.
    std::int64_t key_length = -1;
    std::int64_t record_length = -1;
};

// Reads the markers of the book at base (data directory + "ADDRESS") in fs.
Marker read(platform::FileSystem& fs, std::string_view base);

// The text of a marker: the job, and for ".INS" the lengths of the new files.
std::string text(const Marker& marker);

}  // namespace zor::rebuild_marker
