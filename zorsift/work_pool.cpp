#include "zorsift/work_pool.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zorsift {

namespace {

// Starts up to n threads running body; fewer when the system refuses more.
std::vector<std::thread> start_threads(int n, const std::function<void()>& body) {
    std::vector<std::thread> started;
    for (int i = 0; i < n; ++i) {
        try {
            started.emplace_back(body);
        } catch (const std::system_error&) {
            break;  // the threads that did start (or the caller) do the work
        }
    }
    return started;
}

}  // namespace

void parallel_for(int threads, std::int64_t count, const std::function<void(std::int64_t)>& work) {
    parallel_for_workers(threads, count, [&](std::int64_t i, int) { work(i); });
}

void parallel_for_workers(int threads, std::int64_t count,
                          const std::function<void(std::int64_t, int)>& work) {
    if (threads <= 1 || count <= 1) {
        for (std::int64_t i = 0; i < count; ++i)
            work(i, 0);
        return;
    }
    std::atomic<std::int64_t> next{0};
    std::atomic<int> workers{0};
    auto body = [&] {
        int worker = workers++;
        for (std::int64_t i = next++; i < count; i = next++)
            work(i, worker);
    };
    std::int64_t helpers = (count < threads ? count : threads) - 1;
    std::vector<std::thread> started = start_threads(static_cast<int>(helpers), body);
    body();
    for (std::thread& t : started)
        t.join();
}

bool ordered_pieces(int threads, std::int64_t count, int window,
                    const std::function<void(std::int64_t, int)>& make,
                    const std::function<bool(std::int64_t, int)>& use) {
    if (window < 1) window = 1;
    if (threads <= 1 || count <= 1) {
        for (std::int64_t q = 0; q < count; ++q) {
            make(q, 0);
            if (!use(q, 0)) return false;
        }
        return true;
    }

    std::mutex lock;
    std::condition_variable changed;
    std::int64_t next = 0;  // the next piece a worker takes
    std::int64_t used = 0;  // pieces used so far
    bool stop = false;
    std::vector<std::int64_t> ready(static_cast<std::size_t>(window), -1);  // piece in each slot

    auto worker = [&] {
        for (;;) {
            std::int64_t q;
            {
                std::unique_lock<std::mutex> held(lock);
                changed.wait(held, [&] { return stop || next >= count || next < used + window; });
                if (stop || next >= count) return;
                q = next++;
            }
            int slot = static_cast<int>(q % window);
            make(q, slot);
            {
                std::lock_guard<std::mutex> held(lock);
                ready[static_cast<std::size_t>(slot)] = q;
            }
            changed.notify_all();
        }
    };
    int workers = static_cast<int>(count < threads ? count : threads);
    std::vector<std::thread> started = start_threads(workers, worker);
    if (started.empty()) {
        for (std::int64_t q = 0; q < count; ++q) {
            make(q, 0);
            if (!use(q, 0)) return false;
        }
        return true;
    }

    bool ok = true;
    for (std::int64_t q = 0; q < count && ok; ++q) {
        int slot = static_cast<int>(q % window);
        {
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [&] { return ready[static_cast<std::size_t>(slot)] == q; });
        }
        ok = use(q, slot);
        {
            std::lock_guard<std::mutex> held(lock);
            used = q + 1;
            if (!ok) stop = true;
        }
        changed.notify_all();
    }
    for (std::thread& t : started)
        t.join();
    return ok;
}

}  // namespace zorsift
