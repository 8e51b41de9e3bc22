// ctest: RESOURCE_LOCK broker
#include <QtTest>

#include <QApplication>
#include <QJsonObject>
#include <QSqlQuery>

#include <memory>

#include "agenteprograma.h"
#include "brokerespiao.h"
#include "common/configarquivo.h"
#include "common/deskini.h"
#include "processodesk.h"
#include "tst_e2efixture.h"

// The two other programs of the tree on the local stack, as
// scripts/run-desk.sh opens them: the stand-in of the ordering service on the
// real MariaDB and the test RabbitMQ, each program's working folder written
// by the stand-in's --gravar-config, and desk-db and desk-r210324, each the
// real main window in a process of its own (agenteprograma.h), driven one
// tick at a time over its stdin as the desk's end-to-end test drives the
// desk. Store 7, the demo store, whose texts on the shared broker only tests
// that hold its lock publish.

namespace {

// A program as the test sees it: the database edition lists the status
// code, the release 210324 the service's text.
struct Programa {
    const char *nome;
    int colunaStatus;
    const char *novo;
    const char *aprovado;
};
const Programa programas[] = {
    {"db", 4, "0", "1"},
    {"r210324", 5, "PEDIDO NOVO", "APROVADO"},
};

} // namespace

class TstE2eProgramas : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServicoLocal> servico;
    std::unique_ptr<BrokerEspiao> espiao;
    ProcessoDesk processos[2];

private slots:
    void initTestCase()
    {
        espiao = std::make_unique<BrokerEspiao>();
        QString erro;
        QVERIFY2(espiao->conectar(&erro), qPrintable(erro));

        servico = std::make_unique<ServicoLocal>(QStringLiteral("programas"));
        QVERIFY2(servico->preparar(&erro), qPrintable(erro));
        // Start without a new order, so the alarm is the new order's own.
        QSqlQuery q(servico->banco());
        QVERIFY(q.exec("update pedido set status=1 where status=0"));
        QVERIFY2(servico->iniciar(&erro), qPrintable(erro));

        const qint64 relogio = QDateTime::currentMSecsSinceEpoch();
        for (int i = 0; i < 2; ++i) {
            const Programa &p = programas[i];
            const QString pasta = servico->pasta() + '/' + p.nome;
            QVERIFY2(servico->prepararPasta(pasta, &erro, {}, {}, p.nome), qPrintable(erro));
            QVERIFY2(processos[i].iniciar(pasta, AgentePrograma::argumentos(p.nome, pasta, relogio), &erro),
                     qPrintable(erro));

            // Logged in by its constructor, the demo orders listed, none new.
            const QJsonObject e = processos[i].estado();
            QVERIFY2(e.value("loja").toInt() == 7, qPrintable(processos[i].log()));
            const QMap<int, QString> lista = ProcessoDesk::lista(e, p.colunaStatus);
            QCOMPARE(lista.value(1004), QString(p.aprovado));
            QCOMPARE(e.value("alarme").toBool(), false);
        }
        QVERIFY(receptoresOuvindo(espiao.get(), {&processos[0], &processos[1]}, 7, "task"));
    }

    void cleanupTestCase()
    {
        for (ProcessoDesk &p : processos)
            p.parar();
        espiao.reset();
        servico.reset();
    }

    // --gravar-config writes each program's own layout of config.conf: the
    // REST programs go to the stand-in through "localhost", the database
    // edition to the stack's database; secrets enciphered with the key of
    // the desk.ini beside it.
    void configDoPrograma_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("host");

        QTest::newRow("desk") << "desk" << int(LayoutConfig::Desk) << "localhost";
        QTest::newRow("desk-db") << "db" << int(LayoutConfig::Banco) << TestEnv::dbHost();
        QTest::newRow("desk-r210324") << "r210324" << int(LayoutConfig::R210324) << "localhost";
        QTest::newRow("desconhecido") << "caixa" << -1 << "";
    }

    void configDoPrograma()
    {
        QFETCH(QString, programa);
        QFETCH(int, layout);
        QFETCH(QString, host);

        const QString pasta = servico->pasta() + "/config-" + programa;
        QString erro;
        const bool gravou = servico->gravarConfigDesk(pasta, &erro, {}, {}, programa);
        if (layout < 0) {
            QVERIFY(!gravou);
            QVERIFY2(erro.contains(QStringLiteral("programa desconhecido: caixa")), qPrintable(erro));
            QVERIFY(!QFile::exists(pasta + "/config.conf"));
            return;
        }
        QVERIFY2(gravou, qPrintable(erro));

        const QVector<LinhaConfig> &linhas = linhasConfig(LayoutConfig(layout));
        QFile arquivo(pasta + "/config.conf");
        QVERIFY(arquivo.open(QIODevice::ReadOnly | QIODevice::Text));
        const QList<QByteArray> cru = arquivo.readAll().split('\n');
        QCOMPARE(cru.size(), linhas.size() + 1);   // every line ends in "\n"
        QVERIFY(!cru.contains("pizza123"));

        ValoresConfig esperado{
            {CampoConfig::Usuario, "bellanapoli"},
            {CampoConfig::Senha, "pizza123"},
            {CampoConfig::Host, host},
            {CampoConfig::NomeBanco, servico->nomeBanco},
            {CampoConfig::PortaBanco, QString::number(TestEnv::dbPort())},
            {CampoConfig::UsuarioBanco, TestEnv::dbUser()},
            {CampoConfig::SenhaBanco, TestEnv::dbPassword()},
            {CampoConfig::UsuarioBroker, TestEnv::amqpUser()},
            {CampoConfig::SenhaBroker, TestEnv::amqpPassword()},
            {CampoConfig::VirtualHost, TestEnv::amqpVhost()},
            {CampoConfig::PortaBroker, QString::number(TestEnv::amqpPort())},
            {CampoConfig::Impressoras, "Recibo1:"},
            {CampoConfig::ChaveApi, servico->chaveApi},
            {CampoConfig::TamanhoFonte, "13"},
            {CampoConfig::ModoRelatorio, "modorel:TOPO"},
            {CampoConfig::Margem, "1"},
        };
        const QString anterior = QDir::currentPath();
        QDir::setCurrent(pasta);
        DeskIni::usarArquivo(pasta + "/desk.ini");
        ValoresConfig lidos;
        const bool leu = lerArquivoConfig(LayoutConfig(layout), lidos);
        DeskIni::usarArquivo("desk.ini");
        QDir::setCurrent(anterior);
        QVERIFY(leu);
        for (int i = 0; i < linhas.size(); ++i)
            QVERIFY2(lidos.value(linhas.at(i).campo) == esperado.value(linhas.at(i).campo),
                     qPrintable(QStringLiteral("linha %1: %2").arg(i + 1).arg(lidos.value(linhas.at(i).campo))));
    }

    // A customer's order, placed as scripts/stack-novo-pedido.sh places it:
    // "pedido_novo:7" reaches both programs, and their next tick lists the
    // order as new with the alarm on.
    void novoPedidoChegaAosProgramas()
    {
        QString saida;
        const int pedido = servico->novoPedido(7, &saida);
        QVERIFY2(pedido > 1004, qPrintable(saida));
        QVERIFY(espiao->esperarTexto("pedido_novo:7"));
        // The release 210324 lists orders up to now: its clock moves past the
        // new order's time.
        const qint64 agoraMs = QDateTime::currentMSecsSinceEpoch();

        for (int i = 0; i < 2; ++i) {
            const Programa &p = programas[i];
            ProcessoDesk &processo = processos[i];
            QVERIFY2(processo.esperarRecebido("pedido_novo:7", 10000), qPrintable(processo.log()));
            QJsonObject e = processo.comando(QStringLiteral("relogio %1").arg(agoraMs));
            QCOMPARE(e.value("alarme").toBool(), false);
            QVERIFY(!ProcessoDesk::lista(e, p.colunaStatus).contains(pedido));

            e = processo.comando("task");
            QVERIFY2(ProcessoDesk::lista(e, p.colunaStatus).value(pedido) == p.novo, p.nome);
            QVERIFY2(e.value("alarme").toBool(), p.nome);
            QVERIFY(!ProcessoDesk::recebeu(e, "pedido_novo:7"));
        }
    }
};

int main(int argc, char *argv[])
{
    if (AgentePrograma::pedido(argc, argv))
        return AgentePrograma::rodar(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstE2eProgramas tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_e2e_programas.moc"
