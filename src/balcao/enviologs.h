#pragma once

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>

#include <functional>

#include "balcao/brokerlogs.h"
#include "common/relogio.h"

namespace Amqp {
class Client;
class Exchange;
}

// A desk's publisher on the fanout exchange "logs": one client, kept
// connected, and an outgoing queue. All three main windows and the order
// dialogs publish through it; their publishing slots forward here.
//
// Every text handed over goes out once, after every text handed over before
// it: the next one waits until the broker has confirmed the one before. A
// text the broker has not taken within 30 s of being handed over is dropped
// and logged once as not sent, at that very moment, the one on its way
// included while it is still held short of its last byte: that one is
// withdrawn (Amqp::Exchange::withdraw, and the same deadline handed to the
// publish itself), so that a broker that stopped reading (its memory alarm)
// and reads again later never routes it, and no desk acts on a stale text,
// nor on the texts behind it out of order. One whose last byte went out
// before its 30 s were up is the broker's: it is routed whatever happens
// here, so it waits for its confirm and counts as sent then. A text the
// broker may or may not have taken (the connection went before it said so)
// is logged and never sent again: a desk must never act twice on one text.
class EnvioLogs : public QObject
{
    Q_OBJECT

public:
    static constexpr int segundosLimite = 30;

    explicit EnvioLogs(QObject *parent = nullptr);
    // Texts still waiting are logged as not sent.
    ~EnvioLogs() override;

    // The five settings, and a reconnect at once after a drop. Other settings
    // than the client's take a new client (defMsdg).
    void configurar(const BrokerLogs::Conexao &conexao);

    // Hands `texto` over; `aoSair` runs once it went out (the owner's log).
    void enviar(const QString &texto, std::function<void()> aoSair = {});
    // Connects without handing anything over.
    void conectar();

    // The publishing chain, one step per signal of the client and its
    // exchange; each may run again at any time without effect.
    void aoConectar();
    // False (nothing done) when `remetente` is no exchange.
    bool aoDeclararExchange(QObject *remetente);

    // The owner goes (an order dialog closes): the texts still waiting go out
    // first, within their 30 s, and the publisher then deletes itself.
    void soltar();

    Amqp::Client *cliente() const { return m_cliente; }
    bool conectado() const;
    // Texts handed over and not yet out, the one on its way included.
    int pendentes() const { return m_fila.size(); }

private:
    struct Texto {
        QString texto;
        std::function<void()> aoSair;
        qint64 limiteMs; // on monotonicoMs(): a wall clock set back must not keep it for longer
        quint64 id;
    };

    void novoCliente();
    void despachar();
    void confirmado(quint64 id);
    void naoConfirmado(quint64 id);
    void descartarEmVoo();
    void falhou(const QByteArray &payload, quint64 id);
    void vencer();
    void armarPrazo();
    void terminarSeSolto();

    BrokerLogs::Conexao m_conexao;
    Amqp::Client *m_cliente = nullptr;
    QPointer<Amqp::Exchange> m_exchange;
    bool m_declarada = false;
    QQueue<Texto> m_fila;
    // The first text of the queue is with the broker, which has not said yet
    // whether it took it.
    bool m_emVoo = false;
    // ... and it is being withdrawn, its time up.
    bool m_retirando = false;
    quint64 m_ultimoId = 0;
    bool m_solto = false;
    // The next deadline of a text.
    Despertador m_prazo;
};
