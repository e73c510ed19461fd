// Keeps a service of the platform installed for the lifetime of a scope and puts the
// previous one back at its end; tests use it to install their fakes.
#pragma once

namespace platform {

template <typename Service, Service* (*Install)(Service*)>
class ScopedInstall {
  public:
    explicit ScopedInstall(Service& service) : previous_(Install(&service)) {}
    ~ScopedInstall() { Install(previous_); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

  private:
    Service* previous_;
};

}  // namespace platform
