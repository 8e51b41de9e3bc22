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
// basic.qos and confirm.select as a broker would, and keeps what is
// published, confirming it only when a test says so. To a consumer it sends
// what a test asks: the raw frames of a script, malformed ones included, or a
// well-formed delivery. Every connection.close a client sends is kept.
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
    // Connections accepted so far.
    int conexoes() const { return m_conexoesAceitas; }
    // The channel_max its tune gives from the next log-in on (2047 at first).
    void setMaxCanais(quint16 maximo) { m_maxCanais = maximo; }
    // Every channel the clients opened, in order, on every connection.
    QList<quint16> canaisAbertos() const { return m_canaisAbertos; }
    // The connections open now read nothing more, as a broker that has
    // stopped reading: what the clients send stays in the socket buffers
    // until they fill. Connections made later are read as usual.
    void pararDeLer();
    // Names of the exchanges declared, in order, on every connection.
    QList<QByteArray> exchanges() const { return m_exchanges; }

    // While set, a basic.qos (the ping behind a confirmed publish) waits
    // for responderPings() instead of being answered at once.
    void setSegurarPings(bool segurar) { m_segurarPings = segurar; }
    int pingsPendentes() const;
    void responderPings();
    // The bodies of the publishes that came whole, in order; those on a
    // channel in confirm mode wait for confirmar(), which acks them all.
    QList<QByteArray> publicadas() const { return m_publicadas; }
    void confirmar();

    // The frames of a delivery, for the scripts: basic.deliver, its content
    // header (class basic, no properties) and a body frame.
    static QByteArray entrega(quint16 canal, quint64 tag);
    static QByteArray cabecalho(quint16 canal, quint64 tamanho);
    static QByteArray corpo(quint16 canal, const QByteArray &bytes);

private:
    // A publish whose content is still coming.
    struct Publicacao {
        bool temCabecalho = false;
        quint64 falta = 0;
        QByteArray corpo;
    };
    struct Conexao {
        QByteArray entrada;
        bool saudada = false;  // the protocol header has come
        QList<quint16> canais; // opened, in order
        quint16 canalConsumidor = 0;
        quint64 tag = 0;
        QList<quint16> pings; // channels of the basic.qos not answered yet
        QHash<quint16, Publicacao> publicando;
        QHash<quint16, quint64> confirmados; // confirm mode: the last publish's number
        QList<QPair<quint16, quint64>> aConfirmar;
    };

    void novaConexao();
    void ler(QTcpSocket *socket);
    void responder(QTcpSocket *socket, Conexao &c, quint16 canal, const QByteArray &carga);
    void conteudo(Conexao &c, char tipo, quint16 canal, const QByteArray &carga);

    QTcpServer m_servidor;
    QHash<QTcpSocket *, Conexao> m_conexoes;
    QPointer<QTcpSocket> m_ultimoConsumidor;
    int m_consumidores = 0;
    int m_conexoesAceitas = 0;
    quint16 m_maxCanais = 2047;
    QList<quint16> m_canaisAbertos;
    QList<QPair<int, QByteArray>> m_fechamentos;
    QList<QByteArray> m_exchanges;
    bool m_segurarPings = false;
    QList<QByteArray> m_publicadas;
};
