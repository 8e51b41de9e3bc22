#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// An AMQP client of the tests' own, written straight on librabbitmq and not on
// the desk's adapter, so what it sees on the fanout exchange "logs" does not
// depend on the code under test. It listens on its own exclusive queue and can
// publish as the service's web side does. It never blocks the Qt event loop
// for more than a few milliseconds, so the desk keeps running while it waits.
class BrokerEspiao
{
public:
    BrokerEspiao();
    ~BrokerEspiao();
    BrokerEspiao(const BrokerEspiao &) = delete;
    BrokerEspiao &operator=(const BrokerEspiao &) = delete;

    // Connects to the test broker (TestEnv) and starts consuming; on failure
    // `erro` tells why.
    bool conectar(QString *erro = nullptr);

    bool publicar(const QByteArray &texto);

    // The server-given name of its queue.
    QString nomeFila() const { return m_nomeFila; }

    // Every text received so far, oldest first.
    QStringList recebidas() const { return m_recebidas; }
    void limpar() { m_recebidas.clear(); }

    // Runs the event loop and reads the broker until a received text matches
    // (true) or the time is up (false).
    bool esperar(const std::function<bool(const QString &)> &condicao, int timeoutMs = 5000);
    bool esperarTexto(const QString &texto, int timeoutMs = 5000);
    bool esperarPrefixo(const QString &prefixo, int timeoutMs = 5000);
    // Runs the event loop and collects texts for the given time.
    void coletar(int ms);

private:
    void ler(int timeoutUs);

    struct Estado;
    Estado *d;
    QStringList m_recebidas;
    QString m_nomeFila;
};
