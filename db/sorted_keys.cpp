#include "db/sorted_keys.h"

#include <algorithm>
#include <cstring>

namespace zor {

namespace {

// A run is split in two when it grows beyond this; building fills runs to half of it.
constexpr std::size_t kRunLimit = 1024;
constexpr std::size_t kRunFill = kRunLimit / 2;

int compare(const unsigned char* a, const unsigned char* b, int n) {
    return std::memcmp(a, b, static_cast<std::size_t>(n));
}

}  // namespace

void SortedKeys::clear() {
    runs_.clear();
    size_ = 0;
}

void SortedKeys::append(const SortedEntry& entry) {
    if (runs_.empty() || runs_.back().size() >= kRunFill) {
        runs_.emplace_back();
        runs_.back().reserve(kRunLimit + 1);
    }
    runs_.back().push_back(entry);
    ++size_;
}

SortedKeys::Place SortedKeys::next(Place place) const {
    if (++place.slot < runs_[place.run].size()) return place;
    return Place{place.run + 1, 0};
}

SortedKeys::Place SortedKeys::prev(Place place) const {
    if (place.slot > 0) return Place{place.run, place.slot - 1};
    return Place{place.run - 1, runs_[place.run - 1].size() - 1};
}

SortedKeys::Place SortedKeys::lower(const unsigned char* key, int n) const {
    auto below = [&](const SortedEntry& e, const unsigned char* k) {
        return compare(e.key, k, n) < 0;
    };
    // The first run whose last entry is not below the key holds the place.
    auto run = std::partition_point(runs_.begin(), runs_.end(),
                                    [&](const auto& r) { return below(r.back(), key); });
    if (run == runs_.end()) return end();
    auto slot = std::lower_bound(run->begin(), run->end(), key, below);
    return Place{static_cast<std::size_t>(run - runs_.begin()),
                 static_cast<std::size_t>(slot - run->begin())};
}

SortedKeys::Place SortedKeys::upper(const unsigned char* key, int n) const {
    auto above = [&](const unsigned char* k, const SortedEntry& e) {
        return compare(e.key, k, n) > 0;
    };
    auto run = std::partition_point(runs_.begin(), runs_.end(),
                                    [&](const auto& r) { return !above(key, r.back()); });
    if (run == runs_.end()) return end();
    auto slot = std::upper_bound(run->begin(), run->end(), key, above);
    return Place{static_cast<std::size_t>(run - runs_.begin()),
                 static_cast<std::size_t>(slot - run->begin())};
}

void SortedKeys::insert(const SortedEntry& entry) {
    if (runs_.empty()) {
        append(entry);
        return;
    }
    ++size_;
    Place place = lower(entry.key, key_length);
    if (place == end()) place = Place{runs_.size() - 1, runs_.back().size()};
    std::vector<SortedEntry>& run = runs_[place.run];
    run.insert(run.begin() + static_cast<std::ptrdiff_t>(place.slot), entry);
    if (run.size() <= kRunLimit) return;
    std::vector<SortedEntry> upper_half(run.begin() + static_cast<std::ptrdiff_t>(kRunFill),
                                        run.end());
    run.resize(kRunFill);
    upper_half.reserve(kRunLimit + 1);
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(place.run) + 1, std::move(upper_half));
}

bool SortedKeys::erase(const unsigned char* key) {
    Place place = lower(key, key_length);
    if (place == end() || compare(at(place).key, key, key_length) != 0) return false;
    std::vector<SortedEntry>& run = runs_[place.run];
    run.erase(run.begin() + static_cast<std::ptrdiff_t>(place.slot));
    if (run.empty()) runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(place.run));
    --size_;
    return true;
}

}  // namespace zor
