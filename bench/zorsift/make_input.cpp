// Random inputs for the zorsift benchmark, the same bytes for the same arguments:
//   zorsift_bench_input ascii COUNT   lines of 20-80 printable ASCII characters (both cases)
//   zorsift_bench_input sjis COUNT    lines of 20-80 bytes of Shift-JIS kana and kanji
//   zorsift_bench_input fixed COUNT   records of 100 bytes: 98 ASCII characters and CR LF
// Every line ends in CR LF.  The file goes to standard output.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::uint64_t state = 0x9E3779B97F4A7C15ULL;

std::uint64_t next() {  // xorshift64*
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545F4914F6CDD1DULL;
}

const char kAscii[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ,.-";

void ascii(std::string& out, int length) {
    for (int i = 0; i < length; ++i)
        out += kAscii[next() % (sizeof kAscii - 1)];
}

// A double-byte character: hiragana (82 9F-F1), katakana (83 40-96, no 7F) or a kanji over
// the whole range (lead bytes 89-9F and E0-EA, trail bytes 40-7E and 80-FC).
void sjis_character(std::string& out) {
    unsigned lead, trail;
    switch (next() % 4) {
        case 0:
            lead = 0x82;
            trail = 0x9F + static_cast<unsigned>(next() % (0xF1 - 0x9F + 1));
            break;
        case 1:
            lead = 0x83;
            trail = 0x40 + static_cast<unsigned>(next() % (0x96 - 0x40 + 1));
            if (trail == 0x7F) trail = 0x80;
            break;
        default:
            lead = 0x89 + static_cast<unsigned>(next() % (0x9F - 0x89 + 1 + 0xEA - 0xE0 + 1));
            if (lead > 0x9F) lead += 0xE0 - 0xA0;
            trail = 0x40 + static_cast<unsigned>(next() % 188);
            if (trail >= 0x7F) ++trail;
            break;
    }
    out += static_cast<char>(lead);
    out += static_cast<char>(trail);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ascii|sjis|fixed COUNT\n", argv[0]);
        return 2;
    }
    std::string kind = argv[1];
    long count = std::atol(argv[2]);
    if ((kind != "ascii" && kind != "sjis" && kind != "fixed") || count < 0) {
        std::fprintf(stderr, "usage: %s ascii|sjis|fixed COUNT\n", argv[0]);
        return 2;
    }
    std::string out;
    out.reserve(1 << 20);
    for (long i = 0; i < count; ++i) {
        if (kind == "fixed") {
            ascii(out, 98);
        } else if (kind == "ascii") {
            ascii(out, 20 + static_cast<int>(next() % 61));
        } else {
            int bytes = 20 + static_cast<int>(next() % 61) / 2 * 2;  // 20-80, even
            for (int b = 0; b < bytes; b += 2)
                sjis_character(out);
        }
        out += "\r\n";
        if (out.size() > (1u << 20) - 256) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
