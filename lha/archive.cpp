#include "lha/archive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lha/crc16.h"
#include "lha/encoder.h"
#include "lha/messages.h"
#include "lha/method.h"
#include "platform/os/file_system.h"

namespace lha {

namespace {

// The packed data of one member, read in order.
class RangeSource final : public ByteSource {
  public:
    RangeSource(ArchiveSource& archive, std::uint64_t offset, std::uint64_t size)
        : archive_(archive), offset_(offset), left_(size) {}
    std::int64_t read(void* buffer, std::size_t size) override {
        size = static_cast<std::size_t>(std::min<std::uint64_t>(size, left_));
        if (size == 0) return 0;
        const std::int64_t n = archive_.read_at(offset_, buffer, size);
        if (n > 0) {
            offset_ += static_cast<std::uint64_t>(n);
            left_ -= static_cast<std::uint64_t>(n);
        }
        return n;
    }

  private:
    ArchiveSource& archive_;
    std::uint64_t offset_, left_;
};

// Passes bytes on and keeps their CRC.
class CrcSink final : public Sink {
  public:
    explicit CrcSink(Sink& out) : out_(out) {}
    bool write(const unsigned char* data, std::size_t size) override {
        crc_.update(data, size);
        return out_.write(data, size);
    }
    std::uint16_t crc() const { return crc_.value(); }

  private:
    Sink& out_;
    Crc16 crc_;
};

}  // namespace

FileSource::FileSource(platform::FileSystem& fs, int handle) : fs_(fs), handle_(handle) {
    const std::int64_t n = fs_.length(handle);
    size_ = n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

std::int64_t FileSource::read_at(std::uint64_t offset, void* buffer, std::size_t size) {
    return fs_.read_at(handle_, offset, buffer, size);
}

std::int64_t MemorySource::read_at(std::uint64_t offset, void* buffer, std::size_t size) {
    if (offset >= bytes_.size()) return 0;
    size = std::min<std::size_t>(size, bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, bytes_.data() + offset, size);
    return static_cast<std::int64_t>(size);
}

MemberList read_members(ArchiveSource& archive) {
    MemberList list;
    std::uint64_t offset = 0;
    for (;;) {
        Member m;
        std::string problem;
        const HeaderStatus status = read_header(archive, offset, m, problem);
        if (status == HeaderStatus::end) break;
        if (status != HeaderStatus::member) {
            list.complete = false;
            char where[160];
            std::snprintf(where, sizeof where, kMsgAtOffset, problem.c_str(),
                          static_cast<unsigned long long>(offset));
            list.problem = where;
            break;
        }
        offset = m.end_offset();
        list.members.push_back(std::move(m));
    }
    return list;
}

bool unpack(ArchiveSource& archive, const Member& member, Sink& out, std::string& problem) {
    const Method method = method_of(member.method);
    if (method != Method::lh0 && !is_lz(method)) {
        char why[64];
        std::snprintf(why, sizeof why, kWhyMethod, member.method.c_str());
        problem = why;
        return false;
    }
    RangeSource in(archive, member.data_offset, member.packed_size);
    CrcSink sink(out);
    const DecodeStatus status =
        method == Method::lh0
            ? copy_stored(in, member.original_size, sink)
            : decode_lz(lz_params(method), in, member.packed_size, member.original_size, sink);
    if (status != DecodeStatus::ok) {
        problem = describe(status);
        return false;
    }
    if (sink.crc() != member.crc) {
        problem = kWhyCrc;
        return false;
    }
    return true;
}

bool pack(std::string_view data, std::string_view stored_path, std::int64_t unix_time,
          PackedMember& out) {
    std::string packed = encode_lz(data);
    NewHeader h;
    h.original_size = data.size();
    h.crc = crc16(data);
    h.unix_time = unix_time;
    h.path = std::string(stored_path);
    const bool store = packed.size() >= data.size();
    h.method = store ? "-lh0-" : "-lh5-";
    h.packed_size = store ? data.size() : packed.size();
    std::string header = level2_header(h);
    if (header.empty()) return false;
    out.bytes = header;
    out.bytes += store ? data : std::string_view(packed);
    out.method = h.method;
    out.original_size = h.original_size;
    out.packed_size = h.packed_size;
    return true;
}

}  // namespace lha
