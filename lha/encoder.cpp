#include "lha/encoder.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "lha/bit_stream.h"
#include "lha/huffman.h"
#include "lha/lz_format.h"
#include "lha/match_finder.h"

namespace lha {

namespace {

constexpr std::size_t kSegmentBytes = 65535;  // one block each: never more codes than that
constexpr std::uint32_t kInfinite = std::numeric_limits<std::uint32_t>::max();

struct Code {
    std::uint16_t symbol;  // a byte, or 256 + length - kMinMatch
    std::uint16_t back;    // for a match: distance - 1
};

int extra_bits(int position_class) {
    return position_class > 1 ? position_class - 1 : 0;
}

// ---- Block layout -------------------------------------------------------------------

// One block's three codes, as they will be sent.
struct BlockCodes {
    std::vector<std::uint8_t> c_len, p_len, t_len;
    std::vector<std::uint16_t> c_code, p_code, t_code;
    int c_single = -1, p_single = -1, t_single = -1;  // the one symbol of a one-symbol code
};

int single_symbol(const std::vector<std::uint32_t>& freq) {
    int found = -1;
    for (int i = 0; i < static_cast<int>(freq.size()); ++i) {
        if (freq[i] == 0) continue;
        if (found >= 0) return -2;
        found = i;
    }
    return found;
}

// The run-length form of the literal/length code lengths: each element is a tree symbol
// and, for the run symbols 1 and 2, its extra value.
struct TreeItem {
    std::uint8_t symbol;
    std::uint16_t extra;
};

std::vector<TreeItem> tree_items(const std::vector<std::uint8_t>& c_len) {
    int n = kCodeSymbols;
    while (n > 0 && c_len[n - 1] == 0)
        --n;
    std::vector<TreeItem> items;
    int i = 0;
    while (i < n) {
        if (c_len[i] != 0) {
            items.push_back({static_cast<std::uint8_t>(c_len[i] + 2), 0});
            ++i;
            continue;
        }
        int run = 0;
        while (i < n && c_len[i] == 0) {
            ++run;
            ++i;
        }
        if (run <= 2) {
            for (int k = 0; k < run; ++k)
                items.push_back({0, 0});
        } else if (run <= 18) {
            items.push_back({1, static_cast<std::uint16_t>(run - 3)});
        } else if (run == 19) {
            items.push_back({0, 0});
            items.push_back({1, 15});
        } else {
            items.push_back({2, static_cast<std::uint16_t>(run - 20)});
        }
    }
    return items;
}

// Code lengths as the tree and position tables send them: 0-6 in three bits, longer ones
// as 7 followed by ones and a closing zero; after the entry at special, two bits count the
// zero entries that follow (at most three).
template <class Out>
void put_tree_lengths(Out& out, const std::vector<std::uint8_t>& len, int count_bits, int special,
                      int single) {
    if (single >= 0 || len.empty()) {
        out.put(static_cast<unsigned>(count_bits), 0);
        out.put(static_cast<unsigned>(count_bits), static_cast<std::uint32_t>(std::max(single, 0)));
        return;
    }
    int n = static_cast<int>(len.size());
    while (n > 0 && len[n - 1] == 0)
        --n;
    out.put(static_cast<unsigned>(count_bits), static_cast<std::uint32_t>(n));
    if (n == 0) {  // no symbol at all: sent as the one-symbol form of symbol 0
        out.put(static_cast<unsigned>(count_bits), 0);
        return;
    }
    int i = 0;
    while (i < n) {
        const int k = len[i++];
        if (k <= 6) {
            out.put(3, static_cast<std::uint32_t>(k));
        } else {
            out.put(static_cast<unsigned>(k - 3), (1u << (k - 3)) - 2);
        }
        if (i == special) {
            int zeros = 0;
            while (i < n && zeros < 3 && len[i] == 0) {
                ++i;
                ++zeros;
            }
            out.put(2, static_cast<std::uint32_t>(zeros));
        }
    }
}

template <class Out>
void put_code_lengths(Out& out, const BlockCodes& b, const std::vector<TreeItem>& items) {
    if (b.c_single >= 0) {
        out.put(kTreeCountBits, 0);
        out.put(kTreeCountBits, 0);
        out.put(kCodeCountBits, 0);
        out.put(kCodeCountBits, static_cast<std::uint32_t>(b.c_single));
        return;
    }
    put_tree_lengths(out, b.t_len, kTreeCountBits, kTreeSpecialIndex, b.t_single);
    int n = kCodeSymbols;
    while (n > 0 && b.c_len[n - 1] == 0)
        --n;
    out.put(kCodeCountBits, static_cast<std::uint32_t>(n));
    for (const TreeItem& item : items) {
        if (b.t_single < 0) out.put(b.t_len[item.symbol], b.t_code[item.symbol]);
        if (item.symbol == 1) out.put(4, item.extra);
        if (item.symbol == 2) out.put(kCodeCountBits, item.extra);
    }
}

// Lengths of a code for freq limited to limit bits, and the one symbol if only one is used.
void make_code(const std::vector<std::uint32_t>& freq, int limit, std::vector<std::uint8_t>& len,
               std::vector<std::uint16_t>& code, int& single) {
    single = single_symbol(freq);
    if (single == -2) {
        single = -1;
        len = code_lengths(freq, limit);
    } else {
        len.assign(freq.size(), 0);  // no symbol, or one: sent without lengths
    }
    code = canonical_codes(len);
}

std::uint64_t coded_bits(const std::vector<std::uint32_t>& freq,
                         const std::vector<std::uint8_t>& len, bool position) {
    std::uint64_t bits = 0;
    for (std::size_t s = 0; s < freq.size(); ++s) {
        bits += static_cast<std::uint64_t>(freq[s]) * len[s];
        if (position) bits += static_cast<std::uint64_t>(freq[s]) * extra_bits(static_cast<int>(s));
    }
    return bits;
}

bool fits(const std::vector<std::uint32_t>& freq, int limit) {
    std::size_t used = 0;
    for (std::uint32_t f : freq)
        used += f > 0 ? 1 : 0;
    return used <= (std::size_t{1} << limit);
}

// Chooses the length limits of the three codes that make the block smallest.
BlockCodes plan_block(const std::vector<Code>& codes, const LzParams& params,
                      std::uint64_t& total_bits) {
    std::vector<std::uint32_t> c_freq(kCodeSymbols, 0), p_freq(params.np, 0);
    for (const Code& c : codes) {
        ++c_freq[c.symbol];
        if (c.symbol >= 256) ++p_freq[position_class(c.back)];
    }

    BlockCodes best;
    std::uint64_t best_c = std::numeric_limits<std::uint64_t>::max();
    // Shorter limits flatten the code: longer data, but a header that is cheaper to send.
    // The sizes fall and then rise again as the limit drops; stop once they rise.
    int rising = 0;
    // Limits at or above the unlimited code's depth change nothing.
    const std::vector<std::uint8_t> unlimited = code_lengths(c_freq, kMaxCodeLength);
    const int depth =
        std::max(1, static_cast<int>(*std::max_element(unlimited.begin(), unlimited.end())));
    for (int c_limit = depth; c_limit > 0 && rising < 2; --c_limit) {
        if (!fits(c_freq, c_limit)) break;
        BlockCodes b;
        make_code(c_freq, c_limit, b.c_len, b.c_code, b.c_single);
        const std::uint64_t before = best_c;
        std::vector<TreeItem> items = tree_items(b.c_len);
        std::vector<std::uint32_t> t_freq(kTreeSymbols, 0);
        for (const TreeItem& item : items)
            ++t_freq[item.symbol];
        for (int t_limit : {16, 7, 6, 5, 4}) {
            if (!fits(t_freq, t_limit)) break;
            make_code(t_freq, t_limit, b.t_len, b.t_code, b.t_single);
            BitCounter header;
            put_code_lengths(header, b, items);
            const std::uint64_t bits = header.bits() + coded_bits(c_freq, b.c_len, false);
            if (bits < best_c) {
                best_c = bits;
                best.c_len = b.c_len;
                best.c_code = b.c_code;
                best.c_single = b.c_single;
                best.t_len = b.t_len;
                best.t_code = b.t_code;
                best.t_single = b.t_single;
            }
            if (b.c_single >= 0) break;
        }
        if (b.c_single >= 0) break;
        rising = best_c < before ? 0 : rising + 1;
    }

    std::uint64_t best_p = std::numeric_limits<std::uint64_t>::max();
    for (int p_limit = kMaxCodeLength; p_limit > 0; --p_limit) {
        if (!fits(p_freq, p_limit)) break;
        std::vector<std::uint8_t> len;
        std::vector<std::uint16_t> code;
        int single;
        make_code(p_freq, p_limit, len, code, single);
        BitCounter header;
        put_tree_lengths(header, len, params.pbit, -1, single);
        const std::uint64_t bits = header.bits() + coded_bits(p_freq, len, true);
        if (bits < best_p) {
            best_p = bits;
            best.p_len = len;
            best.p_code = code;
            best.p_single = single;
        }
    }
    total_bits = kBlockCountBits + best_c + best_p;
    return best;
}

// ---- Parsing ------------------------------------------------------------------------

// Bit costs of literals, lengths and position classes for the parse.
struct CostModel {
    std::uint32_t symbol[kCodeSymbols];
    std::uint32_t position[kMaxPositionSymbols];
};

// Before any parse: literals priced by their frequency in the segment, matches by a rough
// guess that favours near and long ones.
CostModel first_model(const unsigned char* data, std::size_t size, int np) {
    CostModel m{};
    std::vector<std::uint32_t> freq(256, 0);
    for (std::size_t i = 0; i < size; ++i)
        ++freq[data[i]];
    std::vector<std::uint8_t> len = code_lengths(freq, kMaxCodeLength);
    for (int s = 0; s < 256; ++s)
        m.symbol[s] = len[s] > 0 ? len[s] : kMaxCodeLength;
    for (int l = kMinMatch; l <= kMaxMatch; ++l)
        m.symbol[256 + l - kMinMatch] = static_cast<std::uint32_t>(4 + position_class(l - 2));
    for (int p = 0; p < np; ++p)
        m.position[p] = static_cast<std::uint32_t>(3 + extra_bits(p));
    return m;
}

// The costs the codes of a planned block give; a symbol the block does not use costs
// unused_extra more than its longest code (it would lengthen the header too).
CostModel model_of(const BlockCodes& b, int np, std::uint32_t unused_extra) {
    CostModel m{};
    auto fill = [unused_extra](const std::vector<std::uint8_t>& len, int single,
                               std::uint32_t* cost, int n) {
        std::uint32_t longest = 0;
        for (int s = 0; s < n; ++s)
            longest = std::max<std::uint32_t>(longest, len[s]);
        for (int s = 0; s < n; ++s) {
            if (s == single) {
                cost[s] = 0;
            } else {
                cost[s] = len[s] > 0 ? len[s] : longest + unused_extra;
            }
        }
    };
    fill(b.c_len, b.c_single, m.symbol, kCodeSymbols);
    fill(b.p_len, b.p_single, m.position, np);
    for (int p = 0; p < np; ++p)
        m.position[p] += static_cast<std::uint32_t>(extra_bits(p));
    return m;
}

// The candidates of every position of a segment, found once.
struct SegmentMatches {
    std::vector<std::uint32_t> first;  // index into list, per position, and one past the end
    std::vector<MatchCandidate> list;
};

void parse(const unsigned char* data, std::size_t size, const SegmentMatches& matches,
           const CostModel& model, std::vector<Code>& out) {
    std::vector<std::uint32_t> cost(size + 1, kInfinite);
    std::vector<std::uint16_t> step(size + 1, 0);  // length of the code arriving here
    std::vector<std::uint16_t> back(size + 1, 0);
    cost[0] = 0;
    std::uint32_t suffix_cost[kMaxPositionSymbols + 1];
    std::uint16_t suffix_back[kMaxPositionSymbols + 1];
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint32_t here = cost[i];
        const std::uint32_t lit = here + model.symbol[data[i]];
        if (lit < cost[i + 1]) {
            cost[i + 1] = lit;
            step[i + 1] = 1;
        }
        const std::uint32_t begin = matches.first[i], end = matches.first[i + 1];
        if (begin == end) continue;
        // For a length, the cheapest class among the candidates at least that long.
        const int k = static_cast<int>(end - begin);
        suffix_cost[k] = kInfinite;
        for (int j = k - 1; j >= 0; --j) {
            const MatchCandidate& m = matches.list[begin + j];
            const std::uint32_t pc = model.position[position_class(m.back)];
            if (pc < suffix_cost[j + 1]) {
                suffix_cost[j] = pc;
                suffix_back[j] = m.back;
            } else {
                suffix_cost[j] = suffix_cost[j + 1];
                suffix_back[j] = suffix_back[j + 1];
            }
        }
        int length = kMinMatch;
        for (int j = 0; j < k; ++j) {
            const int top = matches.list[begin + j].length;
            for (; length <= top; ++length) {
                const std::uint32_t c =
                    here + model.symbol[256 + length - kMinMatch] + suffix_cost[j];
                if (c < cost[i + length]) {
                    cost[i + length] = c;
                    step[i + length] = static_cast<std::uint16_t>(length);
                    back[i + length] = suffix_back[j];
                }
            }
        }
    }
    std::vector<Code> reversed;
    for (std::size_t i = size; i > 0;) {
        const std::uint16_t len = step[i];
        if (len == 1) {
            reversed.push_back({data[i - 1], 0});
        } else {
            reversed.push_back({static_cast<std::uint16_t>(256 + len - kMinMatch), back[i]});
        }
        i -= len;
    }
    out.assign(reversed.rbegin(), reversed.rend());
}

// Longest match wherever there is one: a second starting point for small segments.
void greedy_parse(const unsigned char* data, std::size_t size, const SegmentMatches& matches,
                  std::vector<Code>& out) {
    out.clear();
    for (std::size_t i = 0; i < size;) {
        const std::uint32_t begin = matches.first[i], end = matches.first[i + 1];
        if (begin == end) {
            out.push_back({data[i], 0});
            ++i;
            continue;
        }
        const MatchCandidate& m = matches.list[end - 1];
        out.push_back({static_cast<std::uint16_t>(256 + m.length - kMinMatch), m.back});
        i += m.length;
    }
}

struct Attempt {
    std::uint64_t bits = std::numeric_limits<std::uint64_t>::max();
    std::vector<Code> codes;
    BlockCodes block;
};

// Parses again and again, each time with the costs of the last result, and keeps the
// smallest block in best.
void refine(const unsigned char* data, std::size_t size, const SegmentMatches& matches,
            const LzParams& params, CostModel model, int rounds, std::uint32_t unused_extra,
            Attempt& best) {
    std::vector<Code> codes;
    int stalled = 0;
    for (int round = 0; round < rounds && stalled < 2; ++round) {
        parse(data, size, matches, model, codes);
        std::uint64_t bits = 0;
        BlockCodes block = plan_block(codes, params, bits);
        if (bits < best.bits) {
            best.bits = bits;
            best.codes = codes;
            best.block = block;
            stalled = 0;
        } else {
            ++stalled;
        }
        model = model_of(block, params.np, unused_extra);
    }
}

// Segments up to this size try several starting points and penalties for unused symbols.
constexpr std::size_t kThoroughSegment = 16384;

}  // namespace

std::string encode_lz(std::string_view text, const LzParams& params) {
    std::string packed;
    if (text.empty()) return packed;
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    const std::size_t window = std::size_t{1} << params.dict_bits;
    const std::size_t max_back = std::min(window, std::size_t{1} << (params.np - 1)) - 1;
    // Small inputs (memos) get deep searches and more rounds; large ones stay quick.
    const bool small = size <= (std::size_t{1} << 20);
    MatchFinder finder(data, size, max_back, small ? 4096 : 256);
    const int rounds = small ? 10 : 3;

    BitWriter out(packed);
    SegmentMatches matches;
    for (std::size_t start = 0; start < size; start += kSegmentBytes) {
        const std::size_t n = std::min(kSegmentBytes, size - start);
        matches.first.assign(n + 1, 0);
        matches.list.clear();
        for (std::size_t i = 0; i < n; ++i) {
            matches.first[i] = static_cast<std::uint32_t>(matches.list.size());
            finder.find(start + i, std::min<std::size_t>(kMaxMatch, n - i), matches.list);
        }
        matches.first[n] = static_cast<std::uint32_t>(matches.list.size());

        Attempt best;
        const unsigned char* segment = data + start;
        refine(segment, n, matches, params, first_model(segment, n, params.np), rounds, 2, best);
        if (n <= kThoroughSegment) {
            std::vector<Code> greedy;
            greedy_parse(segment, n, matches, greedy);
            std::uint64_t bits = 0;
            const BlockCodes block = plan_block(greedy, params, bits);
            for (std::uint32_t extra : {1u, 2u, 4u}) {
                refine(segment, n, matches, params, model_of(block, params.np, extra), rounds,
                       extra, best);
                if (extra != 2) {
                    refine(segment, n, matches, params, first_model(segment, n, params.np), rounds,
                           extra, best);
                }
            }
        }
        const std::vector<Code>& best_codes = best.codes;
        const BlockCodes& best_block = best.block;

        out.put(kBlockCountBits, static_cast<std::uint32_t>(best_codes.size()));
        put_code_lengths(out, best_block, tree_items(best_block.c_len));
        put_tree_lengths(out, best_block.p_len, params.pbit, -1, best_block.p_single);
        for (const Code& c : best_codes) {
            if (best_block.c_single < 0)
                out.put(best_block.c_len[c.symbol], best_block.c_code[c.symbol]);
            if (c.symbol < 256) continue;
            const int p = position_class(c.back);
            if (best_block.p_single < 0) out.put(best_block.p_len[p], best_block.p_code[p]);
            if (p > 1) out.put(static_cast<unsigned>(p - 1), c.back & ((1u << (p - 1)) - 1));
        }
    }
    out.finish();
    return packed;
}

}  // namespace lha
