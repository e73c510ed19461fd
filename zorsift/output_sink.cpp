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
        // One write holds many buffers of t records: the failure is the one of the buffer
        // the first byte not written lies in, after those before it, as when each buffer
        // is written by itself.
        std::uint64_t written = fs_.last_written();
        if (written > size) written = 0;
        report_failure(records_ + static_cast<std::int64_t>(written) / plan_.record_length, error);
        return false;
    }
    position_ += size;
    records_ += records;
    count_buffers(records_);
    return true;
}

bool FileSink::put_at(std::int64_t first, const unsigned char* bytes, std::size_t size) {
    const std::uint64_t r = static_cast<std::uint64_t>(plan_.record_length);
    const std::uint64_t at = position_ + static_cast<std::uint64_t>(first) * r;
    platform::WriteOutcome outcome;
    if (fs_.concurrent_writes()) {
        writers_.acquire();
        outcome = fs_.write_placed(handle_, at, bytes, size);
        writers_.release();
    } else {
        std::lock_guard<std::mutex> turn(turn_);
        outcome = fs_.write_placed(handle_, at, bytes, size);
    }
    std::lock_guard<std::mutex> held(lock_);
    if (!outcome.ok) {
        std::uint64_t written = outcome.written > size ? 0 : outcome.written;
        std::int64_t failed = first + static_cast<std::int64_t>(written / r);
        if (!failed_ || failed < failed_record_) {
            failed_ = true;
            failed_record_ = failed;
            failed_byte_ = at + written;
            failed_error_ = outcome.error;
        }
        return false;
    }
    done_[first] = first + static_cast<std::int64_t>(size / r);
    while (!done_.empty() && done_.begin()->first == records_) {
        records_ = done_.begin()->second;
        done_.erase(done_.begin());
    }
    count_buffers(records_);
    return true;
}

bool FileSink::finish_placed() {
    done_.clear();
    if (!failed_) return true;
    report_failure(failed_record_, failed_error_);
    // Stretches beyond the failure may have been written: cut them off.
    fs_.resize(handle_, failed_byte_);
    return false;
}

void FileSink::report_failure(std::int64_t failed, int error) {
    if (report_ == Report::block) {
        platform::err_printf(kMsgBlockWrite, kProgramName, block_, error);
        return;
    }
    count_buffers(failed - failed % plan_.records_per_block);
    // The buffer of the last records is the one that is not full (a group merged ahead of
    // the final merge holds full ones only).
    bool last =
        report_ == Report::merge &&
        failed / plan_.records_per_block == (plan_.record_count - 1) / plan_.records_per_block &&
        plan_.record_count % plan_.records_per_block != 0;
    platform::err_printf(last ? kMsgMergeWriteLast : kMsgMergeWriteFull, kProgramName, error);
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
