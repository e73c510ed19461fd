// zorsift: the sort-merge utility.
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/os/signals.h"
#include "zorsift/zorsift.h"

int main(int argc, char** argv) {
    platform::exit_program(zorsift::zorsift_main(platform::host_file_system(),
                                                 platform::program_arguments(argc, argv)));
}
