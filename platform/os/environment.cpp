#include "platform/os/environment.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/os/charset.h"

namespace platform {

namespace {

class RealEnvironment final : public Environment {
  public:
    std::optional<std::string> get(std::string_view name) override {
        // As on DOS, where "set NAME=" removes a variable, an empty value is no value: an
        // empty TMP must not make the root directory the work directory.
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr || *value == '\0') return std::nullopt;
        return charset::locale_to_sjis(value);
    }
    std::string own_path() override {
        char buffer[PATH_MAX];
        ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0) return std::string();
        return charset::locale_to_sjis(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
};

Environment* installed = nullptr;

}  // namespace

Environment& environment() {
    static RealEnvironment real;
    return installed != nullptr ? *installed : real;
}

Environment* install_environment(Environment* e) {
    Environment* previous = installed;
    installed = e;
    return previous;
}

std::vector<std::string> sjis_arguments(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i)
        words.push_back(charset::locale_to_sjis(argv[i]));
    return words;
}

std::vector<std::string> program_arguments(int argc, char** argv) {
    std::vector<std::string> words = sjis_arguments(argc, argv);
    if (!words.empty()) words.erase(words.begin());
    return words;
}

}  // namespace platform
