#include "zorsift/sort_plan.h"

namespace zorsift {

void plan_blocks(SortPlan& plan) {
    plan.records_per_block = kBlockUnit / plan.record_length;
    plan.blocks = (plan.record_count + plan.records_per_block - 1) / plan.records_per_block;
}

KeyRule key_for(int record_length, long start, long given_length, bool exact, bool descending) {
    KeyRule key;
    key.start = static_cast<int>(start);
    long rest = record_length - start;
    key.length = static_cast<int>(given_length > 0 && given_length < rest ? given_length : rest);
    key.exact = exact;
    key.descending = descending;
    return key;
}

}  // namespace zorsift
