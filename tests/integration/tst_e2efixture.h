#pragma once

// The local stand-in of the ordering service (desk-servico) for the
// end-to-end tests: a database of its own on the test MariaDB, loaded with
// the schema and the demo data, and the program started on a free port.

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "common/deskini.h"
#include "common/globals.h"
#include "testenv.h"

// What each program (desk, db, r210324) shows: the status button's
// captions, and the order list's status column (the database edition lists
// the status code).
struct VistaPrograma {
    QString nome;
    QString aberta;
    QString fechada;
    int colunaStatus;
    QString novo;
    QString aprovado;
};

inline VistaPrograma vistaPrograma(const QString &nome)
{
    if (nome == QLatin1String("db"))
        return {nome, "Status: ABERTO", "Status: FECHADO", 4, "0", "1"};
    return {nome, "ABERTO", "FECHADO", 5, "PEDIDO NOVO", "APROVADO"};
}

class ServicoLocal
{
public:
    // `nome` tells test programs apart: each gets a database of its own.
    explicit ServicoLocal(const QString &nome, int portaBroker = TestEnv::amqpPort())
        : m_portaBroker(portaBroker)
    {
        nomeBanco = QStringLiteral("desk_%1_%2").arg(nome).arg(QCoreApplication::applicationPid());
        chaveApi = QStringLiteral("chave-%1").arg(QCoreApplication::applicationPid());
        m_conexao = QStringLiteral("verificacao-%1").arg(nome);
        QTcpServer livre;
        livre.listen(QHostAddress::LocalHost, 0);
        m_porta = livre.serverPort();
    }

    ~ServicoLocal()
    {
        parar();
        if (QSqlDatabase::contains(m_conexao)) {
            {
                QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
                if (db.isOpen()) {
                    QSqlQuery q(db);
                    q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(nomeBanco));
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(m_conexao);
        }
    }

    static QString programa() { return TestEnv::binaryDir() + QStringLiteral("/desk-servico"); }
    QString pasta() const { return m_dir.path(); }
    QString ini() const { return m_dir.filePath(QStringLiteral("servico.ini")); }
    int porta() const { return m_porta; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_porta); }

    // Writes the ini and loads a fresh database (schema and demo data).
    bool preparar(QString *erro, int atrasoAvisoMs = 200)
    {
        if (!escreverIni(ini(), senha, atrasoAvisoMs)) {
            *erro = QStringLiteral("servico.ini não gravado");
            return false;
        }
        return rodar({QStringLiteral("--preparar-banco")}, erro);
    }

    // Stops the stand-in, loads fresh demo data and starts it again.
    bool reiniciarComDemo(QString *erro)
    {
        parar();
        return preparar(erro) && iniciar(erro);
    }

    // Stops the stand-in, writes the ini again and starts it on the same data.
    bool reiniciar(QString *erro)
    {
        parar();
        if (!escreverIni(ini(), senha, 200)) {
            *erro = QStringLiteral("servico.ini não gravado");
            return false;
        }
        return iniciar(erro);
    }

    // Points this process's REST client at the stand-in as the local stack
    // points a program's: the desk.ini --gravar-config writes (its
    // development base is the stand-in), the host "localhost" and the key.
    bool apontarClienteRest(QString *erro)
    {
        const QString pastaDesk = m_dir.filePath(QStringLiteral("desk"));
        if (!gravarConfigDesk(pastaDesk, erro))
            return false;
        DeskIni::usarArquivo(pastaDesk + QStringLiteral("/desk.ini"));
        servidorHost = QStringLiteral("localhost");
        ::chaveApi = chaveApi;
        return true;
    }

    bool iniciar(QString *erro)
    {
        m_processo.setProgram(programa());
        m_processo.setArguments({QStringLiteral("--config"), ini()});
        m_processo.setStandardOutputFile(log());
        m_processo.setStandardErrorFile(log(), QIODevice::Append);
        m_processo.start();
        if (!m_processo.waitForStarted(5000)) {
            *erro = m_processo.errorString();
            return false;
        }
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            if (textoLog().contains(QLatin1String("desk-servico: pronto")))
                return true;
            if (m_processo.state() != QProcess::Running)
                break;
            QTest::qWait(20);
        }
        *erro = QStringLiteral("desk-servico não ficou pronto: %1").arg(textoLog());
        return false;
    }

    void parar()
    {
        if (m_processo.state() == QProcess::NotRunning)
            return;
        m_processo.terminate();
        if (!m_processo.waitForFinished(5000)) {
            m_processo.kill();
            m_processo.waitForFinished(2000);
        }
    }

    QString log() const { return m_dir.filePath(QStringLiteral("servico.log")); }
    QString textoLog() const
    {
        QFile f(log());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Runs desk-servico once with this ini and the given arguments.
    bool rodar(const QStringList &args, QString *saida, int *codigo = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programa(), QStringList{QStringLiteral("--config"), ini()} + args);
        // Not waitForFinished: the test's own event loop keeps serving its
        // objects (the broker spy, desks) meanwhile.
        QElapsedTimer t;
        t.start();
        while (p.state() != QProcess::NotRunning && t.elapsed() < 60000)
            QTest::qWait(10);
        *saida = QString::fromUtf8(p.readAll());
        if (codigo)
            *codigo = p.exitCode();
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // A customer's order through the command line; its number, 0 on failure.
    int novoPedido(int loja, QString *saida)
    {
        if (!rodar({QStringLiteral("--novo-pedido"), QString::number(loja)}, saida))
            return 0;
        const QString marca = QStringLiteral("pedido ");
        const int i = saida->indexOf(marca);
        return i < 0 ? 0 : saida->mid(i + marca.size()).section(QLatin1Char(' '), 0, 0).toInt();
    }

    // A program's working folder with desk.ini and config.conf as the local
    // stack writes them; `senhaDesk` or `chaveDesk` gives this desk a REST
    // password or API key the stand-in does not accept; `programaDesk` (desk, db
    // or r210324) picks the layout of config.conf.
    bool gravarConfigDesk(const QString &pastaDesk, QString *erro, const QString &senhaDesk = QString(),
                          const QString &chaveDesk = QString(), const QString &programaDesk = QString())
    {
        QString iniDesk = ini();
        if (!senhaDesk.isEmpty()) {
            iniDesk = m_dir.filePath(QStringLiteral("servico-outra-senha.ini"));
            if (!escreverIni(iniDesk, senhaDesk, 200))
                return false;
        }
        QStringList args{QStringLiteral("--config"), iniDesk,
                         QStringLiteral("--gravar-config"), pastaDesk,
                         QStringLiteral("--desk-ini"), TestEnv::sourceDir() + QStringLiteral("/desk.ini"),
                         QStringLiteral("--usuario"), QStringLiteral("bellanapoli"),
                         QStringLiteral("--senha"), QStringLiteral("pizza123"),
                         QStringLiteral("--impressoras"), QStringLiteral("Recibo1:")};
        if (!chaveDesk.isEmpty())
            args << QStringLiteral("--chave-api") << chaveDesk;
        if (!programaDesk.isEmpty())
            args << QStringLiteral("--programa") << programaDesk;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programa(), args);
        const bool ok = p.waitForFinished(30000) && p.exitCode() == 0;
        if (!ok)
            *erro = QString::fromUtf8(p.readAll());
        return ok;
    }

    // A program's working folder as scripts/stack-start.sh prepares it:
    // gravarConfigDesk's two files, with images/ and sound/ beside them.
    bool prepararPasta(const QString &pasta, QString *erro, const QString &senhaDesk = QString(),
                       const QString &chaveDesk = QString(), const QString &programaDesk = QString())
    {
        if (!gravarConfigDesk(pasta, erro, senhaDesk, chaveDesk, programaDesk))
            return false;
        for (const char *assets : {"images", "sound"}) {
            const QDir de(TestEnv::sourceDir() + '/' + assets);
            const QString para = pasta + '/' + assets;
            QDir().mkpath(para);
            for (const QString &f : de.entryList(QDir::Files)) {
                if (!QFile::copy(de.filePath(f), para + '/' + f)) {
                    *erro = QStringLiteral("%1 não copiado para %2").arg(de.filePath(f), para);
                    return false;
                }
            }
        }
        return true;
    }

    struct Resposta {
        int status = 0;
        QByteArray cabecalhos;
        QByteArray corpo;
    };

    // One request on a plain socket, so the test sees exactly what the
    // stand-in answers (no client-side authentication dance).
    Resposta pedir(const QByteArray &metodo, const QByteArray &caminho,
                   const QList<QPair<QByteArray, QByteArray>> &cabecalhos, const QByteArray &corpo = {})
    {
        Resposta r;
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(m_porta));
        if (!s.waitForConnected(3000))
            return r;
        QByteArray req = metodo + ' ' + caminho + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        for (const auto &c : cabecalhos)
            req += c.first + ": " + c.second + "\r\n";
        req += "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
        s.write(req);
        QByteArray tudo;
        while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(3000))
            tudo += s.readAll();
        tudo += s.readAll();
        const int fim = tudo.indexOf("\r\n\r\n");
        r.cabecalhos = tudo.left(fim);
        r.corpo = tudo.mid(fim + 4);
        r.status = tudo.mid(9, 3).toInt();
        return r;
    }

    QList<QPair<QByteArray, QByteArray>> credenciais() const
    {
        return {{"Authorization", "Basic " + (usuario + ':' + senha).toUtf8().toBase64()},
                {"X-API-KEY", chaveApi.toUtf8()}};
    }

    qint64 pid() const { return m_processo.processId(); }

    // The test's own look at the database.
    QSqlDatabase banco()
    {
        if (!QSqlDatabase::contains(m_conexao)) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_conexao);
            db.setHostName(TestEnv::dbHost());
            db.setPort(TestEnv::dbPort());
            db.setUserName(TestEnv::dbUser());
            db.setPassword(TestEnv::dbPassword());
        }
        QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
        if (!db.isOpen()) {
            db.setDatabaseName(nomeBanco);
            db.open();
        }
        return db;
    }

    // The first column of the first row of a query (invalid when none).
    QVariant valor(const QString &sql)
    {
        QSqlQuery q(banco());
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }

    // The store as a test begins: its status row open or closed with no
    // open or close ever written, no order new, and its shifts ("hh:mm"
    // pairs): `turnos` on every day but today, `turnosHoje` today.
    using Turnos = QList<QPair<QString, QString>>;
    bool prepararLoja(int loja, int status, const Turnos &turnos, const Turnos &turnosHoje)
    {
        QSqlQuery q(banco());
        if (!q.exec(QStringLiteral("update status set status=%1, ts_open=0, ts_close=0 where "
                                   "id_pizzaria=%2")
                        .arg(status)
                        .arg(loja))
            || !q.exec(QStringLiteral("update pedido set status=1 where status=0"))
            || !q.exec(QStringLiteral("delete from funcionamento where id_pizzaria=%1").arg(loja)))
            return false;
        const int hoje = QDate::currentDate().dayOfWeek() % 7; // the table counts Sunday as 0
        for (int dia = 0; dia < 7; ++dia) {
            for (const auto &turno : dia == hoje ? turnosHoje : turnos) {
                if (!q.exec(QStringLiteral("insert into funcionamento (id_pizzaria, dia_semana, "
                                           "hora_inicio, hora_final) values (%1, %2, '%3', '%4')")
                                .arg(loja)
                                .arg(dia)
                                .arg(turno.first, turno.second)))
                    return false;
            }
        }
        return true;
    }

    // Every change of a store's status in its row, whoever writes it, is
    // kept in a table of the test's own (a trigger): a change undone within
    // a moment still counts.
    bool registrarMudancas(int loja)
    {
        QSqlQuery q(banco());
        return q.exec(QStringLiteral("create table if not exists mudancas_status (n int "
                                     "auto_increment primary key, de int, para int)"))
               && q.exec(QStringLiteral("drop trigger if exists mudanca_status"))
               && q.exec(QStringLiteral("create trigger mudanca_status after update on status for "
                                        "each row insert into mudancas_status (de, para) select "
                                        "OLD.status, NEW.status from dual where NEW.status <> "
                                        "OLD.status and NEW.id_pizzaria = %1")
                             .arg(loja));
    }
    int mudancas() { return valor(QStringLiteral("select count(*) from mudancas_status")).toInt(); }

    static QString md5(const QString &texto)
    {
        return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex());
    }

    QString nomeBanco;
    QString chaveApi;
    QString usuario = QStringLiteral("admin");
    QString senha = QStringLiteral("Senha-De-Teste-42");
    int prazoHttp = 0;   // s a connection has for each request; 0: the stand-in's own
    // The [acesso] lines of the user and the password as they are written in
    // servico.ini, in place of usuario and senha.
    QByteArray acessoEscrito;

private:
    bool escreverIni(const QString &arquivo, const QString &senhaRest, int atrasoAvisoMs)
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
            return false;
        QTextStream s(&f);
        s.setCodec("UTF-8");
        s << "[http]\nendereco=127.0.0.1\nporta=" << m_porta << "\nbase=/prj\n";
        if (prazoHttp > 0)
            s << "prazo=" << prazoHttp << "\n";
        s << "[acesso]\n";
        if (acessoEscrito.isEmpty())
            s << "usuario=" << usuario << "\nsenha=" << senhaRest << "\n";
        else
            s << QString::fromUtf8(acessoEscrito);
        s << "chaveApi=" << chaveApi << "\n"
          << "[banco]\nhost=" << TestEnv::dbHost() << "\nporta=" << TestEnv::dbPort()
          << "\nnome=" << nomeBanco << "\nusuario=" << TestEnv::dbUser()
          << "\nsenha=" << TestEnv::dbPassword() << "\n"
          << "[broker]\nhost=" << TestEnv::amqpHost() << "\nporta=" << m_portaBroker
          << "\nvhost=" << TestEnv::amqpVhost() << "\nusuario=" << TestEnv::amqpUser()
          << "\nsenha=" << TestEnv::amqpPassword() << "\n"
          << "[web]\natrasoAviso=" << atrasoAvisoMs << "\n";
        return true;
    }

    QTemporaryDir m_dir;
    QProcess m_processo;
    QString m_conexao;
    int m_porta = 0;
    int m_portaBroker;
};
