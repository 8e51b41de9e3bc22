#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <initializer_list>

class QSqlQuery;

struct ConfigServico;

// The stand-in's database work: binding and transactions for the endpoints
// and the rest, the connection, the loading of the schema and the demo data,
// and a customer's new order.
namespace BancoServico {

// A value for a ":name" placeholder of a prepared statement.
struct Valor {
    const char *nome;
    QVariant valor;
};
using Valores = std::initializer_list<Valor>;

void vincular(QSqlQuery &q, Valores valores);

// A transaction that rolls back when it goes out of scope uncommitted, so
// every early return of a chain of statements leaves nothing half written.
class Transacao
{
public:
    explicit Transacao(QSqlDatabase db);
    ~Transacao();
    Transacao(const Transacao &) = delete;
    Transacao &operator=(const Transacao &) = delete;

    bool iniciada() const { return m_aberta; }
    bool confirmar();

private:
    QSqlDatabase m_db;
    bool m_aberta;
};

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

} // namespace BancoServico
