// Memory for a large working area (a whole input held for sorting): taken from the system in
// whole pages, on huge pages where the system offers them, so that reading it at random
// costs fewer address-translation misses.  Given back when the owner goes.
#pragma once

#include <cstddef>
#include <memory>

namespace platform {

struct LargeAreaRelease {
    std::size_t bytes = 0;
    void operator()(void* area) const;
};

template <class T>
using LargeArea = std::unique_ptr<T[], LargeAreaRelease>;

// Room for bytes bytes, zero-filled; nullptr when the system has not that much to give.
void* take_large_area(std::size_t bytes);

template <class T>
LargeArea<T> large_area(std::size_t count) {
    std::size_t bytes = count * sizeof(T);
    return LargeArea<T>(static_cast<T*>(take_large_area(bytes)), LargeAreaRelease{bytes});
}

}  // namespace platform
