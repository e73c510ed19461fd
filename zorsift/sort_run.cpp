#include "zorsift/sort_run.h"

#include <vector>

#include "platform/os/console.h"
#include "platform/os/dos_name.h"
#include "platform/os/large_area.h"
#include "zorsift/chunk_sort.h"
#include "zorsift/merge_phase.h"
#include "zorsift/messages.h"
#include "zorsift/output_sink.h"

namespace zorsift {

namespace {

constexpr std::size_t kMostPiece = std::size_t{1} << 20;
constexpr std::size_t kLeastPiece = std::size_t{64} << 10;
constexpr std::int64_t kMostChunkRecords = std::int64_t{1} << 31;  // record numbers are 32-bit

ChunkWork chunk_work(const SortTuning& tuning) {
    ChunkWork work;
    work.threads = tuning.threads > 0 ? tuning.threads : 1;
    work.window = 2 * work.threads;
    std::uint64_t piece = tuning.memory / (8 * static_cast<std::uint64_t>(work.window));
    work.piece_bytes = piece > kMostPiece ? kMostPiece : piece < kLeastPiece ? kLeastPiece : piece;
    return work;
}

// The memory each record takes beside its bytes: its entry (a line's names its place in the
// text).
constexpr std::uint64_t kPerRecord = sizeof(SortEntry);

// The block lines of the progress report.
class BlockProgress {
  public:
    BlockProgress(const SortPlan& plan, bool silent)
        : blocks_(static_cast<int>(plan.blocks)), silent_(silent) {}
    void read(std::int64_t w) const {
        if (silent_) return;
        platform::out_printf(kMsgBlockCount, static_cast<int>(w + 1), blocks_);
        platform::out_printf("%s", kMsgRead);
    }
    void sort() const { say(kMsgSort); }
    void write() const { say(kMsgWrite); }
    void ok() const { say(kMsgOk); }

  private:
    void say(const char* text) const {
        if (!silent_) platform::out_printf("%s", text);
    }
    int blocks_;
    bool silent_;
};

template <class Fn>
auto with_view(const ChunkRecords& chunk, Fn fn) {
    return chunk.lines ? fn(chunk.padded) : fn(chunk.fixed);
}

class SortRun {
  public:
    SortRun(platform::FileSystem& fs, RecordInput& input, const SortOptions& options,
            const SortPlan& plan, Output& output, const SortTuning& tuning)
        : fs_(fs),
          input_(input),
          options_(options),
          plan_(plan),
          output_(output),
          tuning_(tuning),
          work_(chunk_work(tuning)),
          progress_(plan, options.silent) {}

    bool run() {
        if (plan_.record_count == 0) {
            input_.close();
            fs_.remove(kWorkFile);  // a joined list input
            fs_.close(output_.handle);
            return true;
        }
        bool whole =
            plan_.blocks == 1 ||
            (options_.line_mode
                 ? input_.whole_in_memory()
                 : fits_in_memory(plan_, static_cast<std::uint64_t>(plan_.total_bytes), tuning_));
        return whole ? sort_whole() : sort_in_chunks();
    }

  private:
    // Takes and sorts the chunk's blocks; false (reported) when they cannot be had.
    bool take_sorted(std::int64_t first, std::int64_t count, ChunkRecords& chunk) {
        switch (input_.take(first, count, plan_, work_.threads, chunk)) {
            case RecordInput::Result::ok:
                break;
            case RecordInput::Result::no_memory:
                platform::err_printf(kMsgSortArea, kProgramName);
                return false;
            case RecordInput::Result::read_error:
            case RecordInput::Result::record_length_over:
                platform::err_printf(kMsgInputRead, kProgramName, options_.input.c_str());
                return false;
        }
        // Lines come with their entries; fixed records are given theirs here.
        entries_in_use_ = chunk.entries;
        if (entries_in_use_ == nullptr) {
            if (entries_room_ < count) {
                entries_ = platform::large_area<SortEntry>(static_cast<std::size_t>(count));
                entries_room_ = entries_ == nullptr ? 0 : count;
                if (entries_ == nullptr) {
                    platform::err_printf(kMsgSortArea, kProgramName);
                    return false;
                }
            }
            entries_in_use_ = entries_.get();
        }
        with_view(chunk, [&](const auto& view) {
            sort_chunk_blocks(view, plan_.key, count, plan_.records_per_block, work_.threads,
                              entries_in_use_);
            return true;
        });
        return true;
    }

    // Merges the chunk's sorted blocks into sink; false (reported) after a failure.  The
    // records merged must still be the file's: one cut short under its view is refused.
    bool merge_chunk(const ChunkRecords& chunk, FileSink& sink, bool placed,
                     const char* no_memory) {
        if (placed) sink.allow_placed();
        ChunkMerge result = with_view(chunk, [&](const auto& view) {
            return merge_chunk_blocks(view, plan_.key, entries_in_use_, chunk.count,
                                      plan_.records_per_block, plan_.record_length, work_, sink);
        });
        if (result == ChunkMerge::ok && !input_.intact()) {
            platform::err_printf(kMsgInputRead, kProgramName, options_.input.c_str());
            return false;
        }
        if (result == ChunkMerge::no_memory) platform::err_printf(no_memory, kProgramName);
        return result == ChunkMerge::ok;
    }

    bool fail() {
        fs_.close(output_.handle);
        input_.close();
        fs_.remove(kWorkFile);
        return false;
    }

    // Everything in memory: the blocks sorted, then merged straight into the output.
    bool sort_whole() {
        ChunkRecords chunk;
        progress_.read(0);
        if (!take_sorted(0, plan_.record_count, chunk)) return fail();
        if (plan_.blocks == 1) {
            // One block: the output holds the sorted block, as it is written.
            progress_.sort();
            progress_.write();
            FileSink sink(fs_, output_.handle, 0, plan_, FileSink::Report::block, options_.silent,
                          1);
            if (!merge_chunk(chunk, sink, output_.regular, kMsgSortArea)) return fail();
            progress_.ok();
            input_.close();
            fs_.remove(kWorkFile);
            fs_.close(output_.handle);
            return true;
        }
        for (std::int64_t w = 0; w < plan_.blocks; ++w) {
            if (w > 0) progress_.read(w);
            progress_.sort();
            progress_.write();
            progress_.ok();
        }
        // The blocks are all in memory: a joined list input can go.
        input_.close();
        fs_.remove(kWorkFile);
        FileSink sink(fs_, output_.handle, 0, plan_, FileSink::Report::merge, options_.silent);
        bool ok = merge_chunk(chunk, sink, output_.regular, kMsgMergeHeads);
        fs_.close(output_.handle);
        return ok;
    }

    // Chunk by chunk into runs on disk, then the merge phase.
    bool sort_in_chunks() {
        const std::int64_t t = plan_.records_per_block;
        const std::uint64_t r = static_cast<std::uint64_t>(plan_.record_length);

        std::uint64_t each = r + kPerRecord;
        std::int64_t chunk_records = static_cast<std::int64_t>(tuning_.memory / (2 * each));
        if (chunk_records > kMostChunkRecords) chunk_records = kMostChunkRecords;
        std::int64_t chunk_blocks = chunk_records / t;
        if (chunk_blocks < 1) chunk_blocks = 1;

        // The runs go where they can be read back: the output, unless it is a device; then
        // the work file (after the joined input, when that is what the work file holds).
        RunFile runs_file{output_.handle, 0};
        bool runs_in_work = !output_.regular;
        if (runs_in_work) {
            bool joined = platform::dos_name::names_equal(options_.input, kWorkFile);
            int work = fs_.open(kWorkFile, joined ? platform::OpenMode::read_write
                                                  : platform::OpenMode::private_file);
            if (work < 0) {
                platform::err_printf(kMsgTmpCreate, kProgramName, kWorkFile);
                return fail();
            }
            std::int64_t length = joined ? fs_.length(work) : 0;
            runs_file = RunFile{work, static_cast<std::uint64_t>(length > 0 ? length : 0)};
        }
        auto fail_runs = [&] {
            if (runs_in_work) fs_.close(runs_file.handle);
            return fail();
        };

        std::vector<Run> runs;
        for (std::int64_t b0 = 0; b0 < plan_.blocks; b0 += chunk_blocks) {
            std::int64_t b1 = b0 + chunk_blocks < plan_.blocks ? b0 + chunk_blocks : plan_.blocks;
            std::int64_t first = b0 * t;
            std::int64_t end = b1 * t < plan_.record_count ? b1 * t : plan_.record_count;
            ChunkRecords chunk;
            progress_.read(b0);
            if (!take_sorted(first, end - first, chunk)) return fail_runs();
            for (std::int64_t w = b0; w < b1; ++w) {
                if (w > b0) progress_.read(w);
                progress_.sort();
                if (w + 1 < b1) {
                    progress_.write();
                    progress_.ok();
                }
            }
            progress_.write();
            FileSink sink(fs_, runs_file.handle,
                          runs_file.base + static_cast<std::uint64_t>(first) * r, plan_,
                          FileSink::Report::block, options_.silent, static_cast<int>(b1));
            if (!merge_chunk(chunk, sink, true, kMsgSortArea)) return fail_runs();
            progress_.ok();
            runs.push_back(Run{first, end - first});
        }
        // The merge's memory is its own.
        entries_.reset();
        entries_room_ = 0;
        input_.release();
        input_.close();

        MergeMemory memory = merge_memory(plan_, static_cast<std::int64_t>(runs.size()),
                                          tuning_.memory, tuning_.fan_in);
        if (runs_in_work) {
            bool ok = merge_onto_device(fs_, plan_, runs, runs_file.handle, runs_file.base,
                                        output_.handle, memory, options_.silent);
            fs_.close(output_.handle);
            return ok;
        }
        fs_.remove(kWorkFile);  // a joined list input
        return merge_into_output(fs_, plan_, runs, output_.name, output_.handle, memory,
                                 options_.silent);
    }

    platform::FileSystem& fs_;
    RecordInput& input_;
    const SortOptions& options_;
    const SortPlan& plan_;
    Output& output_;
    const SortTuning& tuning_;
    ChunkWork work_;
    BlockProgress progress_;
    platform::LargeArea<SortEntry> entries_;
    std::int64_t entries_room_ = 0;
    SortEntry* entries_in_use_ = nullptr;  // the chunk's: entries_, or the input's own
};

}  // namespace

bool fits_in_memory(const SortPlan& plan, std::uint64_t text_bytes, const SortTuning& tuning) {
    if (plan.record_length <= 0) return true;
    int t = kBlockUnit / plan.record_length;
    std::uint64_t need =
        text_bytes + static_cast<std::uint64_t>(plan.record_count) * kPerRecord +
        merge_chunk_memory(plan.record_count, t, plan.record_length, chunk_work(tuning));
    return need <= tuning.memory;
}

bool sort_input(platform::FileSystem& fs, RecordInput& input, const SortOptions& options,
                const SortPlan& plan, Output& output, const SortTuning& tuning) {
    SortRun run(fs, input, options, plan, output, tuning);
    return run.run();
}

}  // namespace zorsift
