#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>

#include <functional>

#include "balcao/brokerlogs.h"

namespace Amqp {
class Client;
class Exchange;
class Queue;
}

// A desk's long-lived receiver on the fanout exchange "logs": one client with
// its own exclusive, server-named queue bound to "logs" and one consumer. All
// three main windows use it; their receiving slots forward to the steps here.
//
// The exchange of every store reaches every desk, so most texts are other
// stores' traffic: each one is judged by its store field before anything
// else and costs no more than that. Texts of this desk's store wait, in
// arrival order, until the window's message step takes them; the "status"
// texts of any store name an order whose dialog must close
// (BrokerLogs::registrarStatus).
class RecepcaoLogs : public QObject
{
    Q_OBJECT

public:
    // A body longer than this is dropped unread and logged: the texts are a
    // few dozen bytes, and one huge body must not make every desk of every
    // store copy and log it.
    static constexpr int tamanhoMaximo = 64 * 1024;

    // `loja` answers the desk's store id at the moment a text arrives.
    explicit RecepcaoLogs(std::function<int()> loja, QObject *parent = nullptr);
    ~RecepcaoLogs() override;

    // The client as it stands (replaced by trocarCliente()).
    Amqp::Client *cliente() const { return m_cliente; }
    bool conectada() const;
    // A connection attempt or its log-in is under way: the supervisor leaves
    // the receiver alone, or a slow log-in would never get to finish.
    bool conectando() const;

    // startReceiver(): the five settings, a reconnect at once after a drop,
    // and the connection.
    void iniciar(const BrokerLogs::Conexao &conexao);
    // A new, unconnected client in place of the current one; nothing of the
    // old one reaches anything any more. Texts already received stay.
    void trocarCliente();

    // The receiving chain, one step per signal of the client and its queue.
    // Each runs once per client: after an automatic reconnect the client
    // declares its exchange, queue, binding and consumer again by itself, so
    // a second queue (and every text twice) never comes of it; aoConectar
    // then tells reconectada().
    void aoConectar();
    void aoDeclararExchange();
    void aoDeclararFila();
    void aoLigarFila();
    void aoChegarMensagem();
    void aoDescartarMensagem(qint64 tamanho);

    // One delivered body: read as UTF-8 up to its first zero byte, kept when
    // field 1 names this store as BrokerLogs::daLoja reads it (never while
    // the desk is not logged in, store 0); a "status" text of four fields or
    // more names its order (field 2) whatever the store.
    void receber(QByteArray corpo);

    // The texts of this store not yet handled, oldest first.
    bool vazia() const { return m_textos.isEmpty(); }
    int tamanho() const { return m_textos.size(); }
    QString retirar() { return m_textos.dequeue(); }
    const QQueue<QString> &textos() const { return m_textos; }
    void limpar() { m_textos.clear(); }

signals:
    // The client came back by itself, its new queue already bound and
    // consumed from: the texts published while the old queue was gone are
    // lost to this desk, and the order list must be read again.
    void reconectada();

private:
    std::function<int()> m_loja;
    Amqp::Client *m_cliente = nullptr;
    QPointer<Amqp::Exchange> m_exchange;
    QPointer<Amqp::Queue> m_fila;
    bool m_ligada = false;
    QQueue<QString> m_textos;
};
