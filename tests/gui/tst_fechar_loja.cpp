// "closeloja" when the service (or the database) refuses to close the store:
// the desk does not end, shows "Erro ao fechar a loja no site!" in red, asks
// again on every supervisor tick, and ends on the tick whose close is taken;
// in all three programs.
#include <QtTest>

#include <QAction>
#include <QLabel>

#include "bancojanela.h"
#include "common/globals.h"
#include "deskfixture.h"
#include "pedidofixture.h"
#include "r210324fixture.h"

namespace {

const QString erro = QStringLiteral("Erro ao fechar a loja no site!");
const QString vermelho = QStringLiteral("QLabel{ background-color: red }");

// The service's answer to the status write: refused ("status": false) until
// `aceita` is set.
FakeRest::Handler statusRecusado(const bool *aceita)
{
    return [aceita](const FakeRest::Request &) {
        return FakeRest::Reply::json(QJsonObject{{"status", *aceita}});
    };
}

// The close comes by "closeloja", or by leaving ("Sair"), which closes the
// store in the database edition and the build 210324.
void caminhos()
{
    QTest::addColumn<bool>("sair");
    QTest::newRow("closeloja") << false;
    QTest::newRow("Sair") << true;
}

} // namespace

class TstFecharLoja : public QObject
{
    Q_OBJECT
private slots:
    void init() { apiOcupada = false; }
    void desk();
    void r210324_data() { caminhos(); }
    void r210324();
    void banco_data() { caminhos(); }
    void banco();
};

void TstFecharLoja::desk()
{
    DeskFixture fx;
    QVERIFY(fx.pronto());
    const int loja = PedidoTeste::lojaDoProcesso(800000);
    fx.usarLoja(loja);
    bool aceita = false;
    fx.rest.responder("PUT", "/prj/api/merchants/status", statusRecusado(&aceita));

    auto janela = fx.criarJanela();
    MainWindowSonda s(janela.get());
    QVERIFY(s.logar(1));
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    auto *rotulo = s.widget<QLabel>("label_api");

    s.receber(QString("closeloja:%1").arg(loja));
    s.taskPrior();
    QVERIFY(janela->isVisible());
    QCOMPARE(fx.statusEnviados(), QStringList{"CLOSED"});
    QCOMPARE(rotulo->text(), erro);
    QCOMPARE(rotulo->styleSheet(), vermelho);
    s.taskPrior();   // the fast loop keeps it on screen
    QCOMPARE(rotulo->text(), erro);

    // Two supervisor ticks, 5000 ms apart: the close is asked again on each,
    // and no status push undoes it.
    for (int tique = 2; tique <= 3; ++tique) {
        s.task();
        QCOMPARE(s.ultimoIntervaloTask(), 5000);
        QVERIFY(janela->isVisible());
        QCOMPARE(fx.statusEnviados(), QStringList(QVector<QString>(tique, "CLOSED").toList()));
        QCOMPARE(rotulo->text(), erro);
    }

    aceita = true;
    s.task();
    QVERIFY(!janela->isVisible());
    QCOMPARE(fx.statusEnviados().size(), 4);
}

void TstFecharLoja::r210324()
{
    QFETCH(bool, sair);
    R210324Fixture fx;
    QVERIFY(fx.pronto());
    const int loja = PedidoTeste::lojaDoProcesso(sair ? 830000 : 810000);
    fx.desk().usarLoja(loja);
    bool aceita = false;
    fx.rest().responder("PUT", "/prj/api/merchants/status", statusRecusado(&aceita));

    auto janela = fx.criarJanela();
    MainWindowR210324Sonda s(janela.get());
    QCOMPARE(s.idPizzaria(), loja);
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    auto *rotulo = s.widget<QLabel>("label_conexao");

    if (sair) {
        s.widget<QAction>("actionSair")->trigger();
    } else {
        s.receber(QString("closeloja:%1").arg(loja));
        s.task();
    }
    QVERIFY(janela->isVisible());
    QCOMPARE(fx.statusEnviados().last(), QString("CLOSED"));
    QCOMPARE(rotulo->text(), erro);
    QCOMPARE(rotulo->styleSheet(), vermelho);

    for (int tique = 0; tique < 2; ++tique) {
        const QStringList antes = fx.statusEnviados();
        s.task();
        QCOMPARE(s.ultimoIntervalo(), 1000);
        QVERIFY(janela->isVisible());
        QCOMPARE(fx.statusEnviados(), antes + QStringList{"CLOSED"});
        QCOMPARE(rotulo->text(), erro);
    }

    aceita = true;
    const int enviados = fx.statusEnviados().size();
    s.task();
    QVERIFY(!janela->isVisible());
    QCOMPARE(fx.statusEnviados().size(), enviados + 1);
    janela.reset();   // closed once: the end sends nothing more
    QCOMPARE(fx.statusEnviados().size(), enviados + 1);
}

void TstFecharLoja::banco()
{
    QFETCH(bool, sair);
    JanelaBancoFixture fx("fechar_loja", PedidoTeste::lojaDoProcesso(sair ? 840000 : 820000));
    QVERIFY2(fx.preparar(), qPrintable(fx.erro()));
    QVERIFY(fx.escreverConfig());
    QVERIFY(fx.banco.executar(
        QString("UPDATE status SET status=1 WHERE id_pizzaria=%1").arg(fx.idLoja)));

    auto janela = fx.criarJanela();
    Banco::MainWindowSonda s(janela.get());
    QCOMPARE(s.idPizzaria(), fx.idLoja);
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    s.task();   // the status read at start is written back
    const Recusa recusa = Recusa::gatilho("BEFORE UPDATE ON status");
    QVERIFY2(fx.banco.executar(recusa.recusar), qPrintable(fx.banco.erro()));
    auto *rotulo = s.widget<QLabel>("label_api");

    if (sair) {
        s.widget<QAction>("actionSair")->trigger();
    } else {
        s.receber(QString("closeloja:%1").arg(fx.idLoja));
        s.task();
    }
    QVERIFY(janela->isVisible());
    QCOMPARE(rotulo->text(), erro);
    QCOMPARE(rotulo->styleSheet(), vermelho);
    for (int tique = 0; tique < 2; ++tique) {
        s.task();
        QCOMPARE(s.ultimoIntervalo(), 1000);
        QVERIFY(janela->isVisible());
        QCOMPARE(rotulo->text(), erro);
    }
    QCOMPARE(fx.linhaStatus().value("status").toInt(), 1);

    QVERIFY(fx.banco.executar(recusa.aceitar));
    s.task();
    QVERIFY(!janela->isVisible());
    QCOMPARE(fx.linhaStatus().value("status").toInt(), 0);
}

QTEST_MAIN(TstFecharLoja)
#include "tst_fechar_loja.moc"
