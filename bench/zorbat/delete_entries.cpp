// Deletions through the engine, as zorlan's deletion makes them, for the benchmarks:
//   zorbat_bench_delete BASE EVERY        deletes every EVERY-th entry of the book BASE (the
//                                         first, the EVERY+1-th, ...) in key order
//   zorbat_bench_delete BASE -n NAMES     deletes the entries named in the file NAMES (one
//                                         name a line, Shift-JIS, in the file's order)
// and flushes the book once at the end.  Prints the number deleted; with -n also the
// microseconds the deletes took (the open and the reading of the names left out) and per
// delete.  Exit 1 when the book cannot be opened, a delete fails or a name is not there.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "book/address_record.h"
#include "db/engine.h"
#include "db/sync.h"
#include "platform/os/file_system.h"

namespace {

constexpr int kLength = zor::address_record::kLength;
constexpr int kName = zor::address_record::NAME.width;

std::uint64_t now_us() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

bool read_names(const char* path, std::vector<std::string>& names) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        std::string name(line, std::strcspn(line, "\r\n"));
        name.resize(kName, ' ');
        names.push_back(name);
    }
    std::fclose(f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool from_file = argc == 4 && std::strcmp(argv[2], "-n") == 0;
    const long every = argc == 3 ? std::atol(argv[2]) : 0;
    if (!from_file && every <= 0) {
        std::fprintf(stderr, "usage: %s BASE EVERY | %s BASE -n NAMES\n", argv[0], argv[0]);
        return 2;
    }
    const char* base = argv[1];
    if (zor::db_open(platform::file_system(), base, false) != zor::db_done) {
        std::fprintf(stderr, "%s: cannot open the book %s\n", argv[0], base);
        return 1;
    }
    std::vector<std::string> names;
    if (from_file) {
        if (!read_names(argv[3], names)) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[3]);
            return 1;
        }
    } else {
        std::string record(kLength, ' ');
        long n = 0;
        for (std::int16_t r = zor::db_first(base, record.data(), kLength); r == zor::db_done;
             r = zor::db_next(base, record.data(), kLength), ++n) {
            if (n % every == 0) names.push_back(record.substr(0, kName));
        }
    }
    // The first operation reads the key file: that is the open's cost, not the deletes'.
    std::string record(kLength, ' ');
    zor::db_first(base, record.data(), kLength);
    const std::uint64_t start = now_us();
    for (std::string& name : names) {
        name.push_back('\0');
        if (zor::db_delete(base, name.data()) != zor::db_changed) {
            std::fprintf(stderr, "%s: a delete failed\n", argv[0]);
            return 1;
        }
    }
    const std::uint64_t took = now_us() - start;
    if (zor::db_sync(base) != zor::db_done) {
        std::fprintf(stderr, "%s: the flush failed\n", argv[0]);
        return 1;
    }
    zor::db_close(base);
    if (from_file) {
        std::printf("%zu %llu %.2f\n", names.size(), static_cast<unsigned long long>(took),
                    names.empty() ? 0.0 : static_cast<double>(took) / names.size());
    } else {
        std::printf("%zu\n", names.size());
    }
    return 0;
}
