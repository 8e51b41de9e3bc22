#include "common/bancodados.h"

#include <QDebug>
#include <QScopedValueRollback>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include "common/globals.h"

namespace {

std::function<void(const QSqlQuery &)> &espiaoSql()
{
    static std::function<void(const QSqlQuery &)> espiao;
    return espiao;
}

// Opening and every statement block the GUI thread; a host that drops
// packets, or a server that hangs with its port still taking connections,
// must not hold it (and the alarm) for long. Limits in seconds; the connect
// limit also bounds the wait for the server's greeting, and the client
// library waits each read limit once, without retries. An update reports the
// rows it matched, not only those it changed: a write that found its row is
// told from one that found none also when it writes the values the row
// already holds (numRowsAffected).
const char *const opcoesConexao = "MYSQL_OPT_CONNECT_TIMEOUT=2;MYSQL_OPT_READ_TIMEOUT=2;"
                                  "MYSQL_OPT_WRITE_TIMEOUT=2;CLIENT_FOUND_ROWS=1";

quint64 contagemSemResposta = 0;

// The client library's own errors (CR_*, 2000 to 2999) are what it says when
// the server did not answer; the server's errors have lower numbers.
void contarSeSemResposta(const QSqlError &erro)
{
    bool ok = false;
    const int codigo = erro.nativeErrorCode().toInt(&ok);
    if (ok && codigo >= 2000 && codigo <= 2999)
        ++contagemSemResposta;
}

// A connection is being opened. Whatever runs meanwhile (from an event loop
// the driver may turn) must not add or open another one: adding one under
// the same name would take the first away in the middle of its open.
bool abrindo = false;

// Settings in the order the driver is given them, then open.
bool abrir(QSqlDatabase &db)
{
    db.setDatabaseName(nomeBanco);
    db.setHostName(servidorHost);
    db.setPort(portaBanco.toInt());
    db.setUserName(usuarioBanco);
    db.setPassword(senhaBanco);
    db.setConnectOptions(QString::fromLatin1(opcoesConexao));
    if (!db.open()) {
        qDebug() << "banco:" << db.connectionName() << db.lastError().text();
        contarSeSemResposta(db.lastError());
        return false;
    }
    // The server took us in, but without a database name no statement of the
    // edition can run.
    return !nomeBanco.isEmpty();
}

// The connection called `nome`, closed and ready for new settings. A name is
// used again on every open, and Qt's way of replacing one (addDatabase under
// a name in use) drops the earlier connection while handles still hold it:
// the log gets "duplicate connection name" and "still in use", and every
// query of a model or a member on it stops working. The connection of that
// name is reopened instead: whatever holds it sees the new session, and the
// old one is closed first, so the client library's session and its socket
// go at once instead of living on the server until its idle timeout.
QSqlDatabase conexaoFechada(const QString &nome)
{
    if (!QSqlDatabase::contains(nome))
        return QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nome);
    QSqlDatabase db = QSqlDatabase::database(nome, false);
    db.close();
    return db;
}

std::function<void(QSqlDatabase &)> &antesDeConfirmar()
{
    static std::function<void(QSqlDatabase &)> antes;
    return antes;
}

} // namespace

bool lerSql(QSqlQueryModel *model, QSqlDatabase db, const QString &texto,
            std::initializer_list<std::pair<const char *, QVariant>> valores)
{
    QSqlQuery query(QString(), db);
    if (!executarSql(query, texto, valores))
        return false;
    model->setQuery(query);
    return true;
}

bool lerListaSql(const QString &texto, int idPizzaria, QSqlQueryModel *model, QSqlDatabase db)
{
    return lerSql(model, db, texto, {{":id_pizzaria", idPizzaria}});
}

bool conectarBanco(const QString &nome, QSqlDatabase &db)
{
    if (abrindo) {
        qDebug() << "banco:" << nome << "não aberta: outra conexão está sendo aberta";
        return false;
    }
    const QScopedValueRollback<bool> emCurso(abrindo, true);
    db = conexaoFechada(nome);
    return abrir(db);
}

bool conectarServidor()
{
    if (abrindo) {
        qDebug() << "banco: conexão padrão não aberta: outra conexão está sendo aberta";
        return false;
    }
    const QScopedValueRollback<bool> emCurso(abrindo, true);
    mensagemConexao = QStringLiteral("Servidor não conectado!");
    bancoDados = conexaoFechada(QLatin1String(QSqlDatabase::defaultConnection));
    if (abrir(bancoDados)) {
        mensagemConexao = QStringLiteral("Servidor Conectado!");
        return true;
    }
    mensagemApi = QStringLiteral("---");
    return false;
}

void fecharBanco(QSqlDatabase &db)
{
    db.close();
}

void fecharServidor()
{
    bancoDados.close();
}

void lerTipoCardapioSql(int idPizzaria, QSqlQueryModel *model, QSqlDatabase db)
{
    lerListaSql(QStringLiteral("select tipocardapio, id_tipocardapio from tipocardapio where "
                               "id_pizzaria=:id_pizzaria"),
                idPizzaria, model, db);
}

void lerTamanhoSql(int idPizzaria, QSqlQueryModel *model, QSqlDatabase db)
{
    lerListaSql(QStringLiteral("select nome, id_tamanho from tamanho where id_pizzaria=:id_pizzaria"),
                idPizzaria, model, db);
}

bool executarSql(QSqlQuery &query)
{
    if (espiaoSql())
        espiaoSql()(query);
    if (query.exec())
        return true;
    qDebug() << "banco:" << query.lastError().text();
    contarSeSemResposta(query.lastError());
    return false;
}

bool executarSql(QSqlQuery &query, const QString &texto,
                 std::initializer_list<std::pair<const char *, QVariant>> valores)
{
    // The connection that did not open was logged then; Qt's own warning for
    // every statement on it would only repeat it.
    if (!query.driver() || !query.driver()->isOpen()) {
        qDebug() << "banco: conexão fechada";
        return false;
    }
    if (!query.prepare(texto)) {
        qDebug() << "banco:" << query.lastError().text();
        contarSeSemResposta(query.lastError());
        return false;
    }
    for (const auto &valor : valores)
        query.bindValue(QLatin1String(valor.first), valor.second, QSql::In);
    return executarSql(query);
}

bool executarSqlLote(QSqlQuery &query)
{
    if (espiaoSql())
        espiaoSql()(query);
    if (query.execBatch())
        return true;
    qDebug() << "banco:" << query.lastError().text();
    contarSeSemResposta(query.lastError());
    return false;
}

quint64 semRespostaDoBanco()
{
    return contagemSemResposta;
}

void observarSql(std::function<void(const QSqlQuery &)> espiao)
{
    espiaoSql() = std::move(espiao);
}

bool iniciarTransacao(QSqlDatabase &db)
{
    if (db.transaction())
        return true;
    qDebug() << "banco: transação não iniciada:" << db.lastError().text();
    contarSeSemResposta(db.lastError());
    return false;
}

bool confirmarTransacao(QSqlDatabase &db)
{
    if (antesDeConfirmar())
        antesDeConfirmar()(db);
    if (db.commit())
        return true;
    qDebug() << "banco: transação não confirmada:" << db.lastError().text();
    contarSeSemResposta(db.lastError());
    db.rollback();
    return false;
}

void observarConfirmacao(std::function<void(QSqlDatabase &)> antes)
{
    antesDeConfirmar() = std::move(antes);
}
