// Sorted records written to a file one stretch after another, reported the way the written
// algorithm reports its writes: a sorted block that cannot be written is named by its
// number; the merge's output is counted in buffers of t records ("Merg Write Count"), and a
// write that fails, however many buffers it holds, is reported as the written algorithm's
// write of the buffer the failure lies in would be: the buffers before it counted, then
// whether it is a full one or the last.
//
// A regular file may take its stretches placed (record_sink.h), written by the threads that
// make them.  The buffers are then counted as the stretches before them are all down, and
// after a failure the one nearest the start is reported, as if the writes had gone in
// order, and the file is cut where it lies: it holds what writing in order would have left.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <semaphore>

#include "platform/os/file_system.h"
#include "zorsift/record_sink.h"
#include "zorsift/sort_plan.h"

namespace zorsift {

// Placed writers at once, where the file layer takes several: a file system lets one at a
// time copy into a file (it locks the file), and more only spin waiting for it; a few keep
// the system busy making the file's fresh pages meanwhile.
inline constexpr int kPlacedWriters = 4;

class FileSink final : public RecordSink {
  public:
    enum class Report { block, merge, quiet };

    // Writes from position on.  block: failures name `block` (1-based); merge: counts the
    // buffers of the plan's output; quiet: reports failures as the merge does, counts nothing.
    FileSink(platform::FileSystem& fs, int handle, std::uint64_t position, const SortPlan& plan,
             Report report, bool silent, int block = 0);

    // The file takes bytes at any place: stretches may come placed.
    void allow_placed() { placed_ = true; }

    bool put(const unsigned char* bytes, std::size_t size) override;
    bool takes_placed() const override { return placed_; }
    bool put_at(std::int64_t first, const unsigned char* bytes, std::size_t size) override;
    bool finish_placed() override;

  private:
    // Reports the buffers not yet counted that the first `written` records fill.
    void count_buffers(std::int64_t written);
    // Reports a write that stopped at record `failed` with the cause `error`.
    void report_failure(std::int64_t failed, int error);

    platform::FileSystem& fs_;
    int handle_;
    std::uint64_t position_;
    const SortPlan& plan_;
    Report report_;
    bool silent_;
    int block_;
    bool placed_ = false;
    std::int64_t records_ = 0;  // written so far (placed: all those before it)
    long buffers_ = 0;          // merge buffers counted so far

    std::mutex lock_;  // what the placed writers share
    std::mutex turn_;  // a file layer that takes one writer at a time
    std::counting_semaphore<kPlacedWriters> writers_{kPlacedWriters};
    std::map<std::int64_t, std::int64_t> done_;  // placed stretches beyond records_: first, end
    bool failed_ = false;
    std::int64_t failed_record_ = 0;
    std::uint64_t failed_byte_ = 0;
    int failed_error_ = 0;
};

}  // namespace zorsift
