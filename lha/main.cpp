// lha's entry: the command-line words in Shift-JIS to the archiver, its exit code back.
#include "lha/lha.h"
#include "platform/console.h"
#include "platform/environment.h"

int main(int argc, char** argv) {
    std::vector<std::string> words = platform::sjis_arguments(argc, argv);
    std::vector<std::string> args(words.begin() + (words.empty() ? 0 : 1), words.end());
    int code = lha::run_lha(args);
    platform::console().flush();
    return code;
}
