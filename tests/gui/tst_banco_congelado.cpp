// desk-db while its database hangs: a MariaDB server of the test's own is
// frozen (SIGSTOP) for 20 s, so the system still takes every connection and
// the server answers none. The window waits for the hung server once, when
// it first meets it (a statement or a connection within its limits); from
// then on a probe learns in the background when it answers again, and no
// tick waits. A new order announced meanwhile is listed, and rings, as soon
// as the server answers; so is the status staff set meanwhile written. How
// long clicks wait while it hangs is measured by bench_banco_congelado.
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
    const int antigo = fx->inserirPedido(agora().addSecs(-600), 1);
    auto w = fx->criarJanela();
    Banco::MainWindowSonda s(w.get());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(s.modo(), 1);
    s.task();
    auto *usuario = s.widget<QLabel>("label_usuario");
    auto *erro = s.widget<QLabel>("label_api");
    QCOMPARE(usuario->text(), QString("Usuário logado!"));
    QCOMPARE(s.modeloPedidos()->rowCount(), 1);
    QVERIFY(s.silencio());

    // A customer orders as the server hangs; the order is announced while
    // it hangs, and staff open the store by hand meanwhile.
    const int novo = fx->inserirPedido(agora().addSecs(-5), 0);
    QVERIFY(novo > antigo);
    DebugLog log;
    QVERIFY(servidor.congelar());
    const auto degelo = qScopeGuard([this] { servidor.descongelar(); });
    s.receber(QString("pedido_novo:%1").arg(fx->idLoja));
    s.status() = 1;
    s.timer().start(1000);
    QTest::qWait(20000);

    // One wait for the hung server (a connection, or a statement under way,
    // each within its 2 s): every failure is logged as 'banco: "<error>"'.
    // After it only the probe looks, in the background.
    const QStringList esperas = log.linesStartingWith("banco: \"");
    QVERIFY2(esperas.size() <= 1, qPrintable(esperas.join('\n')));
    QVERIFY(s.bancoFora());
    QVERIFY(s.sondaBancoEmCurso());
    // The list on screen is the last one read; the order waits to be read.
    QCOMPARE(s.modeloPedidos()->rowCount(), 1);
    QCOMPARE(s.modeloPedidos()->data(s.modeloPedidos()->index(0, 0)).toInt(), antigo);
    QCOMPARE(s.status(), 1);
    QCOMPARE(usuario->text(), QString("---"));

    // A waiting time staff set while the server hangs: nothing waits for
    // it, the write fails at once and says so where the window shows its
    // errors.
    JanelaTeste::tecladoDigita({"AC", "4", "5"}, true);
    s.widget<QPushButton>("pushButton_espera")->click();
    QCOMPARE(erro->text(), QString("Erro ao gravar o tempo de espera!"));
    QCOMPARE(erro->styleSheet(), QString("QLabel{ background-color: red }"));
    QCOMPARE(log.linesStartingWith("banco: \"").size(), esperas.size());

    // The server answers again: within 10 s the order is listed and rings,
    // the status staff set goes through, and the log-in state is back.
    QVERIFY(servidor.descongelar());
    QTRY_VERIFY_WITH_TIMEOUT(s.modeloPedidos()->rowCount() == 2 && !s.silencio(), 10000);
    QCOMPARE(s.modeloPedidos()->data(s.modeloPedidos()->index(0, 0)).toInt(), novo);
    QTRY_COMPARE(fx->linhaStatus().value("status").toInt(), 1);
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
