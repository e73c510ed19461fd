// How much of the machine one sort may take: the threads that sort blocks and merge them,
// and the memory its work holds.  Both follow the machine unless the environment narrows
// them; of the threads, a sort starts only as many as its input keeps busy (one for every
// kThreadBytes of it), since starting one costs more than a small input gains from it:
//   ZORSIFT_THREADS  the most threads (default: the processors this process may run on)
//   ZORSIFT_MEMORY   the most memory the sort's work holds, a number of bytes with K, M or G
//                    after it, or of megabytes without (default: a quarter of the machine's
//                    memory, at least 64 MB; never less than 1 MB).  An input whose sort needs
//                    more is sorted in chunks that pass through the work file SORTWK.TMP.
#pragma once

#include <cstdint>
#include <string>

namespace zorsift {

inline constexpr const char* kThreadsVariable = "ZORSIFT_THREADS";
inline constexpr const char* kMemoryVariable = "ZORSIFT_MEMORY";
inline constexpr std::uint64_t kLeastMemory = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kLeastDefaultMemory = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kThreadBytes = std::uint64_t{1} << 20;

struct SortTuning {
    int threads = 0;                 // the most; 0: from the environment and the machine
    std::uint64_t memory = 0;        // bytes; 0: from the environment and the machine
    int fan_in = 0;                  // runs one merge on disk takes at once; 0: as memory allows
    std::uint64_t thread_bytes = 0;  // input bytes that keep one thread busy; 0: kThreadBytes
};

// Fills in what is 0 from the environment and the machine.  False, with the variable's name
// and value in name and value, when a setting is not a number.
bool resolve_tuning(SortTuning& tuning, std::string& name, std::string& value);

// The threads worth starting for an input of input_bytes: one for each thread_bytes of it,
// at least one, at most tuning.threads.
int threads_for(const SortTuning& tuning, std::int64_t input_bytes);

}  // namespace zorsift
