#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

class QSqlQueryModel;

// The store and order statements of the database edition, one function per
// statement, on the connection the caller opened for it (the main window's
// default, "statusloja", "db2" and "dbDiario" connections; the order dialog's
// "cliente" and "db2"). Each prepares its text, binds every value as an input
// value and runs it through executarSql (bancodados.h), so a failure is
// logged with the server's text. Reads hand the query to `model` only when it
// ran, so a failed read leaves the rows on screen; writes return whether the
// database took them.
namespace SqlLoja {

// The store owned by the user `login` (level 2) whose password has the
// lower-case hexadecimal MD5 `senhaMd5`; nothing when there is none or the
// statement fails.
std::optional<int> lerIdLoja(const QString &login, const QString &senhaMd5, QSqlDatabase db);

// The store's orders placed after `desde` (epoch seconds), newest first.
bool lerUltimosPedidos(int idPizzaria, qint64 desde, QSqlQueryModel *model, QSqlDatabase db);

// The store's status row: status, then waiting time.
bool lerStatus(int idPizzaria, QSqlQueryModel *model, QSqlDatabase db);

// Opens (status not 0) or closes the store, stamping `hora` (epoch seconds)
// as the time of opening or of closing. Both writes of the store's status row
// are false when it ran but found no row for the store.
bool atualizaStatus(int idPizzaria, int status, qint64 hora, QSqlDatabase db);

bool atualizaEspera(int idPizzaria, int espera, QSqlDatabase db);

// The opening windows of one week day (0 Sunday .. 6 Saturday), by start.
bool lerDiario(int idPizzaria, int diaSemana, QSqlQueryModel *model, QSqlDatabase db);

// The store's messaging-bot token; empty when there is none or the statement
// fails.
QString lerTokenTelegram(int idPizzaria, QSqlDatabase db);

// The order's header (customer, address, money, payment, status) and its
// lines, one row per line after the order's own columns.
bool lerCliente(int idPizzaria, int numpedido, QSqlQueryModel *model, QSqlDatabase db);
bool lerPedido(int idPizzaria, int numpedido, QSqlQueryModel *model, QSqlDatabase db);

// The order's new status; with a reason, the reason replaces its closing
// remark.
bool atualizaStatusPedido(int idPizzaria, int numpedido, int status,
                          const std::optional<QString> &motivo, QSqlDatabase db);

} // namespace SqlLoja
