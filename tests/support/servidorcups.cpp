// Linked into every test and benchmark program (not into the support
// library, whose unused objects the linker drops): before main, CUPS_SERVER
// names the print server of this run, so that every print and every printer
// list of the program, and of the programs it starts, reach that server and
// no other. The run is read from the environment the program runs in, never
// from the one the build was configured in, so a build configured from one
// shell cannot send another shell's tests to a third run's server.
#include "filaimpressao.h"

#include <QtGlobal>

namespace {
void apontarAntesDoMain()
{
    Cups::apontarServidor();
}
} // namespace

Q_CONSTRUCTOR_FUNCTION(apontarAntesDoMain)
