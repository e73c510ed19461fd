#include "db/rebuild_marker.h"

#include <cstdio>
#include <vector>

#include "platform/os/file_system.h"

namespace zor::rebuild_marker {

namespace {

constexpr const char* kFirstLine = "zorbat rebuild";
constexpr const char* kLastLine = "end";
// A marker is a few short lines; anything longer is not one of ours.
constexpr std::size_t kMostBytes = 512;

bool read_whole(platform::FileSystem& fs, const std::string& path, std::string& bytes) {
    int handle = fs.open(path, platform::OpenMode::read);
    if (handle < 0) return false;
    char buffer[kMostBytes + 1];
    std::int64_t n = fs.read_at(handle, 0, buffer, sizeof buffer);
    fs.close(handle);
    if (n < 0 || static_cast<std::size_t>(n) > kMostBytes) return false;
    bytes.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool is_job(const std::string& job) {
    return job == "-s" || job == "-r" || job == "-@";
}

bool parse_length(const std::string& text, std::int64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The marker's text as written by text(): the first line, "job", for ".INS" "key" and
// "record", then the last line.
bool parse(const std::string& bytes, bool installing, Marker& marker) {
    std::vector<std::string> lines = lines_of(bytes);
    std::size_t expected = installing ? 5 : 3;
    if (lines.size() != expected || lines.front() != kFirstLine || lines.back() != kLastLine) {
        return false;
    }
    if (lines[1].rfind("job ", 0) != 0) return false;
    marker.job = lines[1].substr(4);
    if (!is_job(marker.job)) return false;
    if (!installing) return true;
    return lines[2].rfind("key ", 0) == 0 && parse_length(lines[2].substr(4), marker.key_length) &&
           lines[3].rfind("record ", 0) == 0 &&
           parse_length(lines[3].substr(7), marker.record_length);
}

}  // namespace

Marker read(platform::FileSystem& fs, std::string_view base) {
    Marker marker;
    // ".INS" decides when it is there: ".BLD" may have been removed already.
    for (const char* name : {kInstalling, kBuilding}) {
        std::string path = std::string(base) + name;
        if (!fs.file_exists(path)) continue;
        marker.path = path;
        bool installing = name == kInstalling;
        std::string bytes;
        if (!read_whole(fs, path, bytes) || !parse(bytes, installing, marker)) {
            marker.state = State::unreadable;
            marker.job.clear();
            return marker;
        }
        marker.state = installing ? State::installing : State::building;
        return marker;
    }
    return marker;
}

std::string text(const Marker& marker) {
    std::string out = std::string(kFirstLine) + "\njob " + marker.job + "\n";
    if (marker.state == State::installing) {
        char lengths[64];
        std::snprintf(lengths, sizeof lengths, "key %lld\nrecord %lld\n",
                      static_cast<long long>(marker.key_length),
                      static_cast<long long>(marker.record_length));
        out += lengths;
    }
    return out + kLastLine + "\n";
}

}  // namespace zor::rebuild_marker
