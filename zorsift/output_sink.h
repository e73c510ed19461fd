// Sorted records written to a file one stretch after another, reported the way the written
// algorithm reports its writes: a sorted block that cannot be written is named by its
// number; the merge's output is counted in buffers of t records ("Merg Write Count"), and a
// write that fails, however many buffers it holds, is reported as the written algorithm's
// write of the buffer the failure lies in would be: the buffers before it counted, then
// whether it is a full one or the last.
#pragma once

#include <cstdint>

#include "platform/os/file_system.h"
#include "zorsift/record_sink.h"
#include "zorsift/sort_plan.h"

namespace zorsift {

class FileSink final : public RecordSink {
  public:
    enum class Report { block, merge, quiet };

    // Writes from position on.  block: failures name `block` (1-based); merge: counts the
    // buffers of the plan's output; quiet: reports failures as the merge does, counts nothing.
    FileSink(platform::FileSystem& fs, int handle, std::uint64_t position, const SortPlan& plan,
             Report report, bool silent, int block = 0);

    bool put(const unsigned char* bytes, std::size_t size) override;

  private:
    // Reports the buffers not yet counted that the first `written` records fill.
    void count_buffers(std::int64_t written);

    platform::FileSystem& fs_;
    int handle_;
    std::uint64_t position_;
    const SortPlan& plan_;
    Report report_;
    bool silent_;
    int block_;
    std::int64_t records_ = 0;  // written so far
    long buffers_ = 0;          // merge buffers counted so far
};

}  // namespace zorsift
