#pragma once

#include <QTimer>
#include <optional>

class QNetworkAccessManager;

// The Internet probe of every desk's supervisor: a plain-HTTP GET of a
// well-known public page (desk.ini, internet/probeUrl), true when the reply
// brought any bytes, whatever its HTTP status. It never waits: a tick sends a
// probe and a later tick reads its answer. A tick that waited in a nested
// event loop would let a click open a modal dialog inside that wait, and the
// tick (with the message step and the alarm behind it) would then stand still
// until the dialog closed. A probe gets 10 s: a dead network can keep a reply
// open for minutes.
class SondaInternet
{
public:
    SondaInternet();
    ~SondaInternet();
    SondaInternet(const SondaInternet &) = delete;
    SondaInternet &operator=(const SondaInternet &) = delete;

    // Sends a probe unless one is still out.
    void enviar();
    bool emCurso() const { return m_rede != nullptr; }
    // The answer of the probe that finished last; none before the first.
    std::optional<bool> resposta() const { return m_resposta; }

private:
    void terminar(bool expirou);

    QNetworkAccessManager *m_rede = nullptr;   // one per probe, with its reply
    QTimer m_limite;
    std::optional<bool> m_resposta;
};
