// Environment variables and an own path that tests set.  As on DOS, a variable set to the
// empty text counts as unset.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/environment.h"

namespace platform {

class FakeEnvironment final : public Environment {
  public:
    std::optional<std::string> get(std::string_view name) override;
    std::optional<std::string> take(std::string_view name) override;
    std::string own_path() override { return own_path_; }

    void set(std::string_view name, std::string_view value) {
        values_[std::string(name)] = std::string(value);
    }
    void unset(std::string_view name) { values_.erase(std::string(name)); }
    void set_own_path(std::string_view path) { own_path_ = std::string(path); }

  private:
    std::map<std::string, std::string, std::less<>> values_;
    std::string own_path_ = "/zor/ZORLAN";
};

}  // namespace platform
