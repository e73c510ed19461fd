#include "platform/os/environment.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/os/charset.h"
#include "platform/os/scoped_install.h"
#include "platform/os/secrets.h"

extern char** environ;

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
    std::optional<std::string> take(std::string_view name) override {
        const std::string key(name);
        std::optional<std::string> value = get(name);
        // The environment's texts are the process's own copy (for the variables it started
        // with, the memory that /proc/<pid>/environ shows): every value of the name is
        // wiped there, then the name leaves the environment that child programs get.
        for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
            char* text = *entry;
            if (std::strncmp(text, key.c_str(), key.size()) == 0 && text[key.size()] == '=') {
                wipe(text + key.size() + 1, std::strlen(text + key.size() + 1));
            }
        }
        ::unsetenv(key.c_str());
        return value;
    }
    std::string own_path() override {
        char buffer[PATH_MAX];
        ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0) return std::string();
        return charset::locale_to_sjis(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
};

InstalledService<Environment> installed;

int kept_argc = 0;
char** kept_argv = nullptr;
std::vector<bool> unconverted_arguments;  // by the index of program_arguments

}  // namespace

Environment& environment() {
    static RealEnvironment real;
    return installed.get(real);
}

Environment* install_environment(Environment* e) {
    return installed.install(e);
}

std::vector<std::string> sjis_arguments(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i)
        words.push_back(charset::locale_to_sjis(argv[i]));
    return words;
}

std::vector<std::string> program_arguments(int argc, char** argv) {
    keep_argument_memory(argc, argv);
    std::vector<std::string> words = sjis_arguments(argc, argv);
    if (!words.empty()) words.erase(words.begin());
    unconverted_arguments.assign(words.size(), false);
    for (std::size_t i = 0; i < words.size(); ++i)
        unconverted_arguments[i] = !charset::locale_text_converts(argv[i + 1]);
    return words;
}

bool argument_converted(std::size_t i) {
    return i >= unconverted_arguments.size() || !unconverted_arguments[i];
}

void keep_argument_memory(int argc, char** argv) {
    kept_argc = argv != nullptr ? argc : 0;
    kept_argv = argv;
}

void erase_argument(int i) {
    if (i < 0 || i >= kept_argc || kept_argv[i] == nullptr) return;
    wipe(kept_argv[i], std::strlen(kept_argv[i]));
}

}  // namespace platform
