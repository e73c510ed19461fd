// zorsift's entry: the command-line words in Shift-JIS to the sort, its exit code back.
#include "platform/os/console.h"
#include "platform/os/environment.h"
#include "zorsift/zorsift.h"

int main(int argc, char** argv) {
    std::vector<std::string> words = platform::sjis_arguments(argc, argv);
    std::vector<std::string> args(words.begin() + (words.empty() ? 0 : 1), words.end());
    int code = zor::sift::run_zorsift(args);
    platform::console().flush();
    return code;
}
