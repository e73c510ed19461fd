// The input file as records: how long a record is, how many there are, and the records of
// each block in turn.
//
// Record length r: with /V the longest line + 2 (each line becomes that many bytes: its
// characters, blanks, CR LF); otherwise /N, or the first line's length with the line end it
// actually has (two bytes for CR LF, one for a bare LF).  Fixed records are read from the
// file as bytes; the record count is its length div r.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zorsift/line_reader.h"
#include "zorsift/sort_plan.h"

namespace zorsift {

class RecordInput {
  public:
    enum class Result { ok, record_length_over, read_error };

    RecordInput() = default;
    ~RecordInput() { close(); }
    RecordInput(const RecordInput&) = delete;
    RecordInput& operator=(const RecordInput&) = delete;

    bool open(const std::string& path);
    void close();

    // Sets r, the total byte count and the record count of plan.
    Result measure(bool line_mode, int given_record_length, SortPlan& plan);

    // The count records of block w (0-based), blocks read in order, into area.
    bool read_block(std::int64_t w, int count, unsigned char* area, const SortPlan& plan);

  private:
    Result measure_lines(SortPlan& plan);
    Result measure_first_line(SortPlan& plan);

    int handle_ = -1;
    bool line_mode_ = false;
    std::unique_ptr<LineReader> lines_;
};

}  // namespace zorsift
