#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

class QSqlQuery;
class QSqlQueryModel;

// Direct access to the service's MySQL database (database edition). Every
// connection takes its settings from the globals servidorHost, portaBanco,
// nomeBanco, usuarioBanco and senhaBanco (globals.h), and waits at most 2 s
// to connect (the server's greeting included) and 2 s for each read or
// write: everything here blocks the GUI thread, and a server that hangs
// must not hold the window for longer. While one connection is being
// opened, a call to open another fails at once.

// Adds a "QMYSQL" connection called `nome` into `db` and opens it; a
// connection of that name made earlier is closed and opened again with the
// settings as they are now, so every handle of it (models, members) goes on
// working on the new session. True when it opened and nomeBanco is not
// empty.
bool conectarBanco(const QString &nome, QSqlDatabase &db);

// The same on Qt's default connection, kept in bancoDados; also sets the
// captions mensagemConexao and, on failure, mensagemApi.
bool conectarServidor();

void fecharBanco(QSqlDatabase &db);
void fecharServidor();

// How many times, since the program started, the server did not answer: a
// connection that did not open for want of an answer (no server, no
// greeting within the limit) or a statement whose answer never came (the
// client library's own errors, 2000 to 2999). A server that answered with
// an error of its own (a refused log-in, a bad statement) does not count.
// A caller compares the count before and after its work to learn whether
// the server is gone.
quint64 semRespostaDoBanco();

// The rows `texto` selects with `valores` bound, into `model`; false, with
// the model left as it was, when the statement fails.
bool lerSql(QSqlQueryModel *model, QSqlDatabase db, const QString &texto,
            std::initializer_list<std::pair<const char *, QVariant>> valores);

// The rows a statement with the single bind :id_pizzaria selects for a store,
// as lerSql.
bool lerListaSql(const QString &texto, int idPizzaria, QSqlQueryModel *model, QSqlDatabase db);

// Item types and sizes of a store, text column first and id second. The
// model is left as it was when the statement fails.
void lerTipoCardapioSql(int idPizzaria, QSqlQueryModel *model, QSqlDatabase db);
void lerTamanhoSql(int idPizzaria, QSqlQueryModel *model, QSqlDatabase db);

// Runs a prepared statement (exec, or execBatch for list binds) and writes
// the error text to the debug log when it fails. All statements of the
// database edition go through these two, so their failures read alike.
bool executarSql(QSqlQuery &query);
bool executarSqlLote(QSqlQuery &query);

// Prepares `texto` on `query`, binds each value as an input value under its
// placeholder name and runs it with executarSql. A statement the server
// will not prepare is logged and never run.
bool executarSql(QSqlQuery &query, const QString &texto,
                 std::initializer_list<std::pair<const char *, QVariant>> valores);

// A transaction on `db` for writes that stand or fall together. Begin: false
// (logged) when the server does not start one; nothing of the writes may then
// run, or they would stand one by one. Commit: false (logged, and rolled back)
// when the server does not confirm it.
bool iniciarTransacao(QSqlDatabase &db);
bool confirmarTransacao(QSqlDatabase &db);

// Test seam: `antes` sees the connection just before each commit of
// confirmarTransacao. An empty function removes it.
void observarConfirmacao(std::function<void(QSqlDatabase &)> antes);

// Test seam: `espiao` sees each query just before executarSql or
// executarSqlLote runs it (its text, lastQuery(), and its bound values).
// An empty function removes it.
void observarSql(std::function<void(const QSqlQuery &)> espiao);
