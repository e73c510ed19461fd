#include "zorsift/merge_phase.h"

#include <utility>

#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "zorsift/messages.h"

namespace zorsift {

namespace {

int tables_room(const SortPlan& plan) {
    return plan.records_per_block < kMaxBlockOffsets ? plan.records_per_block : kMaxBlockOffsets;
}

bool copy_file(const char* from, const std::string& to, unsigned char* buffer,
               std::int64_t buffer_bytes) {
    platform::FileSystem& fs = platform::file_system();
    int source = fs.open(from, platform::OpenMode::read);
    if (source < 0) return false;
    int target = fs.open(to, platform::OpenMode::replace);
    bool ok = target >= 0;
    std::uint64_t offset = 0;
    while (ok) {
        std::int64_t n = fs.read_at(source, offset, buffer, static_cast<std::size_t>(buffer_bytes));
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = fs.write_at(target, offset, buffer, static_cast<std::size_t>(n)) == n;
        offset += static_cast<std::uint64_t>(n);
    }
    fs.close(source);
    if (target >= 0 && fs.close(target) != 0) ok = false;
    if (!ok) fs.remove(to);
    return ok;
}

}  // namespace

bool merge_blocks(const SortPlan& plan, const std::string& output_name, int output,
                  unsigned char* sort_area, bool silent, const MergeTuning& tuning) {
    platform::FileSystem& fs = platform::file_system();
    int fan_in = static_cast<int>(plan.blocks);
    if (!plan.within_merge_tables()) {
        fan_in = tuning.fan_in > 1 ? tuning.fan_in : tables_room(plan);
    }
    if (fan_in > plan.blocks) fan_in = static_cast<int>(plan.blocks);

    Merger merger(plan, tuning.selection, fan_in, tuning.read_bytes);
    switch (merger.allocate()) {
        case Merger::Allocation::heads:
            platform::err_printf(kMsgMergeHeads, kProgramName);
            fs.close(output);
            return false;
        case Merger::Allocation::counts:
            platform::err_printf(kMsgMergeCounts, kProgramName);
            fs.close(output);
            return false;
        case Merger::Allocation::ok:
            break;
    }
    int work = fs.open(kWorkFile, platform::OpenMode::replace);
    if (work < 0) {
        platform::err_printf(kMsgTmpCreate, kProgramName, kWorkFile);
        fs.close(output);
        return false;
    }

    int passes = 0;
    for (std::int64_t runs = plan.blocks; runs > 1; runs = (runs + fan_in - 1) / fan_in)
        ++passes;

    int source = output, destination = work;
    std::int64_t run_records = plan.records_per_block;
    bool ok = true;
    for (int pass = 1; ok && pass <= passes; ++pass) {
        if (passes > 1 && !silent) platform::out_printf(kMsgMergePass, pass, passes);
        MergeOutput out(sort_area, plan, destination, silent);
        std::int64_t group_records = run_records * fan_in;
        for (std::int64_t first = 0; ok && first < plan.record_count; first += group_records) {
            MergeGroup group;
            group.source = source;
            group.first = first;
            group.records = plan.record_count - first < group_records ? plan.record_count - first
                                                                      : group_records;
            group.run_records = run_records;
            ok = merger.merge(group, out);
        }
        ok = ok && out.finish();
        run_records = group_records;
        std::swap(source, destination);
    }
    fs.close(work);
    fs.close(output);
    if (!ok) return false;

    // After an even number of passes the result is already in the output file.
    if (source == output) {
        fs.remove(kWorkFile);
        return true;
    }
    fs.remove(output_name);
    if (fs.rename(kWorkFile, output_name) == 0) return true;
    // The work file is in the current directory; an output on another file system cannot be
    // reached by renaming, so its bytes are copied instead.
    if (copy_file(kWorkFile, output_name, sort_area, plan.block_bytes())) {
        fs.remove(kWorkFile);
        return true;
    }
    platform::err_printf(kMsgRename, kProgramName, kWorkFile, output_name.c_str());
    return false;
}

}  // namespace zorsift
