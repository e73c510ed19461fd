// zorbat: the batch companion of the address book.
#include "platform/os/environment.h"
#include "platform/os/signals.h"
#include "zorbat/driver.h"

int main(int argc, char** argv) {
    std::vector<std::string> words = platform::sjis_arguments(argc, argv);
    if (!words.empty()) words.erase(words.begin());
    platform::exit_program(zor::zorbat_main(words));
}
