// A damaged or hostile archive: the input is walked member by member and every member is
// unpacked with its CRC checked; the first byte also picks a method to decode the rest as
// a bare bit stream.  Damage must give a message, never a crash, a hang or a read outside
// a buffer.  Stated sizes are capped so that one input cannot ask for gigabytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lha/archive.h"
#include "lha/decoder.h"
#include "lha/memory_streams.h"

namespace {

constexpr std::uint64_t kMaxOriginal = 1u << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    lha::MemorySource archive(bytes);
    const lha::MemberList list = lha::read_members(archive);
    lha::NullSink sink;
    for (const lha::Member& m : list.members) {
        if (m.original_size > kMaxOriginal) continue;
        std::string problem;
        lha::unpack(archive, m, sink, problem);
    }

    if (size < 3) return 0;
    static const lha::Method kMethods[] = {lha::Method::lh4, lha::Method::lh5, lha::Method::lh6,
                                           lha::Method::lh7};
    const lha::LzParams params = lha::lz_params(kMethods[data[0] & 3]);
    const std::uint64_t original = static_cast<std::uint64_t>(data[1]) << 8 | data[2];
    lha::BytesSource stream(bytes.substr(3));
    lha::decode_lz(params, stream, size - 3, original, sink);
    return 0;
}
