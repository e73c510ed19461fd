#include "zorsift/zorsift.h"

#include "platform/os/console.h"
#include "zorsift/lap_time.h"
#include "zorsift/list_input.h"
#include "zorsift/messages.h"
#include "zorsift/options.h"
#include "zorsift/record_input.h"
#include "zorsift/same_file.h"
#include "zorsift/sort_run.h"

namespace zorsift {

namespace {

// The exit code of a run that ends with its arguments.
int end_after_arguments(ParseResult result) {
    switch (result) {
        case ParseResult::ok:
            break;
        case ParseResult::no_arguments:
            // A run without arguments is asked what the program takes: the usage, and
            // exit code 1 all the same, as nothing was sorted.
            platform::out_printf("%s", kUsage);
            break;
        case ParseResult::help:
            platform::out_printf("%s", kUsage);
            return 0;
        case ParseResult::version:
            platform::out_printf("%s", kMsgVersion);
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

// Creates the output: an existing file is deleted and the output created empty.  An output
// that is not a regular file (a device) is written into as it is, never deleted; a
// read-only file is refused, as deleting it fails on DOS.  False (reported) when there is
// no output to be had.
bool create_output(platform::FileSystem& fs, const SortOptions& options, Output& output) {
    if (same_file(fs, options.input, options.output)) {
        platform::err_printf(kMsgSameFile, kProgramName);
        return false;
    }
    // The merge writes the work file and the block phase deletes it: as the output it
    // would be gone by the end of a run reported as complete.
    if (same_file(fs, options.output, kWorkFile)) {
        platform::err_printf(kMsgWorkFileOutput, kProgramName, kWorkFile);
        return false;
    }
    output.name = options.output;
    platform::FileInfo info;
    bool exists = fs.stat(options.output, info) == 0;
    output.regular = !exists || info.regular;
    if (!exists) {
        output.handle = fs.open(options.output, platform::OpenMode::replace);
    } else if (!info.regular) {
        output.handle = fs.open(options.output, platform::OpenMode::create);
    } else if (!info.read_only && fs.remove(options.output) == 0) {
        output.handle = fs.open(options.output, platform::OpenMode::replace);
    }
    if (output.handle < 0) {
        platform::err_printf(kMsgOutputCreate, kProgramName, options.output.c_str());
        return false;
    }
    return true;
}

// r and the record count as measured, checked for what the sort cannot handle; false
// (reported) when the input cannot be sorted as given.
bool shape_input(RecordInput& input, const SortOptions& options, const SortTuning& tuning,
                 SortPlan& plan) {
    auto keep_text = [&](std::uint64_t text_bytes, const SortPlan& measured) {
        return fits_in_memory(measured, text_bytes, tuning);
    };
    switch (input.measure(options.line_mode, options.record_length, plan, tuning.threads,
                          tuning.memory, keep_text)) {
        case RecordInput::Result::ok:
            break;
        case RecordInput::Result::record_length_over:
            platform::err_printf(kMsgRecordLengthOver, kProgramName);
            return false;
        case RecordInput::Result::no_memory:
            platform::err_printf(kMsgSortArea, kProgramName);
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

}  // namespace

int zorsift_main(platform::FileSystem& fs, const std::vector<std::string>& args,
                 const SortTuning& given) {
    LapTime lap;
    lap.start();
    platform::out_printf("\n");

    SortOptions options;
    ParseResult parsed = parse_arguments(args, options);
    if (parsed != ParseResult::ok) return end_after_arguments(parsed);
    SortTuning tuning = given;
    std::string setting, value;
    if (!resolve_tuning(tuning, setting, value)) {
        platform::err_printf(kMsgBadSetting, kProgramName, setting.c_str(), value.c_str());
        return 1;
    }
    if (options.input.size() > 0 && options.input[0] == '@') {
        if (!join_listed_files(fs, options.input.substr(1))) return 1;
        options.input = kWorkFile;
    } else if (same_file(fs, options.input, kWorkFile)) {
        // The block phase deletes the work file and the merge rewrites it: the user's
        // own file of that name would be gone after a run reported as complete.
        platform::err_printf(kMsgWorkFileInput, kProgramName, kWorkFile);
        return 1;
    }

    RecordInput input(fs);
    if (!input.open(options.input)) {
        platform::err_printf(kMsgInputNothing, kProgramName, options.input.c_str());
        return 1;
    }
    tuning.threads = threads_for(tuning, input.length());
    SortPlan plan;
    if (!shape_input(input, options, tuning, plan)) return 1;

    Output output;
    if (!create_output(fs, options, output)) return 1;

    if (!sort_input(fs, input, options, plan, output, tuning)) return 1;
    if (!options.silent) lap.report();
    return 0;
}

}  // namespace zorsift
