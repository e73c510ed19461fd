// The safe frame of the rebuild jobs (reorganisation -s, recovery -r and -@).  A rebuild
// never leaves the data directory without a whole copy of the book:
//
//  1. each file the job reads is copied into the work directory with the command
//     interpreter's copy and compared with its original byte for byte;
//  2. the marker ".BLD" is written, and the new files ".NRC" and ".NKY" are built beside the
//     book from the work copy;
//  3. the new files are flushed to the disk and the marker ".INS" is written with their
//     lengths;
//  4. each new file takes the place of the book's file (the old one goes only now), the
//     directory is flushed, ".BLD" and then ".INS" are removed, and so are the work copies.
//
// A rebuild that fails in steps 2 or 3 takes its new files and markers away: the book is as
// it was, and the work copies stay, named in the message.  A rebuild killed at any moment
// leaves ".BLD" (the book as it was) or ".INS" (the new files complete):
// settle_interrupted_rebuild, run by the driver before any job on the book, finishes it when
// the same command is given again, and refuses every other job meanwhile.  Markers:
// db/rebuild_marker.h; the whole story: docs/rebuild.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorbat {

class RecordSource;

// The option that runs the rebuild of a mode ("-s", "-r", "-@"), or nullptr for a mode that
// is no rebuild.
const char* rebuild_option(std::int16_t mode);

// The work copies a rebuild makes, in the work directory.
std::vector<std::string> work_copies(const char* option);

class Rebuild {
  public:
    explicit Rebuild(std::int16_t mode);
    ~Rebuild();
    Rebuild(const Rebuild&) = delete;
    Rebuild& operator=(const Rebuild&) = delete;

    // Step 1 for one file.  False when the copy cannot be made or differs from its original:
    // the message is out, the copies made so far are gone, and the book is untouched.
    bool make_work_copy(const std::string& from, const std::string& to);
    // The job ends before it began to build: the work copies are not needed.
    void drop_work_copies();

    // Step 2 begins: the marker and the two new files, empty.  False (message out, the work
    // copies and anything made gone) when one cannot be made.
    bool begin();
    int record_handle() const { return record_handle_; }
    int key_handle() const { return key_handle_; }

    // Building failed: the new files and the markers go, the work copies stay.
    void abandon();
    // Steps 3 and 4.  False when the new book could not be put in place (message out): it is
    // then either complete beside the book, with ".INS" saying so, or gone again.
    bool finish();

    // Steps 2 to 4 for the source slots of order, stored in that order (book_builder.h),
    // with the progress lines from counts_row on: 0, or -1 (message out).
    std::int16_t build(RecordSource& records, const std::vector<std::uint32_t>& order,
                       int counts_row);

  private:
    std::string work_copy_list() const;
    void close_new_files();

    const char* option_;
    const char* name_;
    std::vector<std::string> copies_;
    int record_handle_ = -1;
    int key_handle_ = -1;
};

// What became of a rebuild that an earlier run left unfinished.
enum class Pending {
    none,       // there is none: the job runs
    restarted,  // it had not built its files yet; they are gone and the job runs again
    completed,  // its new files are now in place: the job is done
    refused,    // another job was asked for, or it cannot be finished (message out)
};
Pending settle_interrupted_rebuild();

}  // namespace zorbat
