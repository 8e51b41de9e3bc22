#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include "testenv.h"

// Other stores' traffic on "logs": a publisher of the tests' own, straight on
// librabbitmq and in a thread of its own, that publishes `porSegundo` texts a
// second, evenly spread, until it is stopped. inserir() slips a text of the
// test into the stream, between two of the flood's.
class Enxurrada
{
public:
    // `texto(n)` makes the n-th text of the flood (n from 0).
    Enxurrada(int porSegundo, std::function<QByteArray(quint64 n)> texto,
              int porta = TestEnv::amqpPort());
    ~Enxurrada();
    Enxurrada(const Enxurrada &) = delete;
    Enxurrada &operator=(const Enxurrada &) = delete;

    // Connects and starts publishing; on failure `erro` tells why.
    bool iniciar(QString *erro = nullptr);
    void parar();

    // Published as the next text of the stream; the time (ms since the
    // epoch) it went out comes back through publicadoEm().
    void inserir(const QByteArray &texto);
    qint64 publicadoEm(const QByteArray &texto) const;

    // Every text published so far, those of inserir() included.
    quint64 publicados() const;
    // Processor time the publishing thread has used so far, in seconds.
    double segundosCpu() const;

    // Other stores' texts of every kind, four fields and more (each would
    // have replaced a pending text and named an order to close at the old
    // desks), none of store `lojaEvitada`.
    static QByteArray textoAlheio(quint64 n, int lojaEvitada);

private:
    struct Estado;
    std::unique_ptr<Estado> d;
};
