// ctest: RESOURCE_LOCK broker
#include <QtTest>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>

#include <memory>

#include "agenteprograma.h"
#include "brokerespiao.h"
#include "fakerest.h"
#include "portacontada.h"
#include "processodesk.h"
#include "servidorbanco.h"
#include "tst_e2efixture.h"

// A store's worst moments, each program a real process (agenteprograma.h)
// whose pinned clock the test moves on at the program's own pace: the
// stand-in of the ordering service, the test RabbitMQ, and a MariaDB server
// of the test's own, which the test stops, freezes and starts again. A new
// order announced while the program's server does not answer is listed, and
// rings, as soon as it answers again, and until then the list on screen is
// the last one read; a program started while its server is down logs in as
// soon as it is back, asking it at most once every 5 s meanwhile.

namespace {

const int loja = 7;

// A server, as a program meets it: the stand-in for the REST programs, the
// database itself for the database edition.
enum class Queda { ServicoParado, BancoParado, BancoCongelado };

bool temPedido(const QJsonObject &estado, const VistaPrograma &p, int pedido)
{
    return ProcessoDesk::lista(estado, p.colunaStatus).contains(pedido);
}

} // namespace

class TstE2eQueda : public QObject
{
    Q_OBJECT

    ServidorBanco servidor{QStringLiteral("mariadb-queda")};
    std::unique_ptr<ServicoLocal> servico;
    // The Internet, which stays up whatever server goes: the stack points a
    // program's probe at the stand-in, whose return would read the list
    // again on its own.
    FakeRest internet;
    std::unique_ptr<BrokerEspiao> espiao;
    // The programs start at noon today, well inside the store's all-day shifts.
    const qint64 relogio = QDateTime(QDate::currentDate(), QTime(12, 0, 7)).toMSecsSinceEpoch();
    int pastas = 0;

    // The store as a test begins: open, no order new, shifts all day.
    bool prepararLoja()
    {
        const ServicoLocal::Turnos diaInteiro{{"00:00", "23:59"}};
        return servico->prepararLoja(loja, 1, diaInteiro, diaInteiro);
    }

    // A customer's order through the stand-in's command line, which also
    // announces it ("pedido_novo"), placed at the programs' start as their
    // pinned clocks read time. 0 when it failed.
    int novoPedido()
    {
        QString saida;
        const int pedido = servico->novoPedido(loja, &saida);
        QSqlQuery q(servico->banco());
        if (pedido <= 0
            || !q.exec(QString("update pedido set data=%1 where id_pedido=%2")
                           .arg(relogio / 1000)
                           .arg(pedido))) {
            qWarning("%s", qPrintable(saida));
            return 0;
        }
        return pedido;
    }

    // A program's working folder, its Internet probe on the test's page.
    QString prepararPasta(const QString &nome, QString *erro)
    {
        const QString pasta = QString("%1/%2-%3").arg(servico->pasta(), nome).arg(++pastas);
        if (!servico->prepararPasta(pasta, erro, {}, {}, nome))
            return QString();
        QSettings ini(pasta + "/desk.ini", QSettings::IniFormat);
        ini.setValue("internet/probeUrl", internet.baseUrl() + "/sonda");
        ini.sync();
        return pasta;
    }

    bool iniciar(ProcessoDesk &p, const QString &nome, QString *erro)
    {
        const QString pasta = prepararPasta(nome, erro);
        return !pasta.isEmpty()
               && p.iniciar(pasta, AgentePrograma::argumentos(nome, pasta, relogio), erro);
    }

    static QJsonObject rodar(ProcessoDesk &p, int ms)
    {
        return p.comando(QString("rodar %1").arg(ms));
    }

    bool derrubar(Queda queda)
    {
        switch (queda) {
        case Queda::ServicoParado:
            servico->parar();
            return true;
        case Queda::BancoParado:
            return servidor.parar();
        case Queda::BancoCongelado:
            return servidor.congelar();
        }
        return false;
    }

    bool levantar(Queda queda, QString *erro)
    {
        switch (queda) {
        case Queda::ServicoParado:
            return servico->iniciar(erro);
        case Queda::BancoParado:
            // The test's own connection went with the server.
            servico->banco().close();
            if (servidor.retomar())
                return true;
            *erro = servidor.erro();
            return false;
        case Queda::BancoCongelado:
            return servidor.descongelar();
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        internet.responder("GET", "/sonda", FakeRest::Reply::raw("<html>ok</html>"));
        QVERIFY2(servidor.iniciar(), qPrintable(servidor.erro()));
        // The stand-in, the programs' settings and the test's own look at the
        // database all go to that server.
        qputenv("DESK_DB_PORT", QByteArray::number(servidor.porta()));
        espiao = std::make_unique<BrokerEspiao>();
        QString erro;
        QVERIFY2(espiao->conectar(&erro), qPrintable(erro));
        servico = std::make_unique<ServicoLocal>(QStringLiteral("queda"));
        QVERIFY2(servico->preparar(&erro), qPrintable(erro));
        QVERIFY2(servico->iniciar(&erro), qPrintable(erro));
    }

    // Each test meets the servers up, with connections made afresh: one
    // stopped or frozen before has dropped those that were open.
    void init()
    {
        servidor.descongelar();
        servidor.retomar();
        servico->banco().close();
        QString erro;
        QVERIFY2(servico->reiniciar(&erro), qPrintable(erro));
        QVERIFY(prepararLoja());
    }

    void cleanupTestCase()
    {
        servidor.descongelar();
        espiao.reset();
        servico.reset();
    }

    // The server stops (or hangs) and a new order is announced: through the
    // outage the list on screen is the one read before it; within 10 s of
    // the server's return the order is listed and the alarm rings.
    void pedidoDuranteQueda_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("queda");
        QTest::newRow("desk, serviço parado") << "desk" << int(Queda::ServicoParado);
        QTest::newRow("r210324, serviço parado") << "r210324" << int(Queda::ServicoParado);
        QTest::newRow("db, banco parado") << "db" << int(Queda::BancoParado);
        QTest::newRow("db, banco congelado") << "db" << int(Queda::BancoCongelado);
    }

    void pedidoDuranteQueda()
    {
        QFETCH(QString, nome);
        QFETCH(int, queda);
        const VistaPrograma prog = vistaPrograma(nome);
        const Queda comoCai = Queda(queda);
        // An order handled before: the list on screen is not empty.
        const int anterior = novoPedido();
        QVERIFY(anterior > 0);
        QSqlQuery q(servico->banco());
        QVERIFY(q.exec(QString("update pedido set status=1 where id_pedido=%1").arg(anterior)));

        ProcessoDesk p;
        QString erro;
        QVERIFY2(iniciar(p, nome, &erro), qPrintable(erro));
        const int tique = AgentePrograma::intervaloSupervisor(nome);
        rodar(p, tique);
        QVERIFY(receptoresOuvindo(espiao.get(), {&p}, loja, QString("rodar %1").arg(tique)));
        const QJsonArray antes = rodar(p, tique).value("linhas").toArray();
        QCOMPARE(ProcessoDesk::lista(rodar(p, tique), prog.colunaStatus).value(anterior),
                 prog.aprovado);

        // The stand-in's command line places the order on the database and
        // announces it; the database edition reads its own database, so its
        // server goes only once the order is in, before the program hears of it.
        int pedido = 0;
        if (comoCai == Queda::ServicoParado)
            QVERIFY(derrubar(comoCai));
        pedido = novoPedido();
        QVERIFY(pedido > 0);
        QVERIFY2(p.esperarRecebido(QString("pedido_novo:%1").arg(loja), 10000), qPrintable(p.log()));
        if (comoCai != Queda::ServicoParado)
            QVERIFY(derrubar(comoCai));

        for (int ms = 0; ms < 15000; ms += tique) {
            const QJsonObject e = rodar(p, tique);
            QCOMPARE(e.value("linhas").toArray(), antes);
        }

        QVERIFY2(levantar(comoCai, &erro), qPrintable(erro));
        int depoisMs = 0;
        QJsonObject e;
        do {
            e = rodar(p, 1000);
            depoisMs += 1000;
        } while (depoisMs < 10000 && !(temPedido(e, prog, pedido) && e.value("alarme").toBool()));
        QVERIFY2(temPedido(e, prog, pedido), qPrintable(p.log()));
        QCOMPARE(ProcessoDesk::lista(e, prog.colunaStatus).value(pedido), prog.novo);
        QVERIFY(e.value("alarme").toBool());
        p.parar();
    }

    // A program started while its server is down: it asks it at most once
    // every 5 s, and within 10 s of its return it is logged in, shows the
    // store's status, mode and order list, and lists an order announced
    // after that.
    void inicioDuranteQueda_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("queda");
        QTest::newRow("r210324, serviço parado") << "r210324" << int(Queda::ServicoParado);
        QTest::newRow("db, banco parado") << "db" << int(Queda::BancoParado);
    }

    void inicioDuranteQueda()
    {
        QFETCH(QString, nome);
        QFETCH(int, queda);
        const VistaPrograma prog = vistaPrograma(nome);
        const Queda comoCai = Queda(queda);
        const int anterior = novoPedido();
        QVERIFY(anterior > 0);
        QString erro;
        // The database edition's folder is written while its database answers.
        const QString pasta = prepararPasta(nome, &erro);
        QVERIFY2(!pasta.isEmpty(), qPrintable(erro));

        QVERIFY(derrubar(comoCai));
        // The REST program's log-in tells each try in its log; the database
        // edition's tries (its connections and its probe) meet a port that
        // counts them.
        std::unique_ptr<PortaContada> porta;
        if (comoCai == Queda::BancoParado) {
            porta = std::make_unique<PortaContada>(servidor.porta());
            QVERIFY2(porta->escutando(), qPrintable(porta->erro()));
        }
        const auto tentativas = [&](const ProcessoDesk &p) {
            if (porta)
                return porta->tentativas();
            static const QRegularExpression login("(saiu > error|timeout) \"/api/merchants/getid/");
            return int(p.logInteiro().count(login));
        };

        ProcessoDesk p;
        QVERIFY2(p.iniciar(pasta, AgentePrograma::argumentos(nome, pasta, relogio), &erro),
                 qPrintable(erro));
        QVERIFY(tentativas(p) >= 1);
        for (int segundo = 1; segundo <= 20; ++segundo) {
            const QJsonObject e = rodar(p, 1000);
            QCOMPARE(e.value("loja").toInt(), 0);
            // The start's, then one at most every 5 s.
            QVERIFY2(tentativas(p) <= 1 + segundo / 5,
                     qPrintable(QString("%1 tentativas em %2 s").arg(tentativas(p)).arg(segundo)));
        }

        if (porta)
            porta->fechar();
        QVERIFY2(levantar(comoCai, &erro), qPrintable(erro));
        int depoisMs = 0;
        QJsonObject e;
        const auto pronto = [&](const QJsonObject &estado) {
            return estado.value("loja").toInt() == loja && temPedido(estado, prog, anterior)
                   && estado.value("botaoStatus").toString() == prog.aberta;
        };
        do {
            e = rodar(p, 1000);
            depoisMs += 1000;
        } while (depoisMs < 10000 && !pronto(e));
        QVERIFY2(pronto(e), qPrintable(QJsonDocument(e).toJson() + p.log()));
        // The day's shifts were read: automatic mode, the store open by them.
        QVERIFY(e.value("automatico").toBool());
        QCOMPARE(e.value("status").toInt(), 1);

        const int tique = AgentePrograma::intervaloSupervisor(nome);
        QVERIFY(receptoresOuvindo(espiao.get(), {&p}, loja, QString("rodar %1").arg(tique)));
        const int novo = novoPedido();
        QVERIFY(novo > 0);
        QVERIFY2(p.esperarRecebido(QString("pedido_novo:%1").arg(loja), 10000), qPrintable(p.log()));
        e = rodar(p, tique);
        QCOMPARE(ProcessoDesk::lista(e, prog.colunaStatus).value(novo), prog.novo);
        p.parar();
    }
};

int main(int argc, char *argv[])
{
    if (AgentePrograma::pedido(argc, argv))
        return AgentePrograma::rodar(argc, argv);
    QApplication app(argc, argv);
    TstE2eQueda tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_e2e_queda.moc"
