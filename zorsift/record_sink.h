// Where sorted records go, in order: the output, a run of the work file.  Only the thread
// that runs the sort writes.
#pragma once

#include <cstddef>

namespace zorsift {

class RecordSink {
  public:
    virtual ~RecordSink() = default;
    // The next whole records; false after a failure (reported).
    virtual bool put(const unsigned char* bytes, std::size_t size) = 0;
};

}  // namespace zorsift
