#include "tests/zorsift/reference.h"

#include <algorithm>
#include <cstddef>

namespace zortest::sift {

namespace {

unsigned char fold(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

struct Key {
    std::size_t start, length;
    bool exact;
    int compare(const std::string& a, const std::string& b) const {
        for (std::size_t i = start; i < start + length; ++i) {
            unsigned char x = static_cast<unsigned char>(a[i]);
            unsigned char y = static_cast<unsigned char>(b[i]);
            if (!exact) {
                x = fold(x);
                y = fold(y);
            }
            if (x != y) return x < y ? -1 : 1;
        }
        return 0;
    }
};

void comb_sort(std::vector<std::string>& records, const Key& key, bool descending) {
    int n = static_cast<int>(records.size());
    if (n < 2) return;
    int gap = n;
    bool swapped;
    do {
        gap = static_cast<int>(gap / 1.3);
        if (gap == 0) gap = 1;
        if (gap == 9 || gap == 10) gap = 11;
        swapped = false;
        for (int i = 0; i + gap < n; ++i) {
            int c = key.compare(records[i], records[i + gap]);
            if (descending ? c < 0 : c > 0) {
                std::swap(records[i], records[i + gap]);
                swapped = true;
            }
        }
    } while (swapped || gap != 1);
}

}  // namespace

std::vector<std::string> reference_records(const std::string& input,
                                           const ReferenceOptions& options) {
    std::vector<std::string> records;
    if (options.line_mode) {
        std::string text = input.substr(0, input.find('\x1a'));
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t lf = text.find('\n', at);
            std::string line =
                text.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
            if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            at = lf == std::string::npos ? text.size() : lf + 1;
        }
        std::size_t longest = 0;
        for (const std::string& line : lines)
            longest = std::max(longest, line.size());
        for (const std::string& line : lines) {
            records.push_back(line + std::string(longest - line.size(), ' ') + "\r\n");
        }
        return records;
    }
    std::size_t r = static_cast<std::size_t>(options.record_length);
    if (r == 0) {
        std::size_t lf = input.find('\n');
        r = lf == std::string::npos ? input.size() : lf + 1;
    }
    for (std::size_t at = 0; r > 0 && at + r <= input.size(); at += r) {
        records.push_back(input.substr(at, r));
    }
    return records;
}

std::string random_text(std::mt19937& rng, std::size_t n, const std::string& alphabet) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += alphabet[rng() % alphabet.size()];
    return s;
}

std::string reference_sort(const std::string& input, const ReferenceOptions& options) {
    std::vector<std::string> records = reference_records(input, options);
    if (records.empty()) return "";
    std::size_t r = records[0].size();
    Key key{static_cast<std::size_t>(options.key_start), r - options.key_start, options.exact};
    if (options.key_length > 0 && static_cast<std::size_t>(options.key_length) < key.length) {
        key.length = static_cast<std::size_t>(options.key_length);
    }

    std::size_t per_block = 65535 / r;
    std::vector<std::vector<std::string>> blocks;
    for (std::size_t at = 0; at < records.size(); at += per_block) {
        std::size_t end = std::min(records.size(), at + per_block);
        blocks.emplace_back(records.begin() + static_cast<std::ptrdiff_t>(at),
                            records.begin() + static_cast<std::ptrdiff_t>(end));
        comb_sort(blocks.back(), key, options.descending);
    }

    std::string out;
    std::vector<std::size_t> taken(blocks.size(), 0);
    for (std::size_t done = 0; done < records.size(); ++done) {
        std::size_t chosen = blocks.size();
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            if (taken[b] == blocks[b].size()) continue;
            if (chosen == blocks.size()) {
                chosen = b;
                continue;
            }
            int c = key.compare(blocks[b][taken[b]], blocks[chosen][taken[chosen]]);
            if (options.descending ? c > 0 : c < 0) chosen = b;
        }
        out += blocks[chosen][taken[chosen]++];
    }
    return out;
}

}  // namespace zortest::sift
