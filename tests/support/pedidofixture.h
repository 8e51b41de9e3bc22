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

#include "balcao/brokerlogs.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "fakerest.h"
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
// dialog only when a "status" text named its order after the dialog opened,
// whatever texts followed it, within 60 s; it then releases the broker
// client without ending the program. A modal run of the dialog ends by
// itself once its order is named. `abrir` shows a dialog of order `numero`
// with the test broker, `Sonda` looks inside it.
template <class Sonda, class Abrir>
void verificarFechamento(Abrir abrir, int numero)
{
    const QDateTime inicio = QDateTime(QDate(2024, 5, 15), QTime(10, 30, 7));
    fixarRelogio(inicio);
    // Named before the dialog opened (an approval a moment ago, say): the
    // order can be opened again and stays open.
    BrokerLogs::registrarStatus(numero);
    auto p = abrir();
    QVERIFY(p);
    Sonda s(p.get());
    QVERIFY(p->isVisible());
    s.spoolerTimeout();
    QVERIFY(p->isVisible());

    BrokerLogs::registrarStatus(numero + 1); // another order
    s.spoolerTimeout();
    QVERIFY(p->isVisible());
    QVERIFY(s.client());

    // Named, then other orders' texts in their hundreds: it still closes.
    BrokerLogs::registrarStatus(numero);
    for (int i = 2; i < 300; ++i)
        BrokerLogs::registrarStatus(numero + i);
    avancarRelogio(59 * 1000);
    QTest::ignoreMessage(QtDebugMsg, "fechando...");
    s.spoolerTimeout();
    QVERIFY(!p->isVisible());
    QVERIFY(!s.client());
    // Releasing the client does not end the program.
    QVERIFY(naoEncerra(300));

    // After 60 s a name is forgotten.
    auto q = abrir();
    QVERIFY(q);
    Sonda t(q.get());
    BrokerLogs::registrarStatus(numero);
    avancarRelogio(61 * 1000);
    t.spoolerTimeout();
    QVERIFY(q->isVisible());

    // A modal run ends by itself once the order is named, within one period.
    t.timer().start(200); // the same check, a shorter wait for the test
    QTimer::singleShot(100, [&] { BrokerLogs::registrarStatus(numero); });
    QTimer::singleShot(5000, q.get(), [&] { q->done(42); });
    QTest::ignoreMessage(QtDebugMsg, "fechando...");
    QVERIFY(q->exec() != 42);
    fixarRelogio(QDateTime());
}

} // namespace PedidoTeste
