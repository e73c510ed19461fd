#include "db/indexed_walk.h"

#include "db/key_index.h"

namespace zor {

namespace {

using open_table::OpenDatabase;
using Place_ = SortedKeys::Place;

// The run of entries whose first n bytes equal the given key: [lo, hi).
struct Run {
    Place_ lo;
    Place_ hi;
    bool empty() const { return lo == hi; }
};

Run run_of(const SortedKeys& order, const GivenKey& given) {
    if (given.length == key_length) {
        // A whole key equals one entry at most: the run ends after it.
        Place_ lo = order.lower(given.plain, key_length);
        bool equal =
            !(lo == order.end()) && compare_keys(order.at(lo).key, given.plain, key_length) == 0;
        return Run{lo, equal ? order.next(lo) : lo};
    }
    return Run{order.lower(given.plain, given.length), order.upper(given.plain, given.length)};
}

std::uint32_t block_at(const SortedKeys& order, Place_ place) {
    return order.at(place).block;
}

}  // namespace

std::int16_t indexed_walk(OpenDatabase& db, const GivenKey& given, Place_* found) {
    const KeyIndex& index = *db.index;
    const SortedKeys& order = index.order();
    if (found != nullptr) *found = order.end();
    std::uint32_t link = starting_point(db, given).link;
    if (link == 0) return db_no_entry;
    int start = compare(index.block(link), given);
    std::uint32_t target = link;
    std::int16_t result = db_done;
    if (start == 0 && found != nullptr) {
        // The entry at the starting point: its place in the order is that of its own key.
        unsigned char plain[key_length];
        plain_key(index.block(link), plain);
        *found = order.find(plain);
    } else if (start != 0) {
        Run run = run_of(order, given);
        if (!run.empty()) {
            // Down from above meets the highest equal entry, up from below the lowest.
            const Place_ at = start > 0 ? order.prev(run.hi) : run.lo;
            target = block_at(order, at);
            if (found != nullptr) *found = at;
        } else {
            result = db_no_entry;
            if (start > 0) {
                // Down to the last key below, or to the first entry when there is none.
                target =
                    block_at(order, run.lo == order.begin() ? order.begin() : order.prev(run.lo));
            } else {
                // Up to the first key above, or to the last entry when there is none.
                target = block_at(order, run.hi == order.end() ? order.prev(order.end()) : run.hi);
            }
        }
    }
    db.position = index.block(target);
    db.has_position = true;
    return result;
}

std::int16_t indexed_scan(OpenDatabase& db, const GivenKey& given) {
    const KeyIndex& index = *db.index;
    const SortedKeys& order = index.order();
    Run run = run_of(order, given);
    if (run.empty()) return db_no_entry;
    std::uint32_t first = block_at(order, run.lo);
    for (Place_ p = order.next(run.lo); !(p == run.hi); p = order.next(p)) {
        if (block_at(order, p) < first) first = block_at(order, p);
    }
    db.position = index.block(first);
    db.has_position = true;
    return db_done;
}

void indexed_place(const OpenDatabase& db, const GivenKey& given, Place& place) {
    const KeyIndex& index = *db.index;
    const SortedKeys& order = index.order();
    // After every entry there is (a book filled in ascending order): no entry equals the
    // key, and the last is its lower neighbour.
    const SortedKeys::Place last = order.prev(order.end());
    if (compare_keys(order.at(last).key, given.plain, given.length) < 0) {
        place.has_lower = true;
        place.lower = index.block(order.at(last).block);
        return;
    }
    Start start = starting_point(db, given);
    if (compare(index.block(start.link), given) == 0) {
        place.found = true;
        place.found_block = start.link;
        return;
    }
    Run run = run_of(order, given);
    if (!run.empty()) {
        place.found = true;
        place.found_block = block_at(order, start.down ? order.prev(run.hi) : run.lo);
        return;
    }
    if (!(run.lo == order.begin())) {
        place.has_lower = true;
        place.lower = index.block(block_at(order, order.prev(run.lo)));
    }
    if (!(run.hi == order.end())) {
        place.has_higher = true;
        place.higher = index.block(block_at(order, run.hi));
    }
}

}  // namespace zor
