#include "bench/db/counting_file_system.h"

namespace zorbench {

int CountingFileSystem::open(std::string_view path, platform::OpenMode mode) {
    return inner_.open(path, mode);
}
int CountingFileSystem::close(int handle) {
    return inner_.close(handle);
}
std::int64_t CountingFileSystem::read_at(int handle, std::uint64_t offset, void* buffer,
                                         std::size_t size) {
    ++reads;
    return inner_.read_at(handle, offset, buffer, size);
}
std::int64_t CountingFileSystem::write_at(int handle, std::uint64_t offset, const void* buffer,
                                          std::size_t size) {
    ++writes;
    return inner_.write_at(handle, offset, buffer, size);
}
std::int64_t CountingFileSystem::length(int handle) {
    return inner_.length(handle);
}
int CountingFileSystem::resize(int handle, std::uint64_t size) {
    return inner_.resize(handle, size);
}
int CountingFileSystem::remove(std::string_view path) {
    return inner_.remove(path);
}
int CountingFileSystem::rename(std::string_view from, std::string_view to) {
    return inner_.rename(from, to);
}
bool CountingFileSystem::file_exists(std::string_view path) {
    return inner_.file_exists(path);
}
bool CountingFileSystem::directory_exists(std::string_view path) {
    return inner_.directory_exists(path);
}
int CountingFileSystem::stat(std::string_view path, platform::FileInfo& info) {
    return inner_.stat(path, info);
}
int CountingFileSystem::set_stamp(std::string_view path, platform::DosStamp stamp) {
    return inner_.set_stamp(path, stamp);
}
std::string CountingFileSystem::native_path(std::string_view path) {
    return inner_.native_path(path);
}

}  // namespace zorbench
