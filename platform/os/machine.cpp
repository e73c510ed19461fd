#include "platform/os/machine.h"

#include <sched.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

int usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

namespace {

// The limit of the process's control group (version 2, as a container sees its own), or 0.
std::uint64_t group_limit() {
    std::FILE* f = std::fopen("/sys/fs/cgroup/memory.max", "r");
    if (f == nullptr) return 0;
    unsigned long long value = 0;
    bool numeric = std::fscanf(f, "%llu", &value) == 1;  // "max" means no limit
    std::fclose(f);
    return numeric ? value : 0;
}

}  // namespace

std::uint64_t usable_memory() {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long page_size = ::sysconf(_SC_PAGESIZE);
    std::uint64_t physical = pages > 0 && page_size > 0 ? static_cast<std::uint64_t>(pages) *
                                                              static_cast<std::uint64_t>(page_size)
                                                        : 0;
    std::uint64_t limit = group_limit();
    if (limit > 0 && (physical == 0 || limit < physical)) return limit;
    return physical;
}

}  // namespace platform
