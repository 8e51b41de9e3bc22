#pragma once

#include <QString>
#include <QStringList>

// The main window of one of the three programs (desk, db, r210324), built as
// its main() builds it but with its timers left to the test, in a process of
// its own: the test program started again with argumentos(). The test drives
// it over stdin through ProcessoDesk (processodesk.h), one command a line,
// and each answer is the window's state as one JSON line:
//
//   "task"            one supervisor tick
//   "prior"           one tick of the desk's fast loop, where it logs in and
//                     handles the received texts (the other programs do
//                     both in "task")
//   "rodar <ms>"      the pinned clock moves `ms` on at the program's own
//                     pace: the desk's fast loop every 300 ms and its
//                     supervisor every 5000 ms, the others' tick every 1000 ms
//                     (a last, shorter step makes it `ms` exactly)
//   "relogio <ms>"    the clock pinned to that instant (ms since the epoch)
//   "clicar <nome>"   a click on the window's button of that object name
//   "estado"          nothing but the state
//   "sair"            the end of the process (the window's end with it)
//
// The state: "loja", "status" and "modo" (the members), "manual" and
// "automatico" (which radio button is checked), "botaoStatus" (the status
// button's caption), "funcionamento" (the mode caption), "alarme",
// "recebidos" (the texts of its store not yet handled), "recepcao" (the
// receiver connected) and "linhas" (the order list, as cell texts).
namespace AgentePrograma {

QStringList argumentos(const QString &programa, const QString &pasta, qint64 relogioMs);
// Whether the arguments are argumentos()'s.
bool pedido(int argc, char *argv[]);
// Runs the window until "sair" or the end of stdin; the exit code.
int rodar(int argc, char *argv[]);

// The supervisor's interval of the program, in ms.
int intervaloSupervisor(const QString &programa);

} // namespace AgentePrograma
