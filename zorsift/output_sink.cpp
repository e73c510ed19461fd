#include "zorsift/output_sink.h"

#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "zorsift/messages.h"

namespace zorsift {

FileSink::FileSink(int handle, std::uint64_t position, const SortPlan& plan, Report report,
                   bool silent, int block)
    : handle_(handle),
      position_(position),
      plan_(plan),
      report_(report),
      silent_(silent),
      block_(block) {}

bool FileSink::put(const unsigned char* bytes, std::size_t size) {
    const std::int64_t t = plan_.records_per_block;
    std::int64_t records = static_cast<std::int64_t>(size) / plan_.record_length;
    platform::FileSystem& fs = platform::file_system();
    if (fs.write_at(handle_, position_, bytes, size) != static_cast<std::int64_t>(size)) {
        int error = fs.last_error();
        if (report_ == Report::block) {
            platform::err_printf(kMsgBlockWrite, kProgramName, block_, error);
        } else {
            // The buffer of the last records is the one that is not full.
            bool last = records_ + records == plan_.record_count && plan_.record_count % t != 0;
            platform::err_printf(last ? kMsgMergeWriteLast : kMsgMergeWriteFull, kProgramName,
                                 error);
        }
        return false;
    }
    position_ += size;
    records_ += records;
    if (report_ == Report::merge && !silent_) {
        while (static_cast<std::int64_t>(buffers_ + 1) * t <= records_ ||
               (records_ == plan_.record_count && buffers_ * t < records_)) {
            ++buffers_;
            platform::out_printf(kMsgMergeCount, buffers_, static_cast<int>(plan_.blocks));
        }
    }
    return true;
}

}  // namespace zorsift
