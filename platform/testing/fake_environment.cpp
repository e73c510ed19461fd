#include "platform/testing/fake_environment.h"

namespace platform {

std::optional<std::string> FakeEnvironment::get(std::string_view name) {
    auto it = values_.find(name);
    if (it == values_.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

std::optional<std::string> FakeEnvironment::take(std::string_view name) {
    std::optional<std::string> value = get(name);
    unset(name);
    return value;
}

}  // namespace platform
