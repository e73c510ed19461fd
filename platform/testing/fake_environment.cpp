#include "platform/testing/fake_environment.h"

namespace platform {

std::optional<std::string> FakeEnvironment::get(std::string_view name) {
    auto it = values_.find(name);
    if (it == values_.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

}  // namespace platform
