#include "zorsift/sort_tuning.h"

#include <optional>

#include "platform/os/environment.h"
#include "platform/os/machine.h"

namespace zorsift {

namespace {

constexpr std::uint64_t kLargest = std::uint64_t{1} << 50;

// A whole number with an optional unit (K, M, G; without one `unit` applies); nullopt when
// the text is not one.
std::optional<std::uint64_t> amount(const std::string& text, std::uint64_t unit) {
    std::size_t i = 0;
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (value > kLargest) return std::nullopt;
    }
    if (i == 0) return std::nullopt;
    if (i < text.size()) {
        switch (text[i]) {
            case 'k':
            case 'K':
                unit = std::uint64_t{1} << 10;
                break;
            case 'm':
            case 'M':
                unit = std::uint64_t{1} << 20;
                break;
            case 'g':
            case 'G':
                unit = std::uint64_t{1} << 30;
                break;
            default:
                return std::nullopt;
        }
        if (++i != text.size()) return std::nullopt;
    }
    return value * unit;
}

}  // namespace

bool resolve_tuning(SortTuning& tuning, std::string& name, std::string& value) {
    platform::Environment& env = platform::environment();
    int processors = platform::usable_processors();
    if (tuning.threads <= 0) {
        tuning.threads = processors;
        if (std::optional<std::string> set = env.get(kThreadsVariable)) {
            std::optional<std::uint64_t> n = amount(*set, 1);
            if (!n || *n == 0 || set->back() < '0' || set->back() > '9') {
                name = kThreadsVariable;
                value = *set;
                return false;
            }
            if (*n < static_cast<std::uint64_t>(tuning.threads))
                tuning.threads = static_cast<int>(*n);
        }
    }
    if (tuning.memory == 0) {
        std::uint64_t machine = platform::usable_memory();
        tuning.memory = machine / 4 > kLeastDefaultMemory ? machine / 4 : kLeastDefaultMemory;
        if (std::optional<std::string> set = env.get(kMemoryVariable)) {
            std::optional<std::uint64_t> bytes = amount(*set, std::uint64_t{1} << 20);
            if (!bytes) {
                name = kMemoryVariable;
                value = *set;
                return false;
            }
            tuning.memory = *bytes > kLeastMemory ? *bytes : kLeastMemory;
        }
    }
    return true;
}

int threads_for(const SortTuning& tuning, std::int64_t input_bytes) {
    std::uint64_t each = tuning.thread_bytes > 0 ? tuning.thread_bytes : kThreadBytes;
    std::uint64_t busy = input_bytes > 0 ? static_cast<std::uint64_t>(input_bytes) / each : 0;
    if (busy < 1) busy = 1;
    int most = tuning.threads > 0 ? tuning.threads : 1;
    return busy < static_cast<std::uint64_t>(most) ? static_cast<int>(busy) : most;
}

}  // namespace zorsift
