#pragma once

#include <QSqlDatabase>
#include <QString>

struct ConfigServico;

// The stand-in's database work that is not an endpoint: the connection, the
// loading of the schema and the demo data, and a customer's new order.
namespace Banco {

// Opens (or reopens) the named connection on the configured server; with
// `semBanco` no database is selected (to create it). False with the reason
// in `erro`.
bool abrir(const ConfigServico &cfg, const QString &nomeConexao, QString *erro,
           bool semBanco = false);

// Drops and creates the configured database, then runs schema.sql and, when
// asked, demo.sql from `pastaSql`.
bool preparar(const ConfigServico &cfg, const QString &pastaSql, bool comDemo, QString *erro);

// Runs a file of statements, each ended by ";" at the end of a line; lines
// starting with "--" are comments.
bool executarScript(QSqlDatabase db, const QString &arquivo, QString *erro);

// A customer of the store's city places an order of one pizza (one or two
// flavours of one size) and up to two drinks or desserts from the items on
// sale, paying cash, by card machine or PIX; it arrives now with status 0.
// Returns the order number, 0 on failure (reason in `erro`).
int novoPedido(QSqlDatabase db, int loja, QString *erro);

} // namespace Banco
