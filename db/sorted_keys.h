// The live keys of one database in ascending order, each with the number of its key block
// (internal to db/).  Kept as a row of sorted runs of a few hundred entries, so that finding
// a key is two binary searches and an insert or an erase moves the entries of one run.  The
// last key of every run is kept once more in a row of its own: the search for the run reads
// that row alone, not a piece of every run it passes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/key_file.h"

namespace zor {

struct SortedEntry {
    unsigned char key[key_length];  // plain, as the caller stored it
    std::uint32_t block;
};

class SortedKeys {
  public:
    // A place in the order: the entry at slot of run, or the end (run == number of runs).
    struct Place {
        std::size_t run = 0;
        std::size_t slot = 0;
        bool operator==(const Place&) const = default;
    };

    void clear();
    std::size_t size() const { return size_; }
    // While building: each key greater than the last.
    void append(const SortedEntry& entry);

    Place begin() const { return Place{}; }
    Place end() const { return Place{runs_.size(), 0}; }
    const SortedEntry& at(Place place) const { return runs_[place.run][place.slot]; }
    Place next(Place place) const;
    Place prev(Place place) const;  // not of begin()

    // The first entry whose first n key bytes are not below key[0..n), or the end.
    Place lower(const unsigned char* key, int n) const;
    // The first entry whose first n key bytes are above key[0..n), or the end.
    Place upper(const unsigned char* key, int n) const;
    // The entry with exactly this 24-byte key, or the end.
    Place find(const unsigned char* key) const;

    // Inserts an entry whose 24-byte key is not there yet.
    void insert(const SortedEntry& entry);
    // Removes the entry with exactly this 24-byte key; false when there is none.
    bool erase(const unsigned char* key);
    // Removes the entry at place (not the end).
    void erase(Place place);

  private:
    using Key = std::array<unsigned char, key_length>;
    std::size_t run_for_lower(const unsigned char* key, int n) const;
    void note_last(std::size_t run);

    std::vector<std::vector<SortedEntry>> runs_;  // none empty
    std::vector<Key> lasts_;                      // lasts_[r]: the key of runs_[r].back()
    std::size_t size_ = 0;
};

// Compares the first n bytes of two keys as unsigned bytes: <0, 0 or >0.
int compare_keys(const unsigned char* a, const unsigned char* b, int n);

}  // namespace zor
