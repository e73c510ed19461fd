// Deletions for the rebuild benchmark, as zorlan's deletion makes them (through the engine):
//   zorbat_bench_delete BASE EVERY   deletes every EVERY-th entry of the book BASE (the first,
//                                     the EVERY+1-th, ...) in key order
// Prints the number deleted.  Exit 1 when the book cannot be opened or a delete fails.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "book/address_record.h"
#include "db/engine.h"
#include "platform/os/file_system.h"

int main(int argc, char** argv) {
    const long every = argc == 3 ? std::atol(argv[2]) : 0;
    if (every <= 0) {
        std::fprintf(stderr, "usage: %s BASE EVERY\n", argv[0]);
        return 2;
    }
    const char* base = argv[1];
    if (zor::db_open(platform::file_system(), base, false) != zor::db_done) {
        std::fprintf(stderr, "%s: cannot open the book %s\n", argv[0], base);
        return 1;
    }
    constexpr int kLength = zor::address_record::kLength;
    constexpr int kName = zor::address_record::NAME.width;
    std::vector<std::string> names;
    std::string record(kLength, ' ');
    long n = 0;
    for (std::int16_t r = zor::db_first(base, record.data(), kLength); r == zor::db_done;
         r = zor::db_next(base, record.data(), kLength), ++n) {
        if (n % every == 0) names.push_back(record.substr(0, kName));
    }
    for (std::string& name : names) {
        name.push_back('\0');
        if (zor::db_delete(base, name.data()) != zor::db_changed) {
            std::fprintf(stderr, "%s: a delete failed\n", argv[0]);
            return 1;
        }
    }
    zor::db_close(base);
    std::printf("%zu\n", names.size());
    return 0;
}
