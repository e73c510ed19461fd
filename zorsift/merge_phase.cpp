#include "zorsift/merge_phase.h"

#include <memory>
#include <new>
#include <utility>

#include "platform/os/console.h"
#include "zorsift/messages.h"
#include "zorsift/output_sink.h"

namespace zorsift {

namespace {

constexpr std::size_t kMostReadPerRun = std::size_t{8} << 20;
constexpr std::size_t kMostWrite = std::size_t{8} << 20;

bool copy_file(platform::FileSystem& fs, const char* from, const std::string& to,
               unsigned char* buffer, std::size_t buffer_bytes) {
    int source = fs.open(from, platform::OpenMode::read);
    if (source < 0) return false;
    int target = fs.open(to, platform::OpenMode::replace);
    bool ok = target >= 0;
    std::uint64_t offset = 0;
    while (ok) {
        std::int64_t n = fs.read_at(source, offset, buffer, buffer_bytes);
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

// The merge itself: groups of runs first while there are more than fan_in, between `from`
// and `spare`; then all that are left into final (whose file is given by final_file(from),
// the file the last runs are not in).
class RunMerge {
  public:
    RunMerge(platform::FileSystem& fs, const SortPlan& plan, const MergeMemory& memory, bool silent)
        : fs_(fs),
          plan_(plan),
          memory_(memory),
          silent_(silent),
          merger_(fs, plan, memory.fan_in, memory.read_bytes) {}

    // False (reported) when the memory cannot be had.
    bool allocate() {
        switch (merger_.allocate()) {
            case Merger::Allocation::heads:
                platform::err_printf(kMsgMergeHeads, kProgramName);
                return false;
            case Merger::Allocation::counts:
                platform::err_printf(kMsgMergeCounts, kProgramName);
                return false;
            case Merger::Allocation::ok:
                break;
        }
        area_bytes_ = memory_.write_records * static_cast<std::size_t>(plan_.record_length);
        area_.reset(new (std::nothrow) unsigned char[area_bytes_]);
        if (area_ == nullptr) {
            platform::err_printf(kMsgMergeHeads, kProgramName);
            return false;
        }
        return true;
    }

    int passes(std::int64_t runs) const {
        int n = 1;
        for (; runs > memory_.fan_in; runs = (runs + memory_.fan_in - 1) / memory_.fan_in)
            ++n;
        return n;
    }

    // Merges groups until at most fan_in runs are left; `from` then names the file that
    // holds them (the two are swapped after each pass).
    bool reduce(std::vector<Run>& runs, RunFile& from, RunFile& spare, int total_passes,
                int& pass) {
        while (static_cast<std::int64_t>(runs.size()) > memory_.fan_in) {
            announce(++pass, total_passes);
            std::vector<Run> merged;
            for (std::size_t g = 0; g < runs.size();
                 g += static_cast<std::size_t>(memory_.fan_in)) {
                std::size_t end = g + static_cast<std::size_t>(memory_.fan_in);
                if (end > runs.size()) end = runs.size();
                Run group{runs[g].first, 0};
                for (std::size_t i = g; i < end; ++i)
                    group.records += runs[i].records;
                // A group is written where its records were, so that runs keep their places.
                FileSink placed(fs_, spare.handle,
                                spare.base + static_cast<std::uint64_t>(group.first) *
                                                 static_cast<std::uint64_t>(plan_.record_length),
                                plan_, FileSink::Report::quiet, true);
                MergeBuffer out(area_.get(), memory_.write_records, plan_.record_length, placed);
                if (!merger_.merge(from, &runs[g], static_cast<int>(end - g), out) ||
                    !out.finish()) {
                    return false;
                }
                merged.push_back(group);
            }
            runs = std::move(merged);
            std::swap(from, spare);
        }
        return true;
    }

    bool final_merge(const std::vector<Run>& runs, const RunFile& from, int destination,
                     std::uint64_t position, int total_passes, int& pass) {
        announce(++pass, total_passes);
        FileSink sink(fs_, destination, position, plan_, FileSink::Report::merge, silent_);
        MergeBuffer out(area_.get(), memory_.write_records, plan_.record_length, sink);
        return merger_.merge(from, runs.data(), static_cast<int>(runs.size()), out) && out.finish();
    }

    unsigned char* area() { return area_.get(); }
    std::size_t area_bytes() const { return area_bytes_; }

  private:
    void announce(int pass, int total) {
        if (total > 1 && !silent_) platform::out_printf(kMsgMergePass, pass, total);
    }

    platform::FileSystem& fs_;
    const SortPlan& plan_;
    MergeMemory memory_;
    bool silent_;
    Merger merger_;
    std::unique_ptr<unsigned char[]> area_;
    std::size_t area_bytes_ = 0;
};

}  // namespace

MergeMemory merge_memory(const SortPlan& plan, std::int64_t runs, std::uint64_t memory,
                         int fan_in_cap) {
    const std::size_t r = static_cast<std::size_t>(plan.record_length);
    const std::size_t t = static_cast<std::size_t>(plan.records_per_block);
    MergeMemory m;
    // A quarter for the output buffer (whole buffers of t records), the rest for the runs.
    std::size_t write = static_cast<std::size_t>(memory / 4);
    if (write > kMostWrite) write = kMostWrite;
    std::size_t buffers = write / (t * r);
    m.write_records = (buffers < 1 ? 1 : buffers) * t;
    std::size_t read =
        static_cast<std::size_t>(memory) - (memory / 4 < kMostWrite ? memory / 4 : kMostWrite);
    // Every run needs room for one record at least; beyond that, merging in groups.
    std::int64_t most = fan_in_cap > 1 ? fan_in_cap : static_cast<std::int64_t>(read / r);
    m.fan_in = static_cast<int>(runs < most ? runs : most);
    if (m.fan_in < 2) m.fan_in = 2;
    std::size_t per_run = read / static_cast<std::size_t>(m.fan_in);
    if (per_run > kMostReadPerRun) per_run = kMostReadPerRun;
    if (per_run < r) per_run = r;
    m.read_bytes = per_run * static_cast<std::size_t>(m.fan_in);
    return m;
}

bool merge_into_output(platform::FileSystem& fs, const SortPlan& plan, const std::vector<Run>& runs,
                       const std::string& output_name, int output, const MergeMemory& memory,
                       bool silent) {
    RunMerge merge(fs, plan, memory, silent);
    if (!merge.allocate()) {
        fs.close(output);
        return false;
    }
    int work = fs.open(kWorkFile, platform::OpenMode::private_file);
    if (work < 0) {
        platform::err_printf(kMsgTmpCreate, kProgramName, kWorkFile);
        fs.close(output);
        return false;
    }
    std::vector<Run> left = runs;
    RunFile from{output, 0}, spare{work, 0};
    int total = merge.passes(static_cast<std::int64_t>(runs.size())), pass = 0;
    bool ok = merge.reduce(left, from, spare, total, pass) &&
              merge.final_merge(left, from, spare.handle, 0, total, pass);
    // A work file that takes the output's name is made as open as the output (created as
    // any new file) was, not left readable by its owner only; until then it stays private.
    if (ok && spare.handle == work) fs.copy_access(output, work);
    fs.close(work);
    fs.close(output);
    if (!ok) return false;

    // The result is in the file the last runs were not in.
    if (spare.handle == output) {
        fs.remove(kWorkFile);
        return true;
    }
    fs.remove(output_name);
    if (fs.rename(kWorkFile, output_name) == 0) return true;
    // The work file is in the current directory; an output on another file system cannot be
    // reached by renaming, so its bytes are copied instead.
    if (copy_file(fs, kWorkFile, output_name, merge.area(), merge.area_bytes())) {
        fs.remove(kWorkFile);
        return true;
    }
    platform::err_printf(kMsgRename, kProgramName, kWorkFile, output_name.c_str());
    return false;
}

bool merge_onto_device(platform::FileSystem& fs, const SortPlan& plan, const std::vector<Run>& runs,
                       int work, std::uint64_t base, int output, const MergeMemory& memory,
                       bool silent) {
    RunMerge merge(fs, plan, memory, silent);
    bool ok = merge.allocate();
    if (ok) {
        std::vector<Run> left = runs;
        std::uint64_t half = static_cast<std::uint64_t>(plan.record_count) *
                             static_cast<std::uint64_t>(plan.record_length);
        RunFile from{work, base}, spare{work, base + half};
        int total = merge.passes(static_cast<std::int64_t>(runs.size())), pass = 0;
        ok = merge.reduce(left, from, spare, total, pass) &&
             merge.final_merge(left, from, output, 0, total, pass);
    }
    fs.close(work);
    fs.remove(kWorkFile);
    return ok;
}

}  // namespace zorsift
