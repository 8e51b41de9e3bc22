#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "fakerest.h"
#include "globals.h"
#include "modal.h"
#include "testenv.h"

class BrokerEspiao;
class QWidget;

// Orders as the service sends them, the fake service's answers to the order
// dialog's three calls, and helpers for the chains of modal windows that the
// dialog's actions open.
namespace PedidoTeste {

// Store and order numbers of this process: other test programs share the
// broker, and their texts must never match ours (nor close our dialogs).
int lojaDoProcesso(int base);
int pedidoDoProcesso();

// A header with every key the dialog and the receipt read, all strings.
QJsonObject cabecalhoPadrao();
QJsonObject linha(const QString &qty, const QString &menu, const QString &tamanho,
                  const QString &item, int maxItem, const QString &info, int tipo,
                  const QJsonValue &status, int time, const QString &categoria);
// A two-flavour pizza (two parts of one product) and a drink.
QJsonArray linhasPadrao(const QJsonValue &status = QStringLiteral("0"));
// One line per status, each its own product.
QJsonArray linhasComStatus(const QList<int> &status);

// The service's side of one order, on a fake whose paths start with `prefixo`
// ("/prj" for a fake used as the desk's development server). The members
// are read when a request arrives, so a test may change them at any time.
class PedidoServico
{
public:
    PedidoServico(FakeRest &rest, int loja, int numero, const QString &prefixo = QStringLiteral("/prj"));

    QString caminhoCabecalho() const; // GET of the header
    QString caminhoItens() const;     // GET of the lines
    QString caminhoStatus() const;    // PUT of a status change
    QList<FakeRest::Request> statusEnviados() const;

    QJsonObject cab = cabecalhoPadrao();
    QJsonArray linhas = linhasPadrao();
    QJsonObject respostaStatus{{"status", true}};
    int codigoStatus = 200;

private:
    FakeRest &m_rest;
    int m_loja;
    int m_numero;
    QString m_prefixo;
};

// Answers modal windows one after the other: each step waits (up to 15 s) for
// a visible modal window other than the one the step before it answered, and
// returns false to let a window pass that is not its own (a loading box).
// A step that opens a further modal window must post that work, not run it.
using Passo = std::function<bool(QWidget *)>;
void emSequencia(const QList<Passo> &passos);
// Clicks the message box button with that text; an empty text clicks Ok.
Passo clicar(const QString &texto, Modal::Caixa *registro = nullptr);
// Runs `acao` on the first modal window of class `classe`.
Passo naJanela(const char *classe, std::function<void(QWidget *)> acao);

// Records whether any modal window shows while it lives (and closes it).
class VigiaModal
{
public:
    VigiaModal();
    bool visto = false;

private:
    QTimer m_timer;
};

// quit() ends every running event loop, so a loop that reaches its own exit
// code shows that nothing asked the program to end.
bool naoEncerra(int ms);

// A consumer of the test broker's "logs" in `espiao`; false (and a warning
// that says why) when the broker does not answer.
bool conectarEspiao(std::unique_ptr<BrokerEspiao> &espiao);

// Gives an order dialog the test broker, or with another `senha` one that
// refuses it.
template <class Dialogo>
void usarBrokerDeTeste(Dialogo &p, const QString &senha = TestEnv::amqpPassword())
{
    p.configurarBroker(TestEnv::amqpHost(), TestEnv::amqpVhost(), QString::number(TestEnv::amqpPort()),
                       TestEnv::amqpUser(), senha);
}

// A data row ("botao") for each of the four action buttons of an order dialog.
void linhasBotoesDeAcao();

// The close check every order dialog shares: the spooler tick closes the
// dialog only when pedidoFechar names its order, then clears the request and
// releases the broker client without ending the program; a modal run of the
// dialog ends by itself once its order is named. `abrir` shows a dialog of
// order `numero` with the test broker, `Sonda` looks inside it.
template <class Sonda, class Abrir>
void verificarFechamento(Abrir abrir, int numero)
{
    auto p = abrir();
    QVERIFY(p);
    Sonda s(p.get());
    QVERIFY(p->isVisible());

    pedidoFechar = numero + 1; // another order
    s.spoolerTimeout();
    QVERIFY(p->isVisible());
    QCOMPARE(pedidoFechar, numero + 1);
    QVERIFY(s.client());

    pedidoFechar = numero;
    QTest::ignoreMessage(QtDebugMsg, "fechando...");
    s.spoolerTimeout();
    QVERIFY(!p->isVisible());
    QCOMPARE(pedidoFechar, 0);
    QVERIFY(!s.client());
    // Releasing the client does not end the program.
    QVERIFY(naoEncerra(300));

    // A modal run ends by itself once the order is named, within one period.
    auto q = abrir();
    QVERIFY(q);
    Sonda t(q.get());
    t.timer().start(200); // the same check, a shorter wait for the test
    QTimer::singleShot(100, [&] { pedidoFechar = numero; });
    QTimer::singleShot(5000, q.get(), [&] { q->done(42); });
    QTest::ignoreMessage(QtDebugMsg, "fechando...");
    QVERIFY(q->exec() != 42);
    QCOMPARE(pedidoFechar, 0);
}

} // namespace PedidoTeste
