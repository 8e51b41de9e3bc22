#pragma once

#include <QString>

// Where the servers started by scripts/services.sh listen. Each value can be
// overridden by an environment variable of the same name.
namespace TestEnv {

QString amqpHost();        // DESK_AMQP_HOST, 127.0.0.1
int amqpPort();            // DESK_AMQP_PORT, 5673 (the system broker keeps 5672)
QString amqpVhost();       // DESK_AMQP_VHOST, desk
QString amqpUser();        // DESK_AMQP_USER, desk
QString amqpPassword();    // DESK_AMQP_PASSWORD, desk

// A broker node of a test's own, started beside the shared one: its port
// comes from the variable <variavel> (default <portaPadrao>) and its node name
// carries the port, so two runs on one machine never share a node.
struct NoBroker {
    QString nome;
    int porta = 0;
};
NoBroker noBroker(const char *papel, const char *variavel, int portaPadrao);

QString dbHost();          // DESK_DB_HOST, 127.0.0.1
int dbPort();              // DESK_DB_PORT, 3307
QString dbUser();          // DESK_DB_USER, desk
QString dbPassword();      // DESK_DB_PASSWORD, desk

// The folder of this run's servers: DESK_RUN_DIR, /tmp/desk-run.
QString pastaExecucao();

QString sourceDir();
QString binaryDir();

} // namespace TestEnv
