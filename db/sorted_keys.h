// The live keys of one database in ascending order, each with the number of its key block
// (internal to db/).  Kept as a row of sorted runs of a few hundred entries, so that finding
// a key is two binary searches and an insert or an erase moves the entries of one run.
#pragma once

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

    // Inserts an entry whose 24-byte key is not there yet.
    void insert(const SortedEntry& entry);
    // Removes the entry with exactly this 24-byte key; false when there is none.
    bool erase(const unsigned char* key);

  private:
    std::vector<std::vector<SortedEntry>> runs_;  // none empty
    std::size_t size_ = 0;
};

}  // namespace zor
