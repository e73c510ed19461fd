#include "db/sorted_keys.h"

#include <algorithm>
#include <cstring>

namespace zor {

namespace {

// A run is split in two when it grows beyond this; building fills runs to half of it.
constexpr std::size_t kRunLimit = 128;
constexpr std::size_t kRunFill = kRunLimit / 2;

// Eight key bytes as one number that orders as the bytes do.
std::uint64_t word_at(const unsigned char* bytes) {
    std::uint64_t w;
    std::memcpy(&w, bytes, sizeof w);
    return __builtin_bswap64(w);
}

}  // namespace

int compare_keys(const unsigned char* a, const unsigned char* b, int n) {
    // Whole keys, the comparison of every store and delete of a name, in three words.
    if (n == key_length) {
        for (int i = 0; i < key_length; i += 8) {
            const std::uint64_t x = word_at(a + i), y = word_at(b + i);
            if (x != y) return x < y ? -1 : 1;
        }
        return 0;
    }
    return std::memcmp(a, b, static_cast<std::size_t>(n));
}

void SortedKeys::clear() {
    runs_.clear();
    lasts_.clear();
    size_ = 0;
}

void SortedKeys::note_last(std::size_t run) {
    std::memcpy(lasts_[run].data(), runs_[run].back().key, key_length);
}

void SortedKeys::append(const SortedEntry& entry) {
    if (runs_.empty() || runs_.back().size() >= kRunFill) {
        // Room for the run as built: an insert into it makes room as it goes.
        runs_.emplace_back();
        runs_.back().reserve(kRunFill);
        lasts_.emplace_back();
    }
    runs_.back().push_back(entry);
    note_last(runs_.size() - 1);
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

// The first run whose last entry is not below the key holds the place of lower().
std::size_t SortedKeys::run_for_lower(const unsigned char* key, int n) const {
    auto run = std::partition_point(lasts_.begin(), lasts_.end(), [&](const Key& last) {
        return compare_keys(last.data(), key, n) < 0;
    });
    return static_cast<std::size_t>(run - lasts_.begin());
}

SortedKeys::Place SortedKeys::lower(const unsigned char* key, int n) const {
    const std::size_t r = run_for_lower(key, n);
    if (r == runs_.size()) return end();
    const std::vector<SortedEntry>& run = runs_[r];
    auto slot = std::lower_bound(run.begin(), run.end(), key,
                                 [&](const SortedEntry& e, const unsigned char* k) {
                                     return compare_keys(e.key, k, n) < 0;
                                 });
    return Place{r, static_cast<std::size_t>(slot - run.begin())};
}

SortedKeys::Place SortedKeys::upper(const unsigned char* key, int n) const {
    auto r = std::partition_point(lasts_.begin(), lasts_.end(), [&](const Key& last) {
        return compare_keys(last.data(), key, n) <= 0;
    });
    if (r == lasts_.end()) return end();
    const std::vector<SortedEntry>& run = runs_[static_cast<std::size_t>(r - lasts_.begin())];
    auto slot = std::upper_bound(run.begin(), run.end(), key,
                                 [&](const unsigned char* k, const SortedEntry& e) {
                                     return compare_keys(e.key, k, n) > 0;
                                 });
    return Place{static_cast<std::size_t>(r - lasts_.begin()),
                 static_cast<std::size_t>(slot - run.begin())};
}

SortedKeys::Place SortedKeys::find(const unsigned char* key) const {
    Place place = lower(key, key_length);
    if (place == end() || compare_keys(at(place).key, key, key_length) != 0) return end();
    return place;
}

void SortedKeys::insert(const SortedEntry& entry) {
    if (runs_.empty()) {
        append(entry);
        return;
    }
    ++size_;
    // After the last key (a book filled in ascending order): no search.
    const bool last = compare_keys(lasts_.back().data(), entry.key, key_length) < 0;
    Place place = last ? end() : lower(entry.key, key_length);
    if (place == end()) place = Place{runs_.size() - 1, runs_.back().size()};
    std::vector<SortedEntry>& run = runs_[place.run];
    run.insert(run.begin() + static_cast<std::ptrdiff_t>(place.slot), entry);
    if (run.size() <= kRunLimit) {
        if (place.slot + 1 == run.size()) note_last(place.run);
        return;
    }
    std::vector<SortedEntry> upper_half(run.begin() + static_cast<std::ptrdiff_t>(kRunFill),
                                        run.end());
    run.resize(kRunFill);
    upper_half.reserve(kRunLimit + 1);
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(place.run) + 1, std::move(upper_half));
    lasts_.insert(lasts_.begin() + static_cast<std::ptrdiff_t>(place.run) + 1, Key{});
    note_last(place.run);
    note_last(place.run + 1);
}

bool SortedKeys::erase(const unsigned char* key) {
    Place place = find(key);
    if (place == end()) return false;
    erase(place);
    return true;
}

void SortedKeys::erase(Place place) {
    std::vector<SortedEntry>& run = runs_[place.run];
    run.erase(run.begin() + static_cast<std::ptrdiff_t>(place.slot));
    if (run.empty()) {
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(place.run));
        lasts_.erase(lasts_.begin() + static_cast<std::ptrdiff_t>(place.run));
    } else if (place.slot == run.size()) {
        note_last(place.run);
    }
    --size_;
}

}  // namespace zor
