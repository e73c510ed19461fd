// zorbat: the batch companion of the address book.
#include "platform/os/environment.h"
#include "platform/os/signals.h"
#include "zorbat/driver.h"

int main(int argc, char** argv) {
    platform::exit_program(zorbat::zorbat_main(platform::program_arguments(argc, argv)));
}
