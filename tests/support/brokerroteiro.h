#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A broker of the tests' own on 127.0.0.1 (port 0) that speaks just enough
// AMQP 0-9-1 for a desk's broker clients: it answers the log-in,
// channel.open, exchange.declare, queue.declare, queue.bind, basic.consume,
// basic.qos and confirm.select as a broker would, and ignores what is
// published. To a consumer it sends what a test asks: the raw frames of a
// script, malformed ones included, or a well-formed delivery. Every
// connection.close a client sends is kept.
class BrokerRoteiro : public QObject
{
    Q_OBJECT

public:
    // The frames of a script: `canal` is the consumer's channel, `outro`
    // another channel its client opened before it.
    using Roteiro = std::function<QByteArray(quint16 canal, quint16 outro)>;

    explicit BrokerRoteiro(QObject *parent = nullptr);
    ~BrokerRoteiro() override;

    quint16 porta() const { return m_servidor.serverPort(); }
    // Consumers put in place so far, one per connection.
    int consumidores() const { return m_consumidores; }
    // To the latest consumer: the frames of `roteiro`, or a well-formed
    // delivery of `corpo`.
    void enviar(const Roteiro &roteiro);
    void entregar(const QByteArray &corpo);
    // Reply code and text of every connection.close the clients sent.
    QList<QPair<int, QByteArray>> fechamentos() const { return m_fechamentos; }

    // The frames of a delivery, for the scripts: basic.deliver, its content
    // header (class basic, no properties) and a body frame.
    static QByteArray entrega(quint16 canal, quint64 tag);
    static QByteArray cabecalho(quint16 canal, quint64 tamanho);
    static QByteArray corpo(quint16 canal, const QByteArray &bytes);

private:
    struct Conexao {
        QByteArray entrada;
        bool saudada = false;  // the protocol header has come
        QList<quint16> canais; // opened, in order
        quint16 canalConsumidor = 0;
        quint64 tag = 0;
    };

    void novaConexao();
    void ler(QTcpSocket *socket);
    void responder(QTcpSocket *socket, Conexao &c, quint16 canal, const QByteArray &carga);

    QTcpServer m_servidor;
    QHash<QTcpSocket *, Conexao> m_conexoes;
    QPointer<QTcpSocket> m_ultimoConsumidor;
    int m_consumidores = 0;
    QList<QPair<int, QByteArray>> m_fechamentos;
};
