// The executable's own main: the host runs the program's entry on the
// virtual machine.
#include "host/host.h"
#include "pc98/platform.h"

int main(int argc, char** argv) {
    return host::run(argc, argv, dos_main, FEVERGRID_PROGRAM_NAME);
}
