// zorlan: the interactive address book.
#include "platform/os/environment.h"
#include "platform/os/signals.h"
#include "zorlan/program.h"

int main(int argc, char** argv) {
    platform::exit_program(zorlan::zorlan_main(platform::program_arguments(argc, argv)));
}
