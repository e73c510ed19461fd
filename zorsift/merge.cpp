#include "zorsift/merge.h"

#include <cstring>
#include <new>

#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "zorsift/key_compare.h"
#include "zorsift/messages.h"

namespace zorsift {

MergeOutput::MergeOutput(unsigned char* area, const SortPlan& plan, int destination, bool silent)
    : area_(area),
      capacity_(plan.records_per_block),
      record_length_(plan.record_length),
      destination_(destination),
      blocks_(static_cast<int>(plan.blocks)),
      silent_(silent) {}

bool MergeOutput::put(const unsigned char* record) {
    std::memcpy(area_ + static_cast<std::size_t>(held_) * static_cast<std::size_t>(record_length_),
                record, static_cast<std::size_t>(record_length_));
    if (++held_ == capacity_) return write(true);
    return true;
}

bool MergeOutput::finish() {
    return held_ == 0 || write(false);
}

bool MergeOutput::write(bool full) {
    std::size_t bytes = static_cast<std::size_t>(held_) * static_cast<std::size_t>(record_length_);
    platform::FileSystem& fs = platform::file_system();
    std::int64_t n = fs.write_at(destination_, static_cast<std::uint64_t>(position_), area_, bytes);
    if (n != static_cast<std::int64_t>(bytes)) {
        platform::err_printf(full ? kMsgMergeWriteFull : kMsgMergeWriteLast, kProgramName,
                             fs.last_error());
        return false;
    }
    position_ += static_cast<std::int64_t>(bytes);
    held_ = 0;
    ++buffers_;
    if (!silent_) platform::out_printf(kMsgMergeCount, buffers_, blocks_);
    return true;
}

struct Merger::Run {
    unsigned char* buffer = nullptr;
    std::int64_t next_record = 0;  // record number in the file of the next one to read
    std::int64_t unread = 0;       // records of the run not yet in the buffer
    int held = 0, pos = 0;
    bool exhausted = true;
    KeyedRecord head{};
};

namespace {

bool read_records(int source, std::int64_t record, std::int64_t count, int record_length,
                  unsigned char* into) {
    std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(record_length);
    platform::FileSystem& fs = platform::file_system();
    std::int64_t n =
        fs.read_at(source, static_cast<std::uint64_t>(record * record_length), into, bytes);
    if (n != static_cast<std::int64_t>(bytes)) {
        platform::err_printf(kMsgMergeRead, kProgramName, fs.last_error());
        return false;
    }
    return true;
}

}  // namespace

Merger::Merger(const SortPlan& plan, Selection selection, int max_runs, std::size_t read_bytes)
    : plan_(plan), selection_(selection), max_runs_(max_runs) {
    std::size_t per_run = read_bytes / (static_cast<std::size_t>(max_runs) *
                                        static_cast<std::size_t>(plan.record_length));
    buffer_records_ = selection == Selection::scan || per_run < 1 ? 1 : static_cast<int>(per_run);
    if (buffer_records_ > plan.records_per_block) buffer_records_ = plan.records_per_block;
}

Merger::~Merger() = default;

Merger::Allocation Merger::allocate() {
    std::size_t runs = static_cast<std::size_t>(max_runs_);
    std::size_t head_bytes = runs * static_cast<std::size_t>(buffer_records_) *
                             static_cast<std::size_t>(plan_.record_length);
    heads_.reset(new (std::nothrow) unsigned char[head_bytes]());
    runs_.reset(new (std::nothrow) Run[runs]);
    losers_.reset(new (std::nothrow) int[runs]);
    winners_.reset(new (std::nothrow) int[2 * runs]);
    if (heads_ == nullptr || runs_ == nullptr || losers_ == nullptr || winners_ == nullptr) {
        return Allocation::heads;
    }
    counts_.reset(new (std::nothrow) std::int64_t[runs]());
    if (counts_ == nullptr) return Allocation::counts;
    return Allocation::ok;
}

bool Merger::merge(const MergeGroup& group, MergeOutput& out) {
    source_ = group.source;
    return selection_ == Selection::scan ? merge_by_scan(group, out)
                                         : merge_by_tournament(group, out);
}

// The plain way: a head per run, every head looked at for every record, and the next
// record of the chosen run read on its own.
bool Merger::merge_by_scan(const MergeGroup& group, MergeOutput& out) {
    const int r = plan_.record_length;
    const int n = group.runs();
    auto head = [&](int b) { return heads_.get() + static_cast<std::size_t>(b) * r; };
    auto run_length = [&](int b) {
        std::int64_t left = group.records - b * group.run_records;
        return left < group.run_records ? left : group.run_records;
    };
    for (int b = 0; b < n; ++b) {
        counts_[b] = 0;
        if (!read_records(source_, group.first + b * group.run_records, 1, r, head(b))) {
            return false;
        }
    }
    for (std::int64_t taken = 0; taken < group.records; ++taken) {
        int chosen = -1;
        for (int b = 0; b < n; ++b) {
            if (counts_[b] == run_length(b)) continue;
            if (chosen < 0) {
                chosen = b;
                continue;
            }
            int c = compare_keys(head(b), head(chosen), plan_.key);
            if (plan_.key.descending ? c > 0 : c < 0) chosen = b;  // strictly: ties stay put
        }
        if (!out.put(head(chosen))) return false;
        if (++counts_[chosen] < run_length(chosen)) {
            std::int64_t next = group.first + chosen * group.run_records + counts_[chosen];
            if (!read_records(source_, next, 1, r, head(chosen))) return false;
        }
    }
    return true;
}

// a's head goes out before b's: the key order, then the run that comes first.  Runs that
// are used up come last.
bool Merger::before(int a, int b) const {
    const Run& x = runs_[a];
    const Run& y = runs_[b];
    if (x.exhausted || y.exhausted) return y.exhausted && (!x.exhausted || a < b);
    int c = compare_keyed(x.head, y.head, plan_.key);
    if (c != 0) return plan_.key.descending ? c > 0 : c < 0;
    return a < b;
}

bool Merger::refill(Run& run) {
    if (run.unread == 0) {
        run.exhausted = true;
        return true;
    }
    std::int64_t count = run.unread < buffer_records_ ? run.unread : buffer_records_;
    if (!read_records(source_, run.next_record, count, plan_.record_length, run.buffer)) {
        return false;
    }
    run.next_record += count;
    run.unread -= count;
    run.held = static_cast<int>(count);
    run.pos = 0;
    run.exhausted = false;
    run.head = KeyedRecord{key_prefix(run.buffer, plan_.key), run.buffer};
    return true;
}

bool Merger::merge_by_tournament(const MergeGroup& group, MergeOutput& out) {
    const std::size_t r = static_cast<std::size_t>(plan_.record_length);
    const int n = group.runs();
    for (int b = 0; b < n; ++b) {
        Run& run = runs_[b];
        run.buffer = heads_.get() + static_cast<std::size_t>(b) * buffer_records_ * r;
        run.next_record = group.first + b * group.run_records;
        std::int64_t left = group.records - b * group.run_records;
        run.unread = left < group.run_records ? left : group.run_records;
        if (!refill(run)) return false;
    }

    // Leaves n..2n-1 stand for the runs; node k plays the winners of nodes 2k and 2k+1 and
    // keeps the loser, so that replaying a leaf's path to the root finds the next winner.
    int* losers = losers_.get();
    int* winners = winners_.get();
    int winner = 0;
    if (n > 1) {
        for (int b = 0; b < n; ++b)
            winners[n + b] = b;
        for (int k = n - 1; k >= 1; --k) {
            int left = winners[2 * k], right = winners[2 * k + 1];
            bool left_wins = before(left, right);
            winners[k] = left_wins ? left : right;
            losers[k] = left_wins ? right : left;
        }
        winner = winners[1];
    }

    for (std::int64_t taken = 0; taken < group.records; ++taken) {
        Run& run = runs_[winner];
        if (!out.put(run.head.record)) return false;
        if (++run.pos < run.held) {
            const unsigned char* next = run.buffer + static_cast<std::size_t>(run.pos) * r;
            run.head = KeyedRecord{key_prefix(next, plan_.key), next};
        } else if (!refill(run)) {
            return false;
        }
        for (int k = (winner + n) >> 1; k >= 1; k >>= 1) {
            if (before(losers[k], winner)) std::swap(losers[k], winner);
        }
    }
    return true;
}

}  // namespace zorsift
