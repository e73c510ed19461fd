// How the platform's services are installed in place of their defaults.  InstalledService
// keeps the one installed, behind each service's accessor and install function:
//
//     Clock& clock() { static RealClock real; return installed.get(real); }
//     Clock* install_clock(Clock* c) { return installed.install(c); }
//
// ScopedInstall keeps a service installed for the lifetime of a scope and puts the previous
// one back at its end; tests use it to install their fakes (platform/testing/fake_machine.h
// installs all of them at once).
#pragma once

#include <utility>

namespace platform {

template <typename Service>
class InstalledService {
  public:
    // The service installed, or fallback while none is.
    Service& get(Service& fallback) const { return service_ != nullptr ? *service_ : fallback; }
    // Installs service (nullptr: none, the default again); the one it replaces.
    Service* install(Service* service) { return std::exchange(service_, service); }

  private:
    Service* service_ = nullptr;
};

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
