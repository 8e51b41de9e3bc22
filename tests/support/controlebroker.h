#pragma once

#include <QString>
#include <QStringList>

#include "testenv.h"

// What a broker's operator does, for the tests: rabbitmqctl against a node
// that scripts/service-rabbitmq.sh started (with the home, and so the Erlang
// cookie, the script gives it), and the script itself for a node of a test's
// own. Each call blocks the GUI thread while the tool runs (about half a
// second).
namespace ControleBroker {

// The node of the shared test broker: DESK_RABBITMQ_NAME, "desk".
QString noCompartilhado();

// rabbitmqctl `argumentos` against node `no`; its output in `saida`.
bool ctl(const QString &no, const QStringList &argumentos, QString *saida = nullptr);

// service-rabbitmq.sh `comando` (start, stop) for the node `no`.
bool servico(const TestEnv::NoBroker &no, const QString &comando);

// Closes from the broker's side the connection whose consumer reads queue
// `fila` (close_connection), as an operator or a broker going down would.
bool fecharConexaoDaFila(const QString &no, const QString &fila);

// The node's memory alarm, raised by a watermark no node can stay under
// (publishing connections are blocked) or cleared by the default one.
bool alarmeMemoria(const QString &no, bool ligado);

} // namespace ControleBroker
