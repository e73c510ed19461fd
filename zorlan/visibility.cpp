#include "zorlan/visibility.h"

#include <cstring>

#include "book/address_record.h"
#include "db/password_groups.h"
#include "zorlan/run_state.h"

namespace zorlan {

using namespace zor;

namespace ar = address_record;

bool entry_visible(const char* entry) {
    RunState& run = run_state();
    if (run.settings.frequently_used_all == kFrequentlyUsed &&
        entry[ar::kClassificationMark.offset] == ar::kMarked) {
        return false;
    }
    return group_visible(entry[ar::kGroupCode.offset], user_group());
}

bool condition_excludes(const char* condition, const char* entry) {
    for (const RecordField& f : ar::kTextFields) {
        const char* text = condition + f.offset;
        const void* end = std::memchr(text, '\0', static_cast<std::size_t>(f.width));
        const std::size_t length =
            end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text)
                           : static_cast<std::size_t>(f.width);
        if (length == 0) continue;
        const char* field = entry + f.offset;
        if (text[0] == '!') {
            if (std::memcmp(field, text + 1, length - 1) == 0) return true;
        } else if (std::memcmp(field, text, length) != 0) {
            return true;
        }
    }
    return false;
}

bool entry_excluded(const char* entry) {
    RunState& run = run_state();
    if (run.buffers.selection_condition != nullptr &&
        condition_excludes(run.buffers.selection_condition, entry)) {
        return true;
    }
    return run.settings.environment_loaded && run.buffers.standing_selection != nullptr &&
           condition_excludes(run.buffers.standing_selection, entry);
}

}  // namespace zorlan
