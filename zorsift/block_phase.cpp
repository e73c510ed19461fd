#include "zorsift/block_phase.h"

#include "platform/os/console.h"
#include "platform/os/file_system.h"
#include "zorsift/messages.h"

namespace zorsift {

bool sort_blocks(RecordInput& input, const SortPlan& plan, int output, bool silent,
                 unsigned char* sort_area, BlockSorter& sorter, const char* input_name) {
    const int blocks = static_cast<int>(plan.blocks);
    std::uint64_t position = 0;
    for (int w = 0; w < blocks; ++w) {
        if (!silent) {
            platform::out_printf(kMsgBlockCount, w + 1, blocks);
            platform::out_printf("%s", kMsgRead);
        }
        int count = plan.records_in_block(w);
        if (!input.read_block(w, count, sort_area, plan)) {
            platform::err_printf(kMsgInputRead, kProgramName, input_name);
            return false;
        }
        if (!silent) platform::out_printf("%s", kMsgSort);
        const unsigned char* sorted = sorter.sort(sort_area, count, plan.key);

        if (!silent) platform::out_printf("%s", kMsgWrite);
        std::size_t bytes =
            static_cast<std::size_t>(count) * static_cast<std::size_t>(plan.record_length);
        platform::FileSystem& fs = platform::file_system();
        if (fs.write_at(output, position, sorted, bytes) != static_cast<std::int64_t>(bytes)) {
            platform::err_printf(kMsgBlockWrite, kProgramName, w + 1, fs.last_error());
            return false;
        }
        position += bytes;
        if (!silent) platform::out_printf("%s", kMsgOk);
    }
    return true;
}

}  // namespace zorsift
