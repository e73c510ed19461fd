#include "platform/os/file_view.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/os/file_system.h"
#include "platform/os/large_area.h"

namespace platform {

namespace {

class CopiedView final : public FileView {
  public:
    explicit CopiedView(LargeArea<unsigned char> bytes, std::size_t size)
        : bytes_(std::move(bytes)) {
        data_ = bytes_.get();
        size_ = size;
    }

  private:
    LargeArea<unsigned char> bytes_;
};

// The mappings in use, for the bus-error handler: a fault inside one of them is a file cut
// short under it.  A fixed table of atomics, as the handler may run at any moment.
struct Guard {
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> cut{false};
};
constexpr int kGuards = 32;
Guard guards[kGuards];
struct sigaction previous_action;

void on_bus_error(int signal_number, siginfo_t* info, void* context) {
    auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Guard& guard : guards) {
        std::uintptr_t start = guard.start.load(), end = guard.end.load();
        if (start == 0 || at < start || at >= end) continue;
        // From the page that failed to the end of the view, zeros take the file's place, so
        // that the reader goes on and later learns from intact() what happened.
        std::uintptr_t page = at & ~(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)) - 1);
        ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        guard.cut.store(true);
        return;
    }
    // Not one of ours: whoever handled it before does, or the system's default action when
    // the access is made again on return.
    if ((previous_action.sa_flags & SA_SIGINFO) != 0 && previous_action.sa_sigaction != nullptr) {
        previous_action.sa_sigaction(signal_number, info, context);
        return;
    }
    ::sigaction(SIGBUS, &previous_action, nullptr);
}

void install_bus_error_handler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = on_bus_error;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previous_action);
    });
}

class MappedView final : public FileView {
  public:
    MappedView(void* area, std::size_t size, Guard* guard)
        : area_(area), mapped_(size), guard_(guard) {
        data_ = static_cast<const unsigned char*>(area);
        size_ = size;
    }
    ~MappedView() override {
        if (guard_ != nullptr) {
            guard_->start.store(0);
            guard_->end.store(0);
        }
        ::munmap(area_, mapped_);
    }
    bool intact() const override { return guard_ == nullptr || !guard_->cut.load(); }

  private:
    void* area_;
    std::size_t mapped_;
    Guard* guard_;
};

}  // namespace

std::unique_ptr<FileView> read_into_view(FileSystem& fs, int handle, std::size_t size) {
    LargeArea<unsigned char> bytes = large_area<unsigned char>(size);
    if (bytes == nullptr) return nullptr;
    if (fs.read_at(handle, 0, bytes.get(), size) != static_cast<std::int64_t>(size)) {
        return nullptr;
    }
    return std::make_unique<CopiedView>(std::move(bytes), size);
}

std::unique_ptr<FileView> map_view(int fd, std::size_t size) {
    if (size == 0) return nullptr;
    void* area = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (area == MAP_FAILED) return nullptr;
    install_bus_error_handler();
    Guard* guard = nullptr;
    for (Guard& g : guards) {
        std::uintptr_t free_slot = 0;
        if (g.start.compare_exchange_strong(free_slot, reinterpret_cast<std::uintptr_t>(area))) {
            g.cut.store(false);
            g.end.store(reinterpret_cast<std::uintptr_t>(area) + size);
            guard = &g;
            break;
        }
    }
    if (guard == nullptr) {  // too many views at once to watch: the bytes are copied instead
        ::munmap(area, size);
        return nullptr;
    }
    return std::make_unique<MappedView>(area, size, guard);
}

std::unique_ptr<FileView> FileSystem::view(int handle, std::size_t size) {
    return read_into_view(*this, handle, size);
}

}  // namespace platform
