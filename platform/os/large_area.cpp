#include "platform/os/large_area.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the areas come from its allocator, so that it watches their bounds.
void* take_large_area(std::size_t bytes) {
    return std::calloc(bytes == 0 ? 1 : bytes, 1);
}

void LargeAreaRelease::operator()(void* area) const {
    std::free(area);
}
#else
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Areas of a huge page or more go in whole huge pages.
std::size_t rounded(std::size_t bytes) {
    std::size_t unit = bytes >= kHugePage ? kHugePage : 4096;
    return (bytes + unit - 1) / unit * unit;
}

}  // namespace

void* take_large_area(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    std::size_t size = rounded(bytes);
    if (size < kHugePage) {
        void* area =
            ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return area == MAP_FAILED ? nullptr : area;
    }
    // Huge pages need an area that starts on one: take a page more, and give back the ends.
    void* taken = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (taken == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<std::uintptr_t>(taken);
    std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) ::munmap(taken, aligned - start);
    std::uintptr_t end = start + size + kHugePage;
    if (end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
    void* area = reinterpret_cast<void*>(aligned);
    ::madvise(area, size, MADV_HUGEPAGE);  // a hint: a system without huge pages ignores it
    return area;
}

void LargeAreaRelease::operator()(void* area) const {
    if (area != nullptr) ::munmap(area, rounded(bytes == 0 ? 1 : bytes));
}
#endif

}  // namespace platform
