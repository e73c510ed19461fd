// zorlan: the interactive address book.
#include "platform/os/signals.h"
#include "zorlan/program.h"

int main(int argc, char** argv) {
    platform::exit_program(zor::zorlan_main(argc, argv));
}
