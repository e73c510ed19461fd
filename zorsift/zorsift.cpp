#include "zorsift/zorsift.h"

#include <memory>
#include <new>

#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "zorsift/block_phase.h"
#include "zorsift/comb_sort.h"
#include "zorsift/lap_time.h"
#include "zorsift/list_input.h"
#include "zorsift/messages.h"
#include "zorsift/options.h"
#include "zorsift/record_input.h"
#include "zorsift/same_file.h"

namespace zorsift {

namespace {

constexpr int kNoArgumentLineEnds = 8;

// The exit code of a run that ends with its arguments.
int end_after_arguments(ParseResult result) {
    switch (result) {
        case ParseResult::ok:
            break;
        case ParseResult::no_arguments:
            for (int i = 0; i < kNoArgumentLineEnds; ++i)
                platform::out_printf("\n");
            break;
        case ParseResult::help:
            platform::out_printf("%s", kUsage);
            return 0;
        case ParseResult::record_length_over:
            platform::err_printf(kMsgRecordLengthOver, kProgramName);
            break;
        case ParseResult::no_input:
            platform::err_printf(kMsgNoInput, kProgramName);
            break;
        case ParseResult::no_output:
            platform::err_printf(kMsgNoOutput, kProgramName);
            break;
    }
    return 1;
}

// Deletes an existing output and creates it empty; -1 (reported) when it cannot be made.
int create_output(const SortOptions& options) {
    if (same_file(options.input, options.output)) {
        platform::err_printf(kMsgSameFile, kProgramName);
        return -1;
    }
    // The merge writes the work file and the block phase deletes it: as the output it
    // would be gone by the end of a run reported as complete.
    if (same_file(options.output, kWorkFile)) {
        platform::err_printf(kMsgWorkFileOutput, kProgramName, kWorkFile);
        return -1;
    }
    platform::FileSystem& fs = platform::file_system();
    if (fs.file_exists(options.output)) fs.remove(options.output);
    int output = fs.open(options.output, platform::OpenMode::replace);
    if (output < 0) {
        platform::err_printf(kMsgOutputCreate, kProgramName, options.output.c_str());
    }
    return output;
}

// r and the record count as measured, checked for what the sort cannot handle; false
// (reported) when the input cannot be sorted as given.
bool shape_input(RecordInput& input, const SortOptions& options, SortPlan& plan) {
    switch (input.measure(options.line_mode, options.record_length, plan)) {
        case RecordInput::Result::ok:
            break;
        case RecordInput::Result::record_length_over:
            platform::err_printf(kMsgRecordLengthOver, kProgramName);
            return false;
        case RecordInput::Result::read_error:
            platform::err_printf(kMsgInputRead, kProgramName, options.input.c_str());
            return false;
    }
    if (!options.silent) {
        platform::out_printf(kMsgFiles, kProgramName, options.input.c_str(),
                             options.output.c_str());
        platform::out_printf(kMsgCounts, kProgramName, plan.record_length,
                             static_cast<long>(plan.record_count),
                             static_cast<long>(plan.total_bytes));
    }
    // A tail shorter than a record would be cut off by the merge or sorted as garbage.
    if (plan.total_bytes != plan.record_count * plan.record_length) {
        platform::err_printf(kMsgPartialRecord, kProgramName, static_cast<long>(plan.total_bytes),
                             plan.record_length);
        return false;
    }
    if (plan.record_count == 0) return true;
    if (options.key_start < 0 || options.key_start >= plan.record_length) {
        platform::err_printf(kMsgKeyOutside, kProgramName, options.key_start, plan.record_length);
        return false;
    }
    plan.key = key_for(plan.record_length, options.key_start, options.key_length, options.exact,
                       options.descending);
    plan_blocks(plan);
    return true;
}

// The block phase into the output file, then the merge when there is more than one block.
// Closes the input and the output; false after a failure (reported).
bool sort_and_merge(RecordInput& input, const SortOptions& options, const SortPlan& plan,
                    int output, const MergeTuning& tuning) {
    platform::FileSystem& fs = platform::file_system();
    std::unique_ptr<unsigned char[]> sort_area;
    BlockSorter sorter;
    if (plan.record_count > 0) {
        std::size_t area_bytes = static_cast<std::size_t>(plan.block_bytes());
        sort_area.reset(new (std::nothrow) unsigned char[area_bytes]());
        if (sort_area == nullptr || !sorter.allocate(plan.records_per_block, plan.record_length)) {
            platform::err_printf(kMsgSortArea, kProgramName);
            fs.close(output);
            return false;
        }
        if (!sort_blocks(input, plan, output, options.silent, sort_area.get(), sorter,
                         options.input.c_str())) {
            fs.close(output);
            input.close();
            fs.remove(kWorkFile);
            return false;
        }
    }
    // Removes a joined list input; the blocks are all in the output now.
    input.close();
    fs.remove(kWorkFile);
    if (plan.blocks < 2) {
        fs.close(output);
        return true;
    }
    return merge_blocks(plan, options.output, output, sort_area.get(), options.silent, tuning);
}

}  // namespace

int zorsift_main(const std::vector<std::string>& args, const MergeTuning& tuning) {
    LapTime lap;
    lap.start();
    platform::out_printf("\n");

    SortOptions options;
    ParseResult parsed = parse_arguments(args, options);
    if (parsed != ParseResult::ok) return end_after_arguments(parsed);
    if (options.input.size() > 0 && options.input[0] == '@') {
        if (!join_listed_files(options.input.substr(1))) return 1;
        options.input = kWorkFile;
    } else if (same_file(options.input, kWorkFile)) {
        // The block phase deletes the work file and the merge rewrites it: the user's
        // own file of that name would be gone after a run reported as complete.
        platform::err_printf(kMsgWorkFileInput, kProgramName, kWorkFile);
        return 1;
    }

    RecordInput input;
    if (!input.open(options.input)) {
        platform::err_printf(kMsgInputNothing, kProgramName, options.input.c_str());
        return 1;
    }
    SortPlan plan;
    if (!shape_input(input, options, plan)) return 1;

    int output = create_output(options);
    if (output < 0) return 1;

    if (!sort_and_merge(input, options, plan, output, tuning)) return 1;
    if (!options.silent) lap.report();
    return 0;
}

}  // namespace zorsift
