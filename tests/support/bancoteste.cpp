#include "bancoteste.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "common/bancodados.h"
#include "common/globals.h"
#include "testenv.h"

namespace {

bool processoVivo(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

} // namespace

BancoTeste::BancoTeste(const QString &base)
    : base_(base)
    , nomeBanco_(QStringLiteral("%1_%2").arg(base).arg(QCoreApplication::applicationPid()))
    , conexao_(QStringLiteral("bancoteste_") + nomeBanco_)
{
}

BancoTeste::~BancoTeste()
{
    {
        QSqlDatabase db = QSqlDatabase::database(conexao_, false);
        if (db.isOpen())
            executarEm(db, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(nomeBanco_));
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao_);
}

bool BancoTeste::criar()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), conexao_);
    db.setHostName(TestEnv::dbHost());
    db.setPort(TestEnv::dbPort());
    db.setUserName(TestEnv::dbUser());
    db.setPassword(TestEnv::dbPassword());
    if (!db.open()) {
        erro_ = QStringLiteral("servidor de teste MariaDB em %1:%2 indisponível (bash "
                               "scripts/services.sh start mariadb): %3")
                        .arg(TestEnv::dbHost())
                        .arg(TestEnv::dbPort())
                        .arg(db.lastError().text());
        return false;
    }

    QStringList orfaos;
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SHOW DATABASES LIKE '%1\\_%'").arg(base_));
        while (q.next()) {
            const QString nome = q.value(0).toString();
            bool ok = false;
            const qint64 pid = nome.mid(base_.size() + 1).toLongLong(&ok);
            if (ok && !processoVivo(pid))
                orfaos << nome;
        }
    }
    for (const QString &nome : orfaos)
        executarEm(db, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(nome));

    if (!executarEm(db, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(nomeBanco_))
        || !executarEm(db, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4")
                                   .arg(nomeBanco_)))
        return false;
    db.close();
    db.setDatabaseName(nomeBanco_);
    if (!db.open()) {
        erro_ = db.lastError().text();
        return false;
    }
    apontarGlobais();
    return carregar(QStringLiteral("sql/schema.sql"));
}

bool BancoTeste::carregar(const QString &arquivo)
{
    const QString caminho = QDir::isAbsolutePath(arquivo)
            ? arquivo
            : QDir(TestEnv::sourceDir()).filePath(arquivo);
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        erro_ = caminho + QStringLiteral(": ") + f.errorString();
        return false;
    }
    QSqlDatabase banco = db();
    QTextStream in(&f);
    in.setCodec("UTF-8");
    QString comando;
    bool temCodigo = false;
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        const QString limpa = linha.trimmed();
        if (!limpa.isEmpty() && !limpa.startsWith(QLatin1String("--")))
            temCodigo = true;
        comando += linha + QLatin1Char('\n');
        if (!limpa.endsWith(QLatin1Char(';')))
            continue;
        if (temCodigo && !executarEm(banco, comando.trimmed().chopped(1))) {
            erro_ = caminho + QStringLiteral(": ") + erro_;
            return false;
        }
        comando.clear();
        temCodigo = false;
    }
    return true;
}

bool BancoTeste::executar(const QString &sql)
{
    QSqlDatabase banco = db();
    return executarEm(banco, sql);
}

QVariant BancoTeste::valor(const QString &sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql)) {
        erro_ = q.lastError().text();
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

void BancoTeste::apontarGlobais() const
{
    servidorHost = TestEnv::dbHost();
    portaBanco = QString::number(TestEnv::dbPort());
    nomeBanco = nomeBanco_;
    usuarioBanco = TestEnv::dbUser();
    senhaBanco = TestEnv::dbPassword();
}

QSqlDatabase BancoTeste::db() const
{
    return QSqlDatabase::database(conexao_, false);
}

bool BancoTeste::executarEm(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    erro_ = q.lastError().text() + QStringLiteral(" em: ") + sql.left(200);
    return false;
}

EspiaoSql::EspiaoSql()
{
    observarSql([this](const QSqlQuery &q) { comandos << Comando{q.lastQuery(), q.boundValues()}; });
}

EspiaoSql::~EspiaoSql()
{
    observarSql({});
}

QStringList EspiaoSql::textos() const
{
    QStringList r;
    for (const Comando &c : comandos)
        r << c.texto;
    return r;
}

QList<EspiaoSql::Comando> EspiaoSql::comecandoCom(const QString &inicio) const
{
    QList<Comando> r;
    for (const Comando &c : comandos)
        if (c.texto.startsWith(inicio))
            r << c;
    return r;
}

Recusa Recusa::semTabela(const QString &tabela)
{
    const QString fora = tabela + QStringLiteral("_fora");
    return {QStringLiteral("RENAME TABLE %1 TO %2").arg(tabela, fora),
            QStringLiteral("RENAME TABLE %1 TO %2").arg(fora, tabela)};
}

Recusa Recusa::gatilho(const QString &momento)
{
    return {QStringLiteral("CREATE TRIGGER recusa %1 FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                           "MESSAGE_TEXT = 'recusado'")
                    .arg(momento),
            QStringLiteral("DROP TRIGGER recusa")};
}

Recusa Recusa::gatilhoSe(const QString &momento, const QString &condicao)
{
    return {QStringLiteral("CREATE TRIGGER recusa %1 FOR EACH ROW IF %2 THEN SIGNAL SQLSTATE "
                           "'45000' SET MESSAGE_TEXT = 'recusado'; END IF")
                .arg(momento, condicao),
            QStringLiteral("DROP TRIGGER recusa")};
}

QString textoDoModelo(const QAbstractItemModel &model)
{
    QStringList linhas;
    for (int i = 0; i < model.rowCount(); ++i) {
        QStringList celulas;
        for (int c = 0; c < model.columnCount(); ++c)
            celulas << model.index(i, c).data().toString();
        linhas << celulas.join(QLatin1Char(','));
    }
    linhas.sort();
    return linhas.join(QLatin1Char(';'));
}
