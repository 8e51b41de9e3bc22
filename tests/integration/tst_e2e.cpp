// ctest: RESOURCE_LOCK cups
#include <QtTest>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include "balcao/brokerlogs.h"
#include "brokerespiao.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "desk/mainwindow.h"
#include "desk/pedido.h"
#include "deskfixture.h"
#include "pedidosonda.h"
#include "processodesk.h"
#include "tst_e2efixture.h"

// The desk's main job end to end: the stand-in of the ordering service on
// the real MariaDB, a RabbitMQ node of this test's own (it is stopped and
// started again), the print server, and two desks of store 7, each the real
// MainWindow in a process of its own (this same program started with
// "--desk <folder> <clock>"). The test drives each desk's two timer slots
// one tick at a time over the desk's stdin and reads its state back as
// JSON, so "within one tick" is exact; the order dialogs keep their own
// 5 s close check. The desks' clocks are pinned.

namespace {

// The node of this test, beside the shared broker; DESK_AMQP_E2E_PORT
// (default 5677) names its port.
const TestEnv::NoBroker noE2e = TestEnv::noBroker("e2e", "DESK_AMQP_E2E_PORT", 5677);
const int kPortaBroker = noE2e.porta;

// ------------------------------------------------------------- desk side

// One desk, run in its own process and driven over stdin/stdout.
class Agente : public QObject
{
    Q_OBJECT
public:
    explicit Agente(MainWindow *janela)
        : w(janela), s(janela), m_entrada([this](const QString &verbo, const QString &arg) { comando(verbo, arg); })
    {
    }

private:
    Pedido *dialogo() const
    {
        for (QWidget *t : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<Pedido *>(t); p && p->isVisible())
                return p;
        }
        return nullptr;
    }

    // Answers "Sim" to the approval question once it shows.
    void confirmarAprovacao(int tentativas)
    {
        for (QWidget *t : QApplication::topLevelWidgets()) {
            auto *caixa = qobject_cast<QMessageBox *>(t);
            if (caixa && caixa->isVisible() && caixa->windowTitle() == QLatin1String("Aprovar Pedido")) {
                caixa->button(QMessageBox::Yes)->click();
                return;
            }
        }
        if (tentativas > 0)
            QTimer::singleShot(10, this, [this, tentativas] { confirmarAprovacao(tentativas - 1); });
    }

    static void responder(const QJsonObject &o) { AgenteStdin::responder(o); }

    void comando(const QString &verbo, const QString &arg)
    {
        if (verbo == QLatin1String("prior")) {
            s.taskPrior();
        } else if (verbo == QLatin1String("task")) {
            s.task();
        } else if (verbo == QLatin1String("relogio")) {
            fixarRelogio(QDateTime::fromMSecsSinceEpoch(arg.toLongLong()));
        } else if (verbo == QLatin1String("abrir")) {
            // The dialog runs modally inside the click: start it from the
            // event loop, and answer now.
            QTimer::singleShot(0, w, [this, arg] {
                s.widget<QLineEdit>("lineEdit_numpedido")->setText(arg);
                s.widget<QPushButton>("pushButton_numpedido")->click();
            });
        } else if (verbo == QLatin1String("aprovar")) {
            Pedido *p = dialogo();
            if (!p) {
                responder({{"erro", "nenhum pedido aberto"}});
                return;
            }
            QPointer<QPushButton> botao = PedidoSonda(p).widget<QPushButton>("pushButton_aprovar");
            QTimer::singleShot(0, this, [this, botao] {
                confirmarAprovacao(500);
                if (botao)
                    botao->click();
            });
        } else if (verbo == QLatin1String("nomeado")) {
            // Whether a "status" text named the order since the desk started.
            QJsonObject e = estado();
            e.insert("nomeado", BrokerLogs::statusDesde(arg.toInt(), 0));
            responder(e);
            return;
        } else if (verbo == QLatin1String("sair")) {
            responder({{"ok", true}});
            QCoreApplication::exit(0);
            return;
        } else if (verbo != QLatin1String("estado")) {
            responder({{"erro", "comando desconhecido: " + verbo}});
            return;
        }
        responder(estado());
    }

    QJsonObject estado()
    {
        Pedido *p = dialogo();
        return QJsonObject{
            {"iniciado", s.iniciado()},
            {"logado", s.logado()},
            {"alarme", s.alarme()},
            {"atualizarLista", s.atualizarLista()},
            {"recebidos", QJsonArray::fromStringList(s.recebidos())},
            {"mensagemApi", mensagemApi},
            {"gerenciar", s.widget<QPushButton>("pushButton_gerenciar")->isEnabled()},
            {"intervaloPrior", s.ultimoIntervaloTaskPrior()},
            {"recepcao", s.clienteRecepcao() && s.clienteRecepcao()->isConnected()},
            {"linhas", AgenteStdin::linhas(s.widget<QTableView>("tableView_pedidos")->model())},
            {"dialogo", p ? PedidoSonda(p).numpedido() : 0},
        };
    }

    MainWindow *w;
    MainWindowSonda s;
    AgenteStdin m_entrada;
};

int rodarDesk(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
    fixarRelogio(QDateTime::fromMSecsSinceEpoch(QByteArray(argv[3]).toLongLong()));
    // As main() builds the desk, with the timers left to the test.
    MainWindow w;
    MainWindowSonda(&w).pararTimers();
    w.startReceiver();
    w.show();
    Agente agente(&w);
    AgenteStdin::responder({{"pronto", true}});
    return QApplication::exec();
}

// ------------------------------------------------------------- test side

// A desk process as the test sees it; its list shows the status text in
// column 5.
class Desk : public ProcessoDesk
{
public:
    bool iniciar(const QString &pasta, qint64 relogioMs, QString *erro)
    {
        return ProcessoDesk::iniciar(pasta, {"--desk", pasta, QString::number(relogioMs)}, erro);
    }

    static QMap<int, QString> lista(const QJsonObject &e) { return ProcessoDesk::lista(e, 5); }
};

bool broker(const QString &comando)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESK_RABBITMQ_NAME", noE2e.nome);
    env.insert("DESK_AMQP_PORT", QString::number(kPortaBroker));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start("bash", {TestEnv::sourceDir() + "/scripts/service-rabbitmq.sh", comando});
    QElapsedTimer t;
    t.start();
    // The desks' broker clients keep working meanwhile.
    while (p.state() != QProcess::NotRunning && t.elapsed() < 180000)
        QTest::qWait(20);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TstE2e : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServicoLocal> servico;
    std::unique_ptr<BrokerEspiao> espiao;
    Desk desk1, desk2;
    Desk *desks[2] = {&desk1, &desk2};
    qint64 relogio = 0;   // the desks' pinned clock, in ms
    int pedidoNovo = 0;

    // Both desks hold `texto` as received and not yet handled.
    bool ambosReceberam(const QString &texto)
    {
        for (Desk *d : desks) {
            if (!d->esperarRecebido(texto, 10000))
                return false;
        }
        return true;
    }

    // Both receivers hear "logs" (their queues are bound) and hold nothing
    // more to handle.
    bool receptoresProntos() { return receptoresOuvindo(espiao.get(), {&desk1, &desk2}, 7, "prior"); }

private slots:
    void initTestCase()
    {
        QVERIFY2(broker("start"), "o nó RabbitMQ do teste não iniciou");
        qputenv("DESK_AMQP_PORT", QByteArray::number(kPortaBroker));
        espiao = std::make_unique<BrokerEspiao>();
        QString erro;
        QVERIFY2(espiao->conectar(&erro), qPrintable(erro));

        // The notice that switches the alarm off comes 8 s after a status
        // change, after the open order dialogs (5 s close check) are gone.
        servico = std::make_unique<ServicoLocal>(noE2e.nome, kPortaBroker);
        QVERIFY2(servico->preparar(&erro, 8000), qPrintable(erro));
        // Start without a new order, so the alarm is the new order's own.
        QSqlQuery q(servico->banco());
        QVERIFY(q.exec("update pedido set status=1 where status=0"));
        QVERIFY2(servico->iniciar(&erro), qPrintable(erro));

        // Second 7 of the minute: no heartbeat, no alarm replay.
        QDateTime agora = QDateTime::currentDateTime();
        agora.setTime(QTime(agora.time().hour(), agora.time().minute(), 7));
        relogio = agora.toMSecsSinceEpoch();

        for (int i = 0; i < 2; ++i) {
            const QString pasta = servico->pasta() + QStringLiteral("/desk%1").arg(i + 1);
            QVERIFY2(servico->prepararPasta(pasta, &erro), qPrintable(erro));
            QVERIFY2(desks[i]->iniciar(pasta, relogio, &erro), qPrintable(erro));
            QVERIFY(desks[i]->esperar([](const QJsonObject &e) { return e.value("iniciado").toBool(); }, 10000,
                                      "prior"));
            // The first supervisor tick loads the list: the demo orders, none new.
            const QJsonObject e = desks[i]->comando("task");
            QCOMPARE(Desk::lista(e).value(1004), QStringLiteral("APROVADO"));
            QCOMPARE(Desk::lista(e).value(1003), QStringLiteral("CANCELADO"));
            QCOMPARE(e.value("alarme").toBool(), false);
        }
        QVERIFY(receptoresProntos());
    }

    void cleanupTestCase()
    {
        for (Desk *d : desks)
            d->parar();
        espiao.reset();
        servico.reset();
        QVERIFY(broker("stop"));
    }

    // A customer's order: "pedido_novo:7" reaches both desks; the next fast
    // tick switches their alarms on, the next supervisor tick lists it.
    void novoPedidoChegaAosDoisDesks()
    {
        QString saida;
        pedidoNovo = servico->novoPedido(7, &saida);
        QVERIFY2(pedidoNovo > 1004, qPrintable(saida));
        QVERIFY(espiao->esperarTexto("pedido_novo:7"));
        QVERIFY(ambosReceberam("pedido_novo:7"));

        for (Desk *d : desks) {
            QCOMPARE(d->estado().value("alarme").toBool(), false);
            QCOMPARE(Desk::lista(d->estado()).contains(pedidoNovo), false);
            QJsonObject e = d->comando("prior");
            QCOMPARE(e.value("alarme").toBool(), true);
            QCOMPARE(e.value("atualizarLista").toBool(), true);
            e = d->comando("task");
            QCOMPARE(Desk::lista(e).value(pedidoNovo), QStringLiteral("PEDIDO NOVO"));
            QCOMPARE(e.value("alarme").toBool(), true);
        }
    }

    // Desk 1 approves the order while desk 2 has it open: the status goes
    // to the database, "status:7:<order>:1" to every desk, both dialogs
    // close, the receipt prints; after the service's "aprovado" and the
    // refresh both desks list it approved with their alarms off.
    void aprovarNumDeskFechaONoOutro()
    {
        QVERIFY(pedidoNovo > 0);
        const QString recibo = TestEnv::pastaExecucao() + "/cups/out/Recibo1.pdf";
        const QDateTime reciboAntes = QFileInfo(recibo).lastModified();

        for (Desk *d : desks) {
            d->comando(QStringLiteral("abrir %1").arg(pedidoNovo));
            QVERIFY2(d->esperar([&](const QJsonObject &e) { return e.value("dialogo").toInt() == pedidoNovo; }, 10000),
                     qPrintable(d->log()));
        }
        const QJsonObject r = desk1.comando("aprovar");
        QVERIFY2(!r.contains("erro"), qPrintable(r.value("erro").toString()));

        QTRY_COMPARE_WITH_TIMEOUT(
            servico->valor(QStringLiteral("select status from pedido where id_pedido=%1").arg(pedidoNovo)).toInt(),
            1, 10000);
        const QString status = QStringLiteral("status:7:%1:1").arg(pedidoNovo);
        QVERIFY(espiao->esperarTexto(status, 10000));
        QVERIFY(ambosReceberam(status));
        for (Desk *d : desks)
            QVERIFY(d->comando(QStringLiteral("nomeado %1").arg(pedidoNovo)).value("nomeado").toBool());
        // Each dialog looks every 5 s.
        for (Desk *d : desks)
            QVERIFY(d->esperar([](const QJsonObject &e) { return e.value("dialogo").toInt() == 0; }, 6000));

        // The receipt of the approval, on the first receipt printer.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(recibo).lastModified() > reciboAntes, 30000);
        QProcess texto;
        texto.start("pdftotext", {recibo, "-"});
        QVERIFY(texto.waitForFinished(10000));
        QVERIFY(QString::fromUtf8(texto.readAllStandardOutput()).contains(QStringLiteral("Pedido: %1").arg(pedidoNovo)));

        // The service tells the store that the order was approved.
        const QString aprovado = QStringLiteral("aprovado:7:%1").arg(pedidoNovo);
        QVERIFY(espiao->esperarTexto(aprovado, 15000));
        QVERIFY(ambosReceberam(aprovado));
        for (Desk *d : desks) {
            d->comando("prior");
            const QJsonObject e = d->comando("task");
            QCOMPARE(Desk::lista(e).value(pedidoNovo), QStringLiteral("APROVADO"));
            QCOMPARE(e.value("alarme").toBool(), false);
        }
    }

    // The broker goes away and comes back. An order placed meanwhile is
    // not announced, yet the 300 s poll finds it; the receivers connect
    // again and the lists refresh.
    void brokerCaiEVolta()
    {
        QVERIFY(broker("stop"));
        for (Desk *d : desks) {
            QVERIFY(d->esperar([](const QJsonObject &e) { return !e.value("recepcao").toBool(); }, 15000, "task"));
        }

        QString saida;
        const int pedido = servico->novoPedido(7, &saida);
        QVERIFY2(pedido > pedidoNovo, qPrintable(saida));
        QVERIFY(saida.contains("não publicado"));

        relogio += 301 * 1000;
        for (Desk *d : desks) {
            d->comando(QStringLiteral("relogio %1").arg(relogio));
            // The fast tick finds the poll due; the supervisor's tick makes
            // it and reads the list.
            d->comando("prior");
            const QJsonObject e = d->comando("task");
            QCOMPARE(Desk::lista(e).value(pedido), QStringLiteral("PEDIDO NOVO"));
            QCOMPARE(e.value("alarme").toBool(), true);
        }

        // Cancelled on the site while the desks cannot hear it.
        QSqlQuery q(servico->banco());
        QVERIFY(q.exec(QStringLiteral("update pedido set status=2 where id_pedido=%1").arg(pedido)));

        QVERIFY(broker("start"));
        for (Desk *d : desks) {
            // A supervisor tick rebuilds a receiver that is not connected;
            // give each new one time to connect, as the 5 s tick does.
            bool conectado = false;
            for (int i = 0; i < 10 && !conectado; ++i) {
                d->comando("task");
                conectado = d->esperar([](const QJsonObject &e) { return e.value("recepcao").toBool(); }, 3000);
            }
            QVERIFY2(conectado, qPrintable(d->log()));
            // The tick that finds the receiver back refreshes the list.
            const QJsonObject e = d->comando("task");
            QCOMPARE(Desk::lista(e).value(pedido), QStringLiteral("CANCELADO"));
        }
        espiao = std::make_unique<BrokerEspiao>();
        QString erro;
        QVERIFY2(espiao->conectar(&erro), qPrintable(erro));
        QVERIFY(receptoresProntos());
    }

    // A desk whose REST password or API key the service does not accept
    // is refused (401) and shows the failed log-in, retrying every 3 s.
    void credenciaisRecusadas_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("chave");
        QTest::newRow("senha da API errada") << "senha-errada" << "";
        QTest::newRow("chave da API errada") << "" << "chave-errada";
    }

    void credenciaisRecusadas()
    {
        QFETCH(QString, senha);
        QFETCH(QString, chave);

        static int n = 0;
        const QString pasta = servico->pasta() + QStringLiteral("/recusado%1").arg(++n);
        QString erro;
        QVERIFY2(servico->prepararPasta(pasta, &erro, senha, chave), qPrintable(erro));
        Desk d;
        QVERIFY2(d.iniciar(pasta, relogio, &erro), qPrintable(erro));
        // The service logs the log-in hash as "***".
        const QString recusas = QStringLiteral("GET /prj/api/merchants/getid/bellanapoli/*** 401");
        const int antes = servico->textoLog().count(recusas);
        const QJsonObject e = d.comando("prior");
        QCOMPARE(e.value("iniciado").toBool(), false);
        QCOMPARE(e.value("logado").toBool(), false);
        QCOMPARE(e.value("mensagemApi").toString(), QStringLiteral("Nome de usuário ou senha incorretos!!!"));
        QCOMPARE(e.value("gerenciar").toBool(), false);
        QCOMPARE(e.value("intervaloPrior").toInt(), 3000);
        QVERIFY(servico->textoLog().count(recusas) > antes);
        // Nor does the desk's own log show the hash.
        QFile log(pasta + "/desk.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray texto = log.readAll();
        QVERIFY(texto.contains("/api/merchants/getid/bellanapoli/***"));
        QVERIFY(!texto.contains(ServicoLocal::md5("pizza123").toLatin1()));
    }
};

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--desk") == 0)
        return rodarDesk(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstE2e tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_e2e.moc"
