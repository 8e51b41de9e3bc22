#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "common/configarquivo.h"

class BrokerEspiao;
class EnvioLogs;
class JanelaComum;
class RecepcaoLogs;
class QMediaPlayer;

namespace Amqp {
class Client;
}

// One instant of a test that follows the opening shifts through the day: the
// clock, and the store status and mode caption expected then.
struct PassoTurno {
    QDateTime instante;
    int status;
    QString texto;
};

// What the probes of the three main windows read alike: the settings, the
// store state, the alarm pieces and the receiver every window keeps, and its
// widgets. Each window's probe adds its own members on top. State comes back
// by reference, so a test can also set it up.
class SondaJanela
{
public:
    int &idPizzaria();
    int &status();
    int &modo();
    int &espera();
    QDateTime &relogio();
    QString &usuario();
    QString &senha();
    QString &userbroker();
    QString &passbroker();
    QString &portbroker();
    bool &alarmeTeste();
    bool &internetCaiu();
    bool &reconectado();
    QMediaPlayer *player();
    Amqp::Client *clienteRecepcao();
    Amqp::Client *clienteAmqp();
    // The window's publisher and its client (null before the first text).
    EnvioLogs &envio();
    Amqp::Client *clienteEnvio();

    // The window's receiver, and the texts of its store waiting for the
    // message step.
    RecepcaoLogs &recepcao();
    QStringList recebidos();
    // As if the broker had delivered `texto` (it goes through the receiver's
    // rules: another store's text is not kept).
    void receber(const QString &texto);
    // Runs the event loop until `texto` waits in the receiver.
    bool esperarRecebido(const QString &texto, int timeoutMs = 5000);
    // Publishes `texto` on "logs" and then a marker text of store `loja`;
    // true once the marker waits in the receiver, so `texto` went through
    // the receiver before it (kept or not, by its store).
    bool entregar(BrokerEspiao *espiao, int loja, const QString &texto);

    // The window's Internet probe, which a tick sends and a later tick reads.
    // esperarSonda lets a probe still out finish; sondarAgora then sends a
    // fresh one and waits for it, so the next tick reads the answer the
    // fake gives now. False when none answers within the limit.
    bool esperarSonda(int timeoutMs = 15000);
    bool sondarAgora(int timeoutMs = 15000);

    template<class T>
    T *widget(const char *nome) { return m_janela->findChild<T *>(QLatin1String(nome)); }

    // With the window's receiver started: publishes a probe text of store
    // `loja` on "logs" until the window has it (its receiver consumes), then
    // forgets it on both sides. False when it never comes.
    bool receptorOuvindo(BrokerEspiao *espiao, int loja);

protected:
    // The window's probe is a friend of the window and so can hand over its
    // common part.
    SondaJanela(QWidget *janela, JanelaComum *comum) : m_janela(janela), m_comum(comum) {}

private:
    QWidget *m_janela;
    JanelaComum *m_comum;
};

// Helpers the main-window tests of every build share.
namespace JanelaTeste {

// config.conf in `layout` with `valores`, single lines replaced by `trocas`.
bool gravarConfig(LayoutConfig layout, ValoresConfig valores, const ValoresConfig &trocas);

// Lower-case hexadecimal MD5, as the log-ins send the password.
QString md5Hex(const QString &texto);

// Answers the next modal keypad: clicks the keys, then Enter, or closes it
// without Enter. `classe`, when given, gets the class of the window answered.
void tecladoDigita(const QStringList &teclas, bool enter, QString *classe = nullptr);

} // namespace JanelaTeste
