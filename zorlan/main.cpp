// zorlan: the interactive address book.
#include "platform/os/environment.h"
#include "platform/os/secrets.h"
#include "platform/os/signals.h"
#include "zorlan/program.h"

int main(int argc, char** argv) {
    // A password may be in memory from the first instruction on (in the arguments).
    platform::forbid_core_dumps();
    platform::exit_program(zorlan::zorlan_main(platform::program_arguments(argc, argv)));
}
