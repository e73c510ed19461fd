// What a program learns from its start: the environment variables and its own path,
// as Shift-JIS text.  Tests install a FakeEnvironment.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scoped_install.h"

namespace platform {

class Environment {
  public:
    virtual ~Environment() = default;
    virtual std::optional<std::string> get(std::string_view name) = 0;
    // The real path of the running executable.
    virtual std::string own_path() = 0;
};

Environment& environment();
Environment* install_environment(Environment* e);  // nullptr goes back to the real one

// The command-line words in Shift-JIS.
std::vector<std::string> sjis_arguments(int argc, char** argv);

class FakeEnvironment final : public Environment {
  public:
    std::optional<std::string> get(std::string_view name) override;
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

using ScopedEnvironment = ScopedInstall<Environment, install_environment>;

}  // namespace platform
