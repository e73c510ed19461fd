// Work shared out over threads.  The threads are started for one phase and joined at its
// end; with one thread nothing is started and the work runs in order on the caller.  The
// workers compute; the only files they touch are those a sink lets them write into at once
// (record_sink.h), and the console only through it.
#pragma once

#include <cstdint>
#include <functional>

namespace zorsift {

// work(i) for every i in [0, count), spread over up to `threads` threads (the caller's one).
void parallel_for(int threads, std::int64_t count, const std::function<void(std::int64_t)>& work);

// The same with the worker that does each item, work(i, worker), worker in [0, threads):
// what a worker keeps of its own (a buffer) is used by one thread at a time.  The items are
// taken in increasing order.
void parallel_for_workers(int threads, std::int64_t count,
                          const std::function<void(std::int64_t, int)>& work);

// Pieces made in parallel and used in order: make(q, slot) runs on worker threads, at most
// `window` pieces ahead of use(q, slot), which runs on the calling thread in the order
// q = 0, 1, ...  A piece's slot (0 to window - 1) is its own until it has been used, so
// the caller keeps one buffer per slot.  Stops as soon as use returns false; false then.
bool ordered_pieces(int threads, std::int64_t count, int window,
                    const std::function<void(std::int64_t, int)>& make,
                    const std::function<bool(std::int64_t, int)>& use);

}  // namespace zorsift
