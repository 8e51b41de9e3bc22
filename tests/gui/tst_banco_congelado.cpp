// desk-db while its database hangs: a MariaDB server of the test's own is
// frozen (SIGSTOP) for 30 s, so the system still takes every connection and
// the server answers none. Each try of the window waits for its connection's
// time limit; between tries the window's ticks run without waiting, so staff
// get an answer within a tick. A waiting-time write that fails is shown, and
// once the database answers again the log-in state is shown again and the
// status staff wanted meanwhile is written.
#include <QtTest>

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <memory>

#include "bancojanela.h"
#include "common/relogio.h"
#include "debuglog.h"
#include "pedidofixture.h"
#include "servidorbanco.h"

class TstBancoCongelado : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void servidorCongelado();

private:
    ServidorBanco servidor{QStringLiteral("mariadb-congelado")};
    std::unique_ptr<JanelaBancoFixture> fx;
};

void TstBancoCongelado::initTestCase()
{
    QVERIFY2(servidor.iniciar(), qPrintable(servidor.erro()));
    // Every connection of the test and of the window goes to that server.
    qputenv("DESK_DB_PORT", QByteArray::number(servidor.porta()));
    fx = std::make_unique<JanelaBancoFixture>("banco_congelado",
                                              PedidoTeste::lojaDoProcesso(830000));
    QVERIFY2(fx->preparar(), qPrintable(fx->erro()));
}

void TstBancoCongelado::cleanupTestCase()
{
    servidor.descongelar();
    fx.reset();
}

void TstBancoCongelado::servidorCongelado()
{
    // The clocks run: the window's own timer drives it.
    fixarRelogio(QDateTime());
    auto w = fx->criarJanela();
    Banco::MainWindowSonda s(w.get());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(s.modo(), 1);
    s.task();
    auto *usuario = s.widget<QLabel>("label_usuario");
    auto *erro = s.widget<QLabel>("label_api");
    QCOMPARE(usuario->text(), QString("Usuário logado!"));

    // Staff open the store by hand as the server hangs; a new order is
    // announced meanwhile, so the list is read too.
    s.status() = 1;
    s.receber(QString("pedido_novo:%1").arg(fx->idLoja));
    DebugLog log;
    QVERIFY(servidor.congelar());
    const auto degelo = qScopeGuard([this] { servidor.descongelar(); });

    // Per tick: whether it waited for the database (a connection that did
    // not open is logged with its name).
    QList<bool> tentou;
    int falhas = 0;
    const QMetaObject::Connection aoTique = connect(&s.timer(), &QTimer::timeout, w.get(), [&] {
        const int ate = log.linesStartingWith("banco: \"").size();
        tentou << (ate > falhas);
        falhas = ate;
    });
    s.timer().start(1000);
    QTest::qWait(30000);
    s.timer().stop();
    disconnect(aoTique);

    // The status is still wanted and tried again, and every tick between two
    // tries ran without waiting for the database.
    QCOMPARE(s.status(), 1);
    QVERIFY2(tentou.count(true) >= 2, qPrintable(QString::number(tentou.count(true))));
    QString ticks;
    for (bool t : tentou)
        ticks += t ? QLatin1Char('T') : QLatin1Char('.');
    int anterior = -1;
    for (int tique = 0; tique < tentou.size(); ++tique) {
        if (!tentou.at(tique))
            continue;
        if (anterior >= 0)
            QVERIFY2(tique - anterior - 1 >= 4, qPrintable(ticks));
        anterior = tique;
    }
    QCOMPARE(usuario->text(), QString("---"));

    // A waiting time staff set while the server hangs: the write fails, and
    // says so where the window shows its errors.
    JanelaTeste::tecladoDigita({"AC", "4", "5"}, true);
    s.widget<QPushButton>("pushButton_espera")->click();
    QCOMPARE(erro->text(), QString("Erro ao gravar o tempo de espera!"));
    QCOMPARE(erro->styleSheet(), QString("QLabel{ background-color: red }"));

    // The server answers again: the status goes through on a tick, and the
    // log-in state is back.
    QVERIFY(servidor.descongelar());
    s.timer().start(1000);
    QTRY_COMPARE_WITH_TIMEOUT(fx->linhaStatus().value("status").toInt(), 1, 15000);
    QTRY_COMPARE(usuario->text(), QString("Usuário logado!"));
    s.timer().stop();

    // The error stays until a waiting time is written.
    QCOMPARE(erro->text(), QString("Erro ao gravar o tempo de espera!"));
    JanelaTeste::tecladoDigita({"AC", "4", "5"}, true);
    s.widget<QPushButton>("pushButton_espera")->click();
    QCOMPARE(fx->linhaStatus().value("espera").toInt(), 45);
    QVERIFY(erro->text() != QString("Erro ao gravar o tempo de espera!"));
    QVERIFY(erro->styleSheet() != QString("QLabel{ background-color: red }"));
}

QTEST_MAIN(TstBancoCongelado)
#include "tst_banco_congelado.moc"
