// Where sorted records go, in order: the output, a run of the work file.  Records are handed
// over in order by the thread that runs the sort (put).  A sink whose file takes bytes at
// any place (a regular file) may also take them placed, out of order and from several
// threads at once (put_at), so that pieces of the output are written as they are made; its
// finish_placed then tells the outcome as handing them over in order would have.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorsift {

class RecordSink {
  public:
    virtual ~RecordSink() = default;
    // The next whole records; false after a failure (reported).
    virtual bool put(const unsigned char* bytes, std::size_t size) = 0;

    virtual bool takes_placed() const { return false; }
    // Whole records from record number first (of all the sink is given) on, from any
    // thread; false when they could not be put, which finish_placed reports.
    virtual bool put_at(std::int64_t first, const unsigned char* bytes, std::size_t size) {
        (void)first;
        (void)bytes;
        (void)size;
        return false;
    }
    // After the last put_at, on the thread that runs the sort: false after a failure
    // (reported as handing the records over in order would have reported it).
    virtual bool finish_placed() { return true; }
};

}  // namespace zorsift
