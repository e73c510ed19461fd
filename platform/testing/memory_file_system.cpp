#include "platform/testing/memory_file_system.h"

#include <algorithm>
#include <cstring>

#include "platform/os/dos_name.h"

namespace platform {

struct MemoryFileSystem::Node {
    std::string name;  // as created
    bool directory = false;
    bool device = false;
    bool read_only = false;  // a directory: takes no new files
    bool unreadable = false;
    bool foreign = false;  // another user's file, or a link: a private open refuses it
    std::string data;
    DosStamp stamp;
    std::string path;  // full path as created, for the write log
    int unsynced_writes = 0;
    std::uint64_t changes = 0;
    std::uint64_t inode = 0;
    std::map<std::string, std::shared_ptr<Node>> children;  // keyed by upper-cased name
};

struct MemoryFileSystem::Handle {
    std::shared_ptr<Node> node;
    bool writable;
};

namespace {

std::string key_of(std::string_view path) {
    std::string key;
    for (const std::string& part : dos_name::components(path)) {
        key += '/';
        key += dos_name::upper(part);
    }
    return key;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() : root_(std::make_shared<Node>()) {
    root_->directory = true;
    clock_stamp_ = DosStamp::from_fields(2000, 1, 1, 0, 0, 0);
}

MemoryFileSystem::~MemoryFileSystem() = default;

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::lookup(std::string_view path) {
    std::shared_ptr<Node> node = root_;
    std::vector<std::shared_ptr<Node>> trail;
    for (const std::string& part : dos_name::components(path)) {
        if (!node->directory) return nullptr;
        if (part == "..") {
            if (!trail.empty()) {
                node = trail.back();
                trail.pop_back();
            }
            continue;
        }
        auto it = node->children.find(dos_name::upper(part));
        if (it == node->children.end()) return nullptr;
        trail.push_back(node);
        node = it->second;
    }
    return node;
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::parent_of(std::string_view path,
                                                                    std::string& last) {
    std::vector<std::string> parts = dos_name::components(path);
    if (parts.empty()) return nullptr;
    last = parts.back();
    std::string parent(dos_name::directory_prefix(path));
    std::shared_ptr<Node> dir = lookup(parent);
    return dir != nullptr && dir->directory ? dir : nullptr;
}

bool MemoryFileSystem::should_fail(std::string_view path, bool write) {
    if (write && writes_left_ >= 0) {
        if (writes_left_ == 0) return true;
        --writes_left_;
    }
    auto& budgets = write ? write_budget_ : read_budget_;
    if (budgets.empty()) return false;
    auto it = budgets.find(key_of(path));
    if (it == budgets.end()) return false;
    if (it->second.count <= 0) {
        error_ = it->second.cause;
        return true;
    }
    --it->second.count;
    return false;
}

int MemoryFileSystem::open(std::string_view path, OpenMode mode) {
    std::shared_ptr<Node> node = lookup(path);
    if (node != nullptr && node->directory) return -1;
    bool writable = mode != OpenMode::read;
    if (node == nullptr) {
        if (mode != OpenMode::create && mode != OpenMode::replace &&
            mode != OpenMode::private_file && mode != OpenMode::own_file) {
            return -1;
        }
        std::string last;
        std::shared_ptr<Node> dir = parent_of(path, last);
        if (dir == nullptr) return -1;
        if (dir->read_only) {
            error_ = file_error::kAccess;
            return -1;
        }
        node = std::make_shared<Node>();
        node->name = last;
        node->path = std::string(path);
        node->stamp = clock_stamp_;
        dir->children[dos_name::upper(last)] = node;
    } else if ((mode == OpenMode::private_file || mode == OpenMode::own_file) &&
               (node->foreign || node->device)) {
        error_ = file_error::kNotOwn;
        return -1;
    } else if (node->unreadable) {
        error_ = file_error::kAccess;
        return -1;
    } else if (writable && node->read_only) {
        return -1;
    } else if (mode == OpenMode::replace || mode == OpenMode::private_file) {
        if (node->device) return -1;
        node->data.clear();
        node->stamp = clock_stamp_;
        ++node->changes;
    }
    int handle = next_handle_++;
    handles_[handle] = Handle{node, writable};
    return handle;
}

int MemoryFileSystem::close(int handle) {
    return handles_.erase(handle) == 1 ? 0 : -1;
}

std::int64_t MemoryFileSystem::read_at(int handle, std::uint64_t offset, void* buffer,
                                       std::size_t size) {
    error_ = file_error::kNone;
    auto it = handles_.find(handle);
    if (it == handles_.end()) {
        error_ = file_error::kBadHandle;
        return -1;
    }
    const Node& node = *it->second.node;
    if (should_fail(node.path, false)) return -1;
    if (node.device || offset >= node.data.size()) return 0;
    std::size_t n = std::min<std::size_t>(size, node.data.size() - offset);
    std::memcpy(buffer, node.data.data() + offset, n);
    return static_cast<std::int64_t>(n);
}

std::int64_t MemoryFileSystem::write_at(int handle, std::uint64_t offset, const void* buffer,
                                        std::size_t size) {
    error_ = file_error::kNone;
    written_ = 0;
    auto it = handles_.find(handle);
    if (it == handles_.end() || !it->second.writable) {
        error_ = file_error::kBadHandle;
        return -1;
    }
    Node& node = *it->second.node;
    if (should_fail(node.path, true)) return -1;
    if (node.device) offset = node.data.size();
    std::size_t fits = size;
    if (space_ >= 0 && offset + size > node.data.size()) {
        std::uint64_t growth = offset + size - node.data.size();  // a gap before offset too
        std::uint64_t used = bytes_held();
        std::uint64_t free_bytes = used < static_cast<std::uint64_t>(space_) ? space_ - used : 0;
        if (growth > free_bytes) {
            std::uint64_t end = node.data.size() + free_bytes;
            fits = end > offset ? static_cast<std::size_t>(end - offset) : 0;
        }
    }
    if (fits > 0) {
        if (node.data.size() < offset + fits) node.data.resize(offset + fits, '\0');
        std::memcpy(node.data.data() + offset, buffer, fits);
        node.stamp = clock_stamp_;
        ++node.changes;
        ++node.unsynced_writes;
    }
    if (recording_ && fits > 0) {
        writes_.push_back(
            Write{node.path, offset, std::string(static_cast<const char*>(buffer), fits)});
    }
    written_ = fits;
    if (fits < size) {
        error_ = file_error::kNoSpace;
        return -1;
    }
    return static_cast<std::int64_t>(size);
}

std::int64_t MemoryFileSystem::length(int handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return -1;
    return it->second.node->device ? 0 : static_cast<std::int64_t>(it->second.node->data.size());
}

int MemoryFileSystem::resize(int handle, std::uint64_t size) {
    auto it = handles_.find(handle);
    if (it == handles_.end() || !it->second.writable) return -1;
    // A program stopped by stop_writing_after changes nothing more (it counts no write).
    if (writes_left_ == 0) {
        error_ = file_error::kNone;
        return -1;
    }
    it->second.node->data.resize(size, '\0');
    ++it->second.node->unsynced_writes;
    ++it->second.node->changes;
    return 0;
}

int MemoryFileSystem::version(int handle, FileVersion& version) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) return -1;
    version.length = static_cast<std::int64_t>(it->second.node->data.size());
    version.modified = static_cast<std::int64_t>(it->second.node->changes);
    version.changed = version.modified;
    return 0;
}

int MemoryFileSystem::sync(int handle) {
    error_ = file_error::kNone;
    auto it = handles_.find(handle);
    if (it == handles_.end()) {
        error_ = file_error::kBadHandle;
        return -1;
    }
    Node& node = *it->second.node;
    auto failure = sync_failures_.find(key_of(node.path));
    if (failure != sync_failures_.end()) {
        error_ = failure->second;
        return -1;
    }
    node.unsynced_writes = 0;
    syncs_.push_back(node.path);
    return 0;
}

int MemoryFileSystem::sync_file_system(std::string_view) {
    std::vector<std::shared_ptr<Node>> todo = {root_};
    while (!todo.empty()) {
        std::shared_ptr<Node> node = todo.back();
        todo.pop_back();
        node->unsynced_writes = 0;
        for (const auto& [name, child] : node->children)
            todo.push_back(child);
    }
    syncs_.push_back("*");
    return 0;
}

int MemoryFileSystem::sync_directory(std::string_view path) {
    error_ = file_error::kNone;
    if (!directory_exists(path)) return -1;
    syncs_.push_back(key_of(path) + "/");
    return 0;
}

int MemoryFileSystem::lock(std::string_view path, std::string_view who, std::string& holder) {
    holder.clear();
    error_ = file_error::kNone;
    const std::string key = key_of(path);
    if (locks_.count(key) != 0) {
        holder = read_file(path);
        holder = holder.substr(0, holder.find('\n'));
        return kLockHeld;
    }
    std::shared_ptr<Node> there = lookup(path);
    if (there != nullptr && (there->foreign || there->device)) {
        error_ = file_error::kNotOwn;
        return -1;
    }
    int h = open(path, OpenMode::create);
    if (h < 0) {
        error_ = file_error::kNoEntry;
        return -1;
    }
    // The words are no write of the program's files: neither logged nor counted.
    handles_[h].node->data = std::string(who) + " (pid " + std::to_string(process_id_) + ")\n";
    close(h);
    locks_[key] = next_lock_;
    return next_lock_++;
}

int MemoryFileSystem::unlock(int lock) {
    for (auto it = locks_.begin(); it != locks_.end(); ++it) {
        if (it->second != lock) continue;
        std::shared_ptr<Node> node = lookup(it->first);
        if (node != nullptr) node->data.clear();
        locks_.erase(it);
        return 0;
    }
    return -1;
}

void MemoryFileSystem::clear_holder(int lock) {
    for (const auto& [key, number] : locks_) {
        if (number != lock) continue;
        std::shared_ptr<Node> node = lookup(key);
        if (node != nullptr) node->data.clear();
    }
}

bool MemoryFileSystem::locked(std::string_view path) const {
    return locks_.count(key_of(path)) != 0;
}

int MemoryFileSystem::unsynced_writes(std::string_view path) {
    std::shared_ptr<Node> node = lookup(path);
    return node != nullptr ? node->unsynced_writes : 0;
}

void MemoryFileSystem::fail_syncs(std::string_view path, int cause) {
    if (cause == file_error::kNone) {
        sync_failures_.erase(key_of(path));
    } else {
        sync_failures_[key_of(path)] = cause;
    }
}

int MemoryFileSystem::remove(std::string_view path) {
    std::string last;
    std::shared_ptr<Node> dir = parent_of(path, last);
    if (dir == nullptr) return -1;
    auto it = dir->children.find(dos_name::upper(last));
    if (it == dir->children.end() || it->second->directory || it->second->read_only) return -1;
    dir->children.erase(it);
    return 0;
}

int MemoryFileSystem::rename(std::string_view from, std::string_view to) {
    std::string from_last, to_last;
    std::shared_ptr<Node> from_dir = parent_of(from, from_last);
    std::shared_ptr<Node> to_dir = parent_of(to, to_last);
    if (from_dir == nullptr || to_dir == nullptr) return -1;
    auto it = from_dir->children.find(dos_name::upper(from_last));
    if (it == from_dir->children.end()) return -1;
    std::shared_ptr<Node> node = it->second;
    auto target = to_dir->children.find(dos_name::upper(to_last));
    if (target != to_dir->children.end() && target->second != node) return -1;
    from_dir->children.erase(it);
    node->name = to_last;
    node->path = std::string(to);
    to_dir->children[dos_name::upper(to_last)] = node;
    return 0;
}

int MemoryFileSystem::replace(std::string_view from, std::string_view to) {
    std::string to_last;
    std::shared_ptr<Node> to_dir = parent_of(to, to_last);
    if (to_dir == nullptr || lookup(from) == nullptr) return -1;
    auto target = to_dir->children.find(dos_name::upper(to_last));
    if (target != to_dir->children.end() && target->second->directory) return -1;
    if (target != to_dir->children.end() && target->second != lookup(from)) {
        to_dir->children.erase(target);
    }
    return rename(from, to);
}

bool MemoryFileSystem::file_exists(std::string_view path) {
    std::shared_ptr<Node> node = lookup(path);
    return node != nullptr && !node->directory;
}

bool MemoryFileSystem::directory_exists(std::string_view path) {
    std::shared_ptr<Node> node = lookup(path);
    return node != nullptr && node->directory;
}

int MemoryFileSystem::stat(std::string_view path, FileInfo& info) {
    std::shared_ptr<Node> node = lookup(path);
    if (node == nullptr || node->directory) return -1;
    info.length = node->device ? 0 : static_cast<std::int64_t>(node->data.size());
    info.stamp = node->stamp;
    info.regular = !node->device;
    info.read_only = node->read_only;
    info.readable = !node->unreadable;
    info.modified_ns = static_cast<std::int64_t>(node->changes);
    if (node->inode == 0) node->inode = next_inode_++;
    info.inode = node->inode;
    return 0;
}

int MemoryFileSystem::list_directory(std::string_view path, std::vector<DirectoryItem>& items) {
    items.clear();
    std::shared_ptr<Node> dir = path.empty() ? root_ : lookup(path);
    if (dir == nullptr || !dir->directory) return -1;
    for (const auto& [key, node] : dir->children) {
        DirectoryItem item;
        item.name = node->name;
        item.regular = !node->directory && !node->device && !node->foreign;
        if (item.regular) stat(node->path, item.info);
        items.push_back(std::move(item));
    }
    return 0;
}

int MemoryFileSystem::set_stamp(std::string_view path, DosStamp stamp) {
    std::shared_ptr<Node> node = lookup(path);
    if (node == nullptr) return -1;
    node->stamp = stamp;
    return 0;
}

std::string MemoryFileSystem::native_path(std::string_view path) {
    return key_of(path);
}

int MemoryFileSystem::make_directory(std::string_view path) {
    std::shared_ptr<Node> node = root_;
    for (const std::string& part : dos_name::components(path)) {
        std::shared_ptr<Node>& child = node->children[dos_name::upper(part)];
        if (child == nullptr) {
            child = std::make_shared<Node>();
            child->name = part;
            child->directory = true;
        }
        if (!child->directory) return -1;
        node = child;
    }
    return 0;
}

void MemoryFileSystem::write_file(std::string_view path, std::string_view bytes) {
    int h = open(path, OpenMode::replace);
    if (h < 0) return;
    write_at(h, 0, bytes.data(), bytes.size());
    close(h);
}

std::string MemoryFileSystem::read_file(std::string_view path) {
    std::shared_ptr<Node> node = lookup(path);
    return node != nullptr && !node->directory ? node->data : std::string();
}

void MemoryFileSystem::make_device(std::string_view path) {
    write_file(path, "");
    std::shared_ptr<Node> node = lookup(path);
    if (node != nullptr) node->device = true;
}

bool MemoryFileSystem::directory_writable(std::string_view path) {
    std::shared_ptr<Node> node = lookup(path);
    return node != nullptr && node->directory && !node->read_only;
}

PathBelow MemoryFileSystem::path_below(std::string_view directory, std::string_view relative) {
    std::shared_ptr<Node> node = lookup(directory);
    for (const std::string& part : dos_name::components(relative)) {
        if (node == nullptr || !node->directory) return PathBelow::plain;
        auto it = node->children.find(dos_name::upper(part));
        if (it == node->children.end()) return PathBelow::plain;
        node = it->second;
        if (node->foreign) return PathBelow::foreign;
    }
    return PathBelow::plain;
}

void MemoryFileSystem::set_unreadable(std::string_view path, bool unreadable) {
    std::shared_ptr<Node> node = lookup(path);
    if (node != nullptr) node->unreadable = unreadable;
}

void MemoryFileSystem::set_read_only(std::string_view path, bool read_only) {
    std::shared_ptr<Node> node = lookup(path);
    if (node != nullptr) node->read_only = read_only;
}

void MemoryFileSystem::set_foreign(std::string_view path, bool foreign) {
    std::shared_ptr<Node> node = lookup(path);
    if (node != nullptr) node->foreign = foreign;
}

void MemoryFileSystem::fail_reads_after(std::string_view path, int count, int cause) {
    if (count < 0) {
        read_budget_.erase(key_of(path));
    } else {
        read_budget_[key_of(path)] = Budget{count, cause};
    }
}

void MemoryFileSystem::fail_writes_after(std::string_view path, int count, int cause) {
    if (count < 0) {
        write_budget_.erase(key_of(path));
    } else {
        write_budget_[key_of(path)] = Budget{count, cause};
    }
}

void MemoryFileSystem::stop_writing_after(int count) {
    writes_left_ = count;
}

std::uint64_t MemoryFileSystem::bytes_held() const {
    std::uint64_t total = 0;
    std::vector<const Node*> pending{root_.get()};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        total += node->data.size();
        for (const auto& [name, child] : node->children)
            pending.push_back(child.get());
    }
    return total;
}

int MemoryFileSystem::open_handles() const {
    return static_cast<int>(handles_.size());
}

}  // namespace platform
