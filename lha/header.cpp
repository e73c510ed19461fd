#include "lha/header.h"

#include <cstdio>

#include "lha/crc16.h"
#include "lha/messages.h"
#include "lha/names.h"

namespace lha {

namespace {

// Byte offsets of the fixed part shared by all levels.
constexpr std::size_t kMethodAt = 2;
constexpr std::size_t kPackedAt = 7;
constexpr std::size_t kOriginalAt = 11;
constexpr std::size_t kTimeAt = 15;
constexpr std::size_t kLevelAt = 20;
// Level 0 and 1: the name's length, then the name, its CRC, (level 1) the OS and the size
// of the first extension.
constexpr std::size_t kNameLengthAt = 21;
constexpr std::size_t kNameAt = 22;
// Level 2.
constexpr std::size_t kLevel2CrcAt = 21;
constexpr std::size_t kLevel2OsAt = 23;
constexpr std::size_t kLevel2Fixed = 26;  // up to and with the size of the first extension

constexpr unsigned char kExtHeaderCrc = 0x00;
constexpr unsigned char kExtName = 0x01;
constexpr unsigned char kExtDirectory = 0x02;
constexpr unsigned char kExtLargeSizes = 0x42;
constexpr unsigned char kExtUnixTime = 0x54;
constexpr unsigned char kDirectorySeparator = 0xFF;

// Extensions of a level-1 header follow it inside the skipped data; a sane one is small.
constexpr std::uint64_t kMaxLevel1Extensions = 1u << 20;

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

std::uint64_t le64(const std::string& b, std::size_t at) {
    return (static_cast<std::uint64_t>(le(b, at + 4, 4)) << 32) | le(b, at, 4);
}

void put_le(std::string& b, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b.push_back(static_cast<char>(v & 0xFF));
        v >>= 8;
    }
}

bool read_exact(ArchiveSource& a, std::uint64_t offset, std::size_t size, std::string& out) {
    out.assign(size, '\0');
    return size == 0 || a.read_at(offset, out.data(), size) == static_cast<std::int64_t>(size);
}

// What the extensions say, collected while walking their chain.
struct Extensions {
    bool has_name = false, has_dir = false, has_crc = false, has_sizes = false;
    std::string name, dir;
    std::size_t crc_at = 0;  // offset of the header CRC within the bytes it covers
    std::uint16_t crc = 0;
    std::uint64_t packed = 0, original = 0;
};

// One extension: type byte, data, size of the next.  at is its place in the covered bytes.
void take_extension(const std::string& bytes, std::size_t at, std::size_t size, Extensions& e,
                    Member& m) {
    const auto type = static_cast<unsigned char>(bytes[at]);
    const std::size_t data = at + 1, length = size - 3;
    switch (type) {
        case kExtHeaderCrc:
            if (length >= 2) {
                e.has_crc = true;
                e.crc_at = data;
                e.crc = static_cast<std::uint16_t>(le(bytes, data, 2));
            }
            break;
        case kExtName:
            e.has_name = true;
            e.name = bytes.substr(data, length);
            break;
        case kExtDirectory:
            e.has_dir = true;
            e.dir = bytes.substr(data, length);
            break;
        case kExtLargeSizes:
            if (length >= 16) {
                e.has_sizes = true;
                e.packed = le64(bytes, data);
                e.original = le64(bytes, data + 8);
            }
            break;
        case kExtUnixTime:
            if (length >= 4) {
                m.has_unix_time = true;
                m.unix_time = le(bytes, data, 4);
            }
            break;
        default:
            break;  // skipped by its size
    }
}

bool header_crc_ok(std::string covered, const Extensions& e) {
    if (!e.has_crc) return true;
    covered[e.crc_at] = '\0';
    covered[e.crc_at + 1] = '\0';
    return crc16(covered) == e.crc;
}

// The directory extension (if any) and the name, without a closing separator (directory
// entries often carry one).
std::string full_path(const Extensions& e, std::string_view base_name) {
    std::string name = e.has_name ? e.name : std::string(base_name);
    std::string path = e.has_dir ? join_path(e.dir, name) : normalize_separators(name);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

HeaderStatus damaged(std::string& problem, const char* why) {
    problem = why;
    return HeaderStatus::damaged;
}

HeaderStatus finish(ArchiveSource& archive, Member& m, std::string& problem) {
    if (m.data_offset > archive.size() || m.packed_size > archive.size() - m.data_offset) {
        return damaged(problem, kWhyDataTruncated);
    }
    if ((m.method == "-lh0-" && m.packed_size != m.original_size) ||
        (m.is_directory() && m.packed_size != 0)) {
        return damaged(problem, kWhySizes);
    }
    return HeaderStatus::member;
}

HeaderStatus read_level01(ArchiveSource& archive, std::uint64_t offset, std::string head, Member& m,
                          std::string& problem) {
    const std::size_t total = static_cast<unsigned char>(head[0]) + std::size_t{2};
    if (!read_exact(archive, offset, total, head)) {
        return damaged(problem, kWhyHeaderTruncated);
    }
    unsigned sum = 0;
    for (std::size_t i = 2; i < total; ++i)
        sum += static_cast<unsigned char>(head[i]);
    if ((sum & 0xFF) != static_cast<unsigned char>(head[1])) {
        return damaged(problem, kWhyChecksum);
    }
    const std::size_t name_length = static_cast<unsigned char>(head[kNameLengthAt]);
    const std::size_t crc_at = kNameAt + name_length;
    if (crc_at + 2 > total || (m.level == 1 && crc_at + 5 > total)) {
        return damaged(problem, kWhyNameDoesNotFit);
    }
    const std::string name = head.substr(kNameAt, name_length);
    m.crc = static_cast<std::uint16_t>(le(head, crc_at, 2));
    m.dos_stamp.time = static_cast<std::uint16_t>(le(head, kTimeAt, 2));
    m.dos_stamp.date = static_cast<std::uint16_t>(le(head, kTimeAt + 2, 2));
    const std::uint64_t size_field = le(head, kPackedAt, 4);

    if (m.level == 0) {
        m.path = full_path(Extensions{}, name);
        m.packed_size = size_field;
        m.data_offset = offset + total;
        return finish(archive, m, problem);
    }

    m.os = static_cast<unsigned char>(head[crc_at + 2]);
    Extensions e;
    std::string covered = head;  // the header CRC covers the base and every extension
    std::uint64_t at = offset + total;
    std::size_t next = le(head, total - 2, 2);
    std::uint64_t extensions = 0;
    while (next != 0) {
        if (next < 3) return damaged(problem, kWhyShortExtension);
        extensions += next;
        if (extensions > size_field || extensions > kMaxLevel1Extensions) {
            return damaged(problem, kWhySizes);
        }
        std::string ext;
        if (!read_exact(archive, at, next, ext)) {
            return damaged(problem, kWhyHeaderTruncated);
        }
        const std::size_t place = covered.size();
        covered += ext;
        take_extension(covered, place, next, e, m);
        at += next;
        next = le(ext, next - 2, 2);
    }
    if (!header_crc_ok(covered, e)) return damaged(problem, kWhyHeaderCrc);
    m.path = full_path(e, name);
    m.packed_size = size_field - extensions;
    m.data_offset = at;
    return finish(archive, m, problem);
}

HeaderStatus read_level2(ArchiveSource& archive, std::uint64_t offset, std::string head, Member& m,
                         std::string& problem) {
    const std::size_t total = le(head, 0, 2);
    if (total < kLevel2Fixed) return damaged(problem, kWhyShortHeader);
    if (!read_exact(archive, offset, total, head)) {
        return damaged(problem, kWhyHeaderTruncated);
    }
    m.packed_size = le(head, kPackedAt, 4);
    m.has_unix_time = true;
    m.unix_time = le(head, kTimeAt, 4);
    m.crc = static_cast<std::uint16_t>(le(head, kLevel2CrcAt, 2));
    m.os = static_cast<unsigned char>(head[kLevel2OsAt]);
    Extensions e;
    std::size_t at = kLevel2Fixed;
    std::size_t next = le(head, kLevel2Fixed - 2, 2);
    while (next != 0) {
        if (next < 3 || next > total - at) {
            return damaged(problem, kWhyExtensionDoesNotFit);
        }
        take_extension(head, at, next, e, m);
        at += next;
        next = le(head, at - 2, 2);
    }
    if (!header_crc_ok(head, e)) return damaged(problem, kWhyHeaderCrc);
    if (e.has_sizes) {
        m.packed_size = e.packed;
        m.original_size = e.original;
    }
    m.path = full_path(e, "");
    m.data_offset = offset + total;
    return finish(archive, m, problem);
}

}  // namespace

HeaderStatus read_header(ArchiveSource& archive, std::uint64_t offset, Member& member,
                         std::string& problem) {
    member = Member{};
    member.header_offset = offset;
    std::string head;
    if (offset >= archive.size()) return HeaderStatus::end;
    if (!read_exact(archive, offset, 1, head)) return damaged(problem, kWhyUnreadable);
    if (head[0] == '\0') return HeaderStatus::end;
    if (!read_exact(archive, offset, kLevel2Fixed - 4, head)) {
        return damaged(problem, kWhyHeaderTruncated);
    }
    if (head[kMethodAt] != '-' || head[kMethodAt + 4] != '-') {
        return damaged(problem, kWhyNotLzh);
    }
    member.method = head.substr(kMethodAt, 5);
    member.original_size = le(head, kOriginalAt, 4);
    member.level = static_cast<unsigned char>(head[kLevelAt]);
    switch (member.level) {
        case 0:
        case 1:
            return read_level01(archive, offset, head, member, problem);
        case 2:
            return read_level2(archive, offset, head, member, problem);
        default:
            char why[64];
            std::snprintf(why, sizeof why, kWhyLevel, member.level);
            problem = why;
            return HeaderStatus::unsupported;
    }
}

std::string level2_header(const NewHeader& h) {
    if (h.packed_size > 0xFFFFFFFFu || h.original_size > 0xFFFFFFFFu) return std::string();
    std::string_view name = last_component(h.path);
    std::string_view dir = h.path.size() > name.size()
                               ? std::string_view(h.path).substr(0, h.path.size() - name.size())
                               : std::string_view();
    std::string dir_bytes;
    for (char c : dir)
        dir_bytes += c == '/' ? static_cast<char>(kDirectorySeparator) : c;

    std::string b;
    put_le(b, 0, 2);  // total size, filled in below
    b += h.method.substr(0, 5);
    put_le(b, h.packed_size, 4);
    put_le(b, h.original_size, 4);
    put_le(b, static_cast<std::uint64_t>(h.unix_time) & 0xFFFFFFFFu, 4);
    b.push_back(0x20);  // reserved (the DOS attribute byte of the lower levels)
    b.push_back(2);
    put_le(b, h.crc, 2);
    b.push_back(static_cast<char>(kOwnOs));

    put_le(b, 5, 2);  // extension 00h: the header CRC
    b.push_back(static_cast<char>(kExtHeaderCrc));
    const std::size_t crc_at = b.size();
    put_le(b, 0, 2);
    put_le(b, 3 + name.size(), 2);
    b.push_back(static_cast<char>(kExtName));
    b += name;
    if (!dir_bytes.empty()) {
        put_le(b, 3 + dir_bytes.size(), 2);
        b.push_back(static_cast<char>(kExtDirectory));
        b += dir_bytes;
    }
    put_le(b, 0, 2);
    // A first byte of 0 would read as the end of the archive.
    if ((b.size() & 0xFF) == 0) b.push_back('\0');
    if (b.size() > 0xFFFF) return std::string();
    b[0] = static_cast<char>(b.size() & 0xFF);
    b[1] = static_cast<char>(b.size() >> 8);
    const std::uint16_t crc = crc16(b);
    b[crc_at] = static_cast<char>(crc & 0xFF);
    b[crc_at + 1] = static_cast<char>(crc >> 8);
    return b;
}

}  // namespace lha
