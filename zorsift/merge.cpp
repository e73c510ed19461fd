#include "zorsift/merge.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/os/console.h"
#include "zorsift/messages.h"

namespace zorsift {

MergeBuffer::MergeBuffer(unsigned char* area, std::size_t capacity, int record_length,
                         RecordSink& sink)
    : area_(area),
      capacity_(capacity),
      record_length_(static_cast<std::size_t>(record_length)),
      sink_(sink) {}

bool MergeBuffer::put(const unsigned char* record) {
    std::memcpy(area_ + held_ * record_length_, record, record_length_);
    if (++held_ < capacity_) return true;
    held_ = 0;
    return sink_.put(area_, capacity_ * record_length_);
}

bool MergeBuffer::finish() {
    std::size_t held = held_;
    held_ = 0;
    return held == 0 || sink_.put(area_, held * record_length_);
}

struct Merger::Head {
    unsigned char* buffer = nullptr;
    std::int64_t next_record = 0;  // record number in the file of the next one to read
    std::int64_t unread = 0;       // records of the run not yet in the buffer
    int held = 0, pos = 0;
    bool exhausted = true;
    KeyedRecord head{};
};

Merger::Merger(platform::FileSystem& fs, const SortPlan& plan, int max_runs, std::size_t read_bytes)
    : fs_(fs), plan_(plan), max_runs_(max_runs < 1 ? 1 : max_runs) {
    std::size_t per_run = read_bytes / (static_cast<std::size_t>(max_runs_) *
                                        static_cast<std::size_t>(plan.record_length));
    buffer_records_ = per_run < 1            ? 1
                      : per_run > (1u << 30) ? (1 << 30)
                                             : static_cast<int>(per_run);
}

Merger::~Merger() = default;

Merger::Allocation Merger::allocate() {
    std::size_t runs = static_cast<std::size_t>(max_runs_);
    std::size_t bytes = runs * static_cast<std::size_t>(buffer_records_) *
                        static_cast<std::size_t>(plan_.record_length);
    buffers_.reset(new (std::nothrow) unsigned char[bytes]);
    heads_.reset(new (std::nothrow) Head[runs]);
    losers_.reset(new (std::nothrow) int[runs]);
    winners_.reset(new (std::nothrow) int[2 * runs]);
    if (buffers_ == nullptr || heads_ == nullptr || losers_ == nullptr || winners_ == nullptr) {
        return Allocation::heads;
    }
    counts_.reset(new (std::nothrow) std::int64_t[runs]());
    if (counts_ == nullptr) return Allocation::counts;
    return Allocation::ok;
}

// a's head goes out before b's: the key order, then the run that comes first.  Runs that
// are used up come last.
bool Merger::before(int a, int b) const {
    const Head& x = heads_[a];
    const Head& y = heads_[b];
    if (x.exhausted || y.exhausted) return y.exhausted && (!x.exhausted || a < b);
    int c = compare_keyed(x.head, y.head, plan_.key);
    if (c != 0) return plan_.key.descending ? c > 0 : c < 0;
    return a < b;
}

bool Merger::refill(Head& run) {
    if (run.unread == 0) {
        run.exhausted = true;
        return true;
    }
    const std::size_t r = static_cast<std::size_t>(plan_.record_length);
    std::int64_t count = run.unread < buffer_records_ ? run.unread : buffer_records_;
    std::size_t bytes = static_cast<std::size_t>(count) * r;
    std::int64_t n =
        fs_.read_at(file_.handle, file_.base + static_cast<std::uint64_t>(run.next_record) * r,
                    run.buffer, bytes);
    if (n != static_cast<std::int64_t>(bytes)) {
        platform::err_printf(kMsgMergeRead, kProgramName, fs_.last_error());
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

bool Merger::merge(const RunFile& file, const Run* runs, int count, MergeBuffer& out) {
    const std::size_t r = static_cast<std::size_t>(plan_.record_length);
    const int n = count;
    file_ = file;
    std::int64_t total = 0;
    for (int b = 0; b < n; ++b) {
        Head& run = heads_[b];
        run.buffer = buffers_.get() + static_cast<std::size_t>(b) * buffer_records_ * r;
        run.next_record = runs[b].first;
        run.unread = runs[b].records;
        counts_[b] = 0;
        total += runs[b].records;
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

    for (std::int64_t taken = 0; taken < total; ++taken) {
        Head& run = heads_[winner];
        if (!out.put(run.head.record)) return false;
        ++counts_[winner];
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
