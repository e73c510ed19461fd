#include "zorsift/output_sink.h"

#include "platform/os/console.h"
#include "zorsift/messages.h"

namespace zorsift {

FileSink::FileSink(platform::FileSystem& fs, int handle, std::uint64_t position,
                   const SortPlan& plan, Report report, bool silent, int block)
    : fs_(fs),
      handle_(handle),
      position_(position),
      plan_(plan),
      report_(report),
      silent_(silent),
      block_(block) {}

bool FileSink::put(const unsigned char* bytes, std::size_t size) {
    std::int64_t records = static_cast<std::int64_t>(size) / plan_.record_length;
    if (fs_.write_at(handle_, position_, bytes, size) != static_cast<std::int64_t>(size)) {
        int error = fs_.last_error();
        if (report_ == Report::block) {
            platform::err_printf(kMsgBlockWrite, kProgramName, block_, error);
            return false;
        }
        // One write holds many buffers of t records: the failure is the one of the buffer
        // the first byte not written lies in, after those before it, as when each buffer
        // is written by itself.
        std::uint64_t written = fs_.last_written();
        if (written > size) written = 0;
        std::int64_t failed = records_ + static_cast<std::int64_t>(written) / plan_.record_length;
        count_buffers(failed - failed % plan_.records_per_block);
        // The buffer of the last records is the one that is not full (a group merged
        // ahead of the final merge holds full ones only).
        bool last = report_ == Report::merge &&
                    failed / plan_.records_per_block ==
                        (plan_.record_count - 1) / plan_.records_per_block &&
                    plan_.record_count % plan_.records_per_block != 0;
        platform::err_printf(last ? kMsgMergeWriteLast : kMsgMergeWriteFull, kProgramName, error);
        return false;
    }
    position_ += size;
    records_ += records;
    count_buffers(records_);
    return true;
}

void FileSink::count_buffers(std::int64_t written) {
    if (report_ != Report::merge || silent_) return;
    const std::int64_t t = plan_.records_per_block;
    while (static_cast<std::int64_t>(buffers_ + 1) * t <= written ||
           (written == plan_.record_count && buffers_ * t < written)) {
        ++buffers_;
        platform::out_printf(kMsgMergeCount, buffers_, static_cast<int>(plan_.blocks));
    }
}

}  // namespace zorsift
