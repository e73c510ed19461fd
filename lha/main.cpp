// lha: the LZH archiver.
#include "lha/lha.h"
#include "platform/os/environment.h"
#include "platform/os/file_system.h"
#include "platform/os/signals.h"

int main(int argc, char** argv) {
    platform::exit_program(
        lha::lha_main(platform::host_file_system(), platform::program_arguments(argc, argv)));
}
