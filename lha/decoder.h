// Unpacking a member's data: -lh0- is copied, -lh4- to -lh7- are decoded block by block
// (each block: its code count, the code-length tree, the literal/length code, the
// position code, then the codes).  The decoder never reads or writes outside its buffers
// whatever the input, and reports a damaged stream instead of guessing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lha/bit_stream.h"
#include "lha/method.h"

namespace lha {

// Where unpacked bytes go.
class Sink {
  public:
    virtual ~Sink() = default;
    virtual bool write(const unsigned char* data, std::size_t size) = 0;  // false: failed
};

enum class DecodeStatus {
    ok,
    bad_table,    // a Huffman table that describes no code
    bad_code,     // a bit pattern that is no code of its table
    past_end,     // the stream ends before the member's original size is reached
    too_long,     // a copy would run past the original size
    read_error,   // the archive could not be read
    write_error,  // the sink refused the bytes
};

const char* describe(DecodeStatus status);

// Decodes packed bytes of an LZ method into exactly original bytes.
DecodeStatus decode_lz(const LzParams& params, ByteSource& in, std::uint64_t packed,
                       std::uint64_t original, Sink& out);

// Copies size stored bytes.
DecodeStatus copy_stored(ByteSource& in, std::uint64_t size, Sink& out);

}  // namespace lha
