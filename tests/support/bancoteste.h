#pragma once

#include <QList>
#include <QMap>
#include <QStringList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

// A database of its own for one test program on the test MariaDB
// (TestEnv::db*), so tests running side by side never share rows.
//
//   BancoTeste banco(QStringLiteral("banco_menu"));
//   QVERIFY2(banco.criar(), qPrintable(banco.erro()));   // in initTestCase
//   QVERIFY(banco.executar("INSERT INTO menu ..."));
//   ... conectarBanco / conectarServidor now reach it ...
//   the destructor drops the database.
//
// The database is named "<base>_<pid>": the same program built in two build
// folders may run at once. criar() also drops databases of that base whose
// process is gone (a crashed run).
class BancoTeste
{
public:
    explicit BancoTeste(const QString &base);
    ~BancoTeste();

    BancoTeste(const BancoTeste &) = delete;
    BancoTeste &operator=(const BancoTeste &) = delete;

    // Creates the empty database, loads sql/schema.sql into it and points the
    // connection globals (servidorHost, portaBanco, nomeBanco, usuarioBanco,
    // senhaBanco) at it. False, with erro(), when the server is not there or
    // a statement fails.
    bool criar();

    // Runs a file of statements that each end with ";" at the end of a line
    // (the layout of sql/schema.sql and sql/demo.sql); a relative path is
    // taken from the source tree.
    bool carregar(const QString &arquivo);

    // One statement on the test database; false with erro() when it fails.
    bool executar(const QString &sql);

    // Column 0 of the first row of a select (invalid when there is none).
    QVariant valor(const QString &sql);

    // Points the connection globals at this database again (tests that
    // change them to reach a wrong server call it to put them back).
    void apontarGlobais() const;

    QString nome() const { return nomeBanco_; }
    QString erro() const { return erro_; }
    // The fixture's own connection to the test database.
    QSqlDatabase db() const;

private:
    bool executarEm(QSqlDatabase &db, const QString &sql);

    QString base_;
    QString nomeBanco_;
    QString conexao_;
    QString erro_;
};

// Records every statement that goes through executarSql/executarSqlLote
// (bancodados.h) while it lives: the text given to prepare and the bound
// values by placeholder name (a list per name for a batch).
class EspiaoSql
{
public:
    struct Comando {
        QString texto;
        QMap<QString, QVariant> valores;
    };

    EspiaoSql();
    ~EspiaoSql();

    EspiaoSql(const EspiaoSql &) = delete;
    EspiaoSql &operator=(const EspiaoSql &) = delete;

    QList<Comando> comandos;

    // The texts, in the order they ran.
    QStringList textos() const;
    // The statements whose text starts with `inicio`.
    QList<Comando> comecandoCom(const QString &inicio) const;
};

// Has the test server refuse statements, and take them again: `recusar` and
// `aceitar` are run with BancoTeste::executar around the statement under test.
struct Recusa {
    QString recusar;
    QString aceitar;

    // The table is moved out of the way: a statement naming it does not even
    // prepare.
    static Recusa semTabela(const QString &tabela);
    // A trigger refuses each row of a write; `momento` as "BEFORE UPDATE ON
    // status". Only one at a time: it is called "recusa".
    static Recusa gatilho(const QString &momento);
    // The same for the rows that meet `condicao` ("NEW.status = 0"); the
    // others are written.
    static Recusa gatilhoSe(const QString &momento, const QString &condicao);
};
Q_DECLARE_METATYPE(Recusa)

// The rows of a model as text, cells joined by "," and rows by ";", to see
// that a model kept its rows. The rows are sorted: the server gives rows of
// a select without "order by" in no fixed order.
QString textoDoModelo(const QAbstractItemModel &model);
