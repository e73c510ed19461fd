// Merging sorted runs of records.  A run is a stretch of sorted records in a file (at first
// one block each); a group of consecutive runs is merged into one sorted stretch.
//
// Two selections give the same order: among the runs that still have records, the one whose
// next key comes first (the smallest, or with /R the greatest) is taken, and among equal keys
// the run that comes first in the file.  `scan` does it the plain way: one head record per
// run, a linear scan over all heads per record and one read per record.  `tournament` keeps
// the heads in a tree of winners and losers (each record costs log2 of the number of runs
// comparisons) and reads each run through a buffer; it is what the program uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "zorsift/sort_plan.h"

namespace zorsift {

enum class Selection { scan, tournament };

// The output of one merge pass: records are gathered in the sort area (t records) and the
// area is written to the destination whenever it is full and when the pass ends.
class MergeOutput {
  public:
    MergeOutput(unsigned char* area, const SortPlan& plan, int destination, bool silent);

    // False after a write failure (reported).
    bool put(const unsigned char* record);
    bool finish();
    std::int64_t records_written() const { return position_ / record_length_; }

  private:
    bool write(bool full);

    unsigned char* area_;
    int capacity_;
    int record_length_;
    int destination_;
    int blocks_;
    bool silent_;
    int held_ = 0;
    std::int64_t position_ = 0;
    long buffers_ = 0;
};

// Consecutive runs of a file: `records` records from record number `first`, cut into runs of
// run_records (the last run may be shorter).
struct MergeGroup {
    int source = -1;
    std::int64_t first = 0;
    std::int64_t records = 0;
    std::int64_t run_records = 0;

    int runs() const { return static_cast<int>((records + run_records - 1) / run_records); }
};

class Merger {
  public:
    enum class Allocation { ok, heads, counts };

    // Merges groups of up to max_runs runs; the tournament reads each run through a buffer,
    // all of them together taking about read_bytes.
    Merger(const SortPlan& plan, Selection selection, int max_runs, std::size_t read_bytes);
    ~Merger();
    Merger(const Merger&) = delete;
    Merger& operator=(const Merger&) = delete;

    Allocation allocate();

    // Appends the group's records in merged order to out; false after a read or write
    // failure (reported).
    bool merge(const MergeGroup& group, MergeOutput& out);

  private:
    struct Run;
    bool merge_by_scan(const MergeGroup& group, MergeOutput& out);
    bool merge_by_tournament(const MergeGroup& group, MergeOutput& out);
    bool refill(Run& run);
    bool before(int a, int b) const;

    const SortPlan& plan_;
    Selection selection_;
    int max_runs_;
    int buffer_records_;
    std::unique_ptr<unsigned char[]> heads_;  // scan: one record per run; tournament: buffers
    std::unique_ptr<std::int64_t[]> counts_;  // records taken from each run
    std::unique_ptr<Run[]> runs_;
    std::unique_ptr<int[]> losers_;   // the tournament's nodes
    std::unique_ptr<int[]> winners_;  // only while the tournament is set up
    int source_ = -1;
};

}  // namespace zorsift
