#pragma once

#include <QString>
#include <QStringList>

#include "testenv.h"

// What a broker's operator does, for the tests, through
// scripts/service-rabbitmq.sh: rabbitmqctl against a node the script started
// (the script knows its home, and so its Erlang cookie, and its epmd), and
// starting or stopping a node of a test's own. Each call blocks the GUI
// thread while the tool runs (about half a second).
namespace ControleBroker {

// The node of the shared test broker: DESK_RABBITMQ_NAME ("desk") on
// TestEnv::amqpPort().
TestEnv::NoBroker noCompartilhado();

// rabbitmqctl `argumentos` against node `no`; its output in `saida`.
bool ctl(const TestEnv::NoBroker &no, const QStringList &argumentos, QString *saida = nullptr);

// service-rabbitmq.sh `comando` (start, stop, filas) for the node `no`; its
// output in `saida`, or passed on to the test's own when none is asked for.
bool servico(const TestEnv::NoBroker &no, const QString &comando, QString *saida = nullptr);

// Closes from the broker's side the connection whose consumer reads queue
// `fila` (close_connection), as an operator or a broker going down would.
bool fecharConexaoDaFila(const TestEnv::NoBroker &no, const QString &fila);

// The node's memory alarm, raised by a watermark no node can stay under
// (publishing connections are blocked) or cleared by the default one.
bool alarmeMemoria(const TestEnv::NoBroker &no, bool ligado);

} // namespace ControleBroker
