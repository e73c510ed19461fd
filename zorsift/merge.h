// Merging sorted runs of records held in a file: among the runs that still have records,
// the one whose next key comes first (the smallest, or with /R the greatest) is taken, and
// among equal keys the run that comes first in the file.  The runs' heads are kept in a
// tree of winners and losers (each record costs log2 of the number of runs comparisons),
// and each run is read through a buffer of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/os/file_system.h"
#include "zorsift/key_compare.h"
#include "zorsift/record_sink.h"
#include "zorsift/sort_plan.h"

namespace zorsift {

// Records [first, first + records) of a file of records, sorted.
struct Run {
    std::int64_t first = 0;
    std::int64_t records = 0;
};

// Where runs are kept: record x of the file at handle is at base + x x r.
struct RunFile {
    int handle = -1;
    std::uint64_t base = 0;
};

// Records gathered into an area and handed to a sink whenever it is full, and at the end.
class MergeBuffer {
  public:
    MergeBuffer(unsigned char* area, std::size_t capacity, int record_length, RecordSink& sink);
    bool put(const unsigned char* record);
    bool finish();

  private:
    unsigned char* area_;
    std::size_t capacity_;  // records
    std::size_t record_length_;
    RecordSink& sink_;
    std::size_t held_ = 0;
};

class Merger {
  public:
    enum class Allocation { ok, heads, counts };

    // Merges up to max_runs runs at once; the run buffers together take about read_bytes.
    Merger(platform::FileSystem& fs, const SortPlan& plan, int max_runs, std::size_t read_bytes);
    ~Merger();
    Merger(const Merger&) = delete;
    Merger& operator=(const Merger&) = delete;

    Allocation allocate();

    // Puts the records of runs[0, count) of file into out in merged order; false after a
    // read failure (reported) or when out refused them.
    bool merge(const RunFile& file, const Run* runs, int count, MergeBuffer& out);

  private:
    struct Head;
    bool refill(Head& run);
    bool before(int a, int b) const;

    platform::FileSystem& fs_;
    const SortPlan& plan_;
    int max_runs_;
    int buffer_records_;
    RunFile file_;
    std::unique_ptr<unsigned char[]> buffers_;
    std::unique_ptr<std::int64_t[]> counts_;  // records taken from each run
    std::unique_ptr<Head[]> heads_;
    std::unique_ptr<int[]> losers_;   // the tournament's nodes
    std::unique_ptr<int[]> winners_;  // only while the tournament is set up
};

}  // namespace zorsift
