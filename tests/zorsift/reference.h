// A small, slow, obviously-right model of how zorsift orders records, for computing the
// expected output of a test: cut into records, blocks of 65535 div r records, each block
// comb-sorted by swapping whole records, the blocks merged by scanning every head.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace zortest::sift {

struct ReferenceOptions {
    bool line_mode = false;
    int record_length = 0;  // 0: the first line with its own line end
    long key_start = 0;
    long key_length = 0;  // 0: to the end of the record
    bool exact = false;
    bool descending = false;
};

// The records the input is made of (line mode: padded lines ending in CR LF).
std::vector<std::string> reference_records(const std::string& input,
                                           const ReferenceOptions& options);

// The expected output file.
std::string reference_sort(const std::string& input, const ReferenceOptions& options);

// n bytes drawn from alphabet, for random inputs.
std::string random_text(std::mt19937& rng, std::size_t n, const std::string& alphabet);

}  // namespace zortest::sift
