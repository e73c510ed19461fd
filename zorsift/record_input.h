// The input file as records: how long a record is, how many there are, and the records
// chunk by chunk, in order.
//
// Record length r: with /V the longest line + 2 (each line stands for that many bytes: its
// characters, blanks, CR LF); otherwise /N, or the first line's length with the line end it
// actually has (two bytes for CR LF, one for a bare LF).  Fixed records are read from the
// file as bytes; the record count is its length div r.
//
// An input that is sorted in one go is taken as the file layer's view of it (mapped, so that
// its bytes are neither copied nor held twice).  Line mode has to read the whole text once
// to find r.  When the text and the entries of its lines fit in the memory allowed, that
// view is kept and the sort works on it; otherwise the lines are counted and each chunk
// reads its own stretch of the text again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/os/file_system.h"
#include "platform/os/large_area.h"
#include "zorsift/record_view.h"
#include "zorsift/sort_plan.h"

namespace zorsift {

// A chunk's records: record i of the chunk is record first + i of the input.  Lines come
// with an entry each that names the line (where), for the sort to order.
struct ChunkRecords {
    std::int64_t first = 0;
    std::int64_t count = 0;
    bool lines = false;
    FixedRecords fixed{nullptr, 0};
    PaddedLines padded{nullptr, 0};
    SortEntry* entries = nullptr;  // lines only
};

class RecordInput {
  public:
    enum class Result { ok, record_length_over, read_error, no_memory };

    explicit RecordInput(platform::FileSystem& fs) : fs_(fs) {}
    ~RecordInput() { close(); }
    RecordInput(const RecordInput&) = delete;
    RecordInput& operator=(const RecordInput&) = delete;

    bool open(const std::string& path);
    // Closes the file; records already taken stay in memory until release.
    void close();
    void release();

    // Sets r, the total byte count and the record count of plan.  Line mode reads the text
    // into memory when it is at most text_limit bytes; once its lines are counted,
    // keep_text(text bytes, plan) tells whether it may stay there for the sort.
    Result measure(bool line_mode, int given_record_length, SortPlan& plan, int threads,
                   std::uint64_t text_limit,
                   const std::function<bool(std::uint64_t, const SortPlan&)>& keep_text);

    // The input file's length in bytes; -1 when it cannot be told.
    std::int64_t length();
    // Line mode: the whole text is in memory, so any records can be taken without reading.
    bool whole_in_memory() const { return lines_ != nullptr; }
    // False when the file was cut short under the records taken from its view: what was
    // sorted is then not the file.
    bool intact() const { return view_ == nullptr || view_->intact(); }

    // The records [first, first + count), chunks taken in order; the previous chunk's
    // records are gone after it (unless the whole text is in memory).
    Result take(std::int64_t first, std::int64_t count, const SortPlan& plan, int threads,
                ChunkRecords& chunk);

  private:
    Result measure_fixed(int given_record_length, SortPlan& plan);
    Result measure_first_line(SortPlan& plan);
    Result measure_lines(SortPlan& plan, int threads, std::uint64_t text_limit,
                         const std::function<bool(std::uint64_t, const SortPlan&)>& keep_text);
    Result count_streaming(std::int64_t& lines, int& longest);
    bool reserve(std::size_t bytes, std::size_t lines);

    platform::FileSystem& fs_;
    int handle_ = -1;
    bool line_mode_ = false;
    std::uint64_t text_end_ = 0;   // line mode: where the text ends (a Ctrl-Z or the end)
    std::uint64_t next_byte_ = 0;  // line mode, chunk by chunk: where the next line starts
    std::unique_ptr<platform::FileView> view_;  // the whole input
    platform::LargeArea<SortEntry> lines_;      // an entry for every line of the whole text
    platform::LargeArea<unsigned char> bytes_;  // the current chunk
    platform::LargeArea<SortEntry> chunk_lines_;
    std::size_t bytes_room_ = 0, lines_room_ = 0;
};

}  // namespace zorsift
