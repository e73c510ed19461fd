#include "zorsift/line_scan.h"

#include <cstring>
#include <vector>

#include "zorsift/work_pool.h"

namespace zorsift {

namespace {

constexpr std::size_t kMinStretch = std::size_t{1} << 20;

// Walks the lines that start in [from, to) of text, calling line(offset, length) for each
// and stopping when it returns false.
template <class Line>
void walk_lines(const unsigned char* text, std::size_t size, bool last_line_counts,
                std::size_t from, std::size_t to, Line line) {
    std::size_t at = from;
    if (at > 0) {  // the first line that starts here begins after a line end
        const void* lf = std::memchr(text + at - 1, '\n', size - (at - 1));
        if (lf == nullptr) return;
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - text) + 1;
    }
    while (at < to && at < size) {
        const void* lf = std::memchr(text + at, '\n', size - at);
        if (lf == nullptr) {
            if (last_line_counts) line(at, size - at);
            return;
        }
        std::size_t end = static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - text);
        std::size_t stop = end > at && text[end - 1] == '\r' ? end - 1 : end;
        if (!line(at, stop - at)) return;
        at = end + 1;
    }
}

// A few stretches for each thread, so that a thread held up (the machine busy with other
// work) leaves its share to the others.
constexpr int kStretchesPerThread = 4;

int stretches_for(std::size_t size, int threads) {
    std::size_t most = size / kMinStretch + 1;
    std::size_t wanted = static_cast<std::size_t>(threads) * kStretchesPerThread;
    return static_cast<int>(most < wanted ? most : wanted);
}

}  // namespace

LineCount count_lines(const unsigned char* text, std::size_t size, bool last_line_counts,
                      int threads) {
    int stretches = stretches_for(size, threads > 0 ? threads : 1);
    std::vector<LineCount> counts(static_cast<std::size_t>(stretches));
    parallel_for(threads, stretches, [&](std::int64_t p) {
        LineCount& c = counts[static_cast<std::size_t>(p)];
        std::size_t from = size * static_cast<std::size_t>(p) / static_cast<std::size_t>(stretches);
        std::size_t to =
            size * static_cast<std::size_t>(p + 1) / static_cast<std::size_t>(stretches);
        walk_lines(text, size, last_line_counts, from, to, [&](std::size_t, std::size_t length) {
            ++c.lines;
            if (length > static_cast<std::size_t>(kMaxLineCharacters)) {
                c.too_long = true;
            } else if (static_cast<int>(length) > c.longest) {
                c.longest = static_cast<int>(length);
            }
            return true;
        });
    });
    LineCount total;
    for (const LineCount& c : counts) {
        total.in_stretch.push_back(c.lines);
        total.lines += c.lines;
        total.too_long = total.too_long || c.too_long;
        if (c.longest > total.longest) total.longest = c.longest;
    }
    return total;
}

std::int64_t find_lines(const unsigned char* text, std::size_t size, bool last_line_counts,
                        std::int64_t lines, int threads, SortEntry* entries, std::size_t& after,
                        const LineCount* counted) {
    after = 0;
    if (lines <= 0) return 0;
    int stretches = stretches_for(size, threads > 0 ? threads : 1);
    auto bound = [&](std::int64_t p) {
        return size * static_cast<std::size_t>(p) / static_cast<std::size_t>(stretches);
    };
    // How many of the wanted lines start in each stretch, then where each stretch's go.
    std::vector<std::int64_t> first(static_cast<std::size_t>(stretches) + 1, 0);
    if (counted != nullptr && counted->in_stretch.size() == static_cast<std::size_t>(stretches)) {
        for (int p = 0; p < stretches; ++p)
            first[static_cast<std::size_t>(p) + 1] =
                counted->in_stretch[static_cast<std::size_t>(p)];
    } else {
        parallel_for(threads, stretches, [&](std::int64_t p) {
            std::int64_t n = 0;
            walk_lines(text, size, last_line_counts, bound(p), bound(p + 1),
                       [&](std::size_t, std::size_t) { return ++n < lines; });
            first[static_cast<std::size_t>(p) + 1] = n;
        });
    }
    for (int p = 0; p < stretches; ++p)
        first[static_cast<std::size_t>(p) + 1] += first[static_cast<std::size_t>(p)];
    parallel_for(threads, stretches, [&](std::int64_t p) {
        std::int64_t i = first[static_cast<std::size_t>(p)];
        walk_lines(text, size, last_line_counts, bound(p), bound(p + 1),
                   [&](std::size_t offset, std::size_t length) {
                       if (i >= lines) return false;
                       entries[i++].where = line_ref(offset, static_cast<int>(length));
                       return true;
                   });
    });
    std::int64_t found = first[static_cast<std::size_t>(stretches)] < lines
                             ? first[static_cast<std::size_t>(stretches)]
                             : lines;
    if (found == 0) return 0;
    std::uint64_t last = entries[found - 1].where;
    std::size_t end = line_offset(last) + static_cast<std::size_t>(line_length(last));
    const void* lf = std::memchr(text + end, '\n', size - end);
    after = lf == nullptr
                ? size
                : static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - text) + 1;
    return found;
}

}  // namespace zorsift
