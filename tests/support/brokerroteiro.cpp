#include "brokerroteiro.h"

#include <QHostAddress>
#include <QtEndian>

namespace {

// Frame types and the end of every frame.
const char kMetodo = 1;
const char kCabecalho = 2;
const char kCorpo = 3;
const char kBatimento = 8;
const char kFimQuadro = char(0xCE);

template<typename T>
QByteArray grande(T valor)
{
    QByteArray b(int(sizeof(T)), Qt::Uninitialized);
    qToBigEndian(valor, b.data());
    return b;
}

QByteArray textoCurto(const QByteArray &s)
{
    return char(quint8(s.size())) + s;
}

QByteArray textoLongo(const QByteArray &s)
{
    return grande(quint32(s.size())) + s;
}

QByteArray quadro(char tipo, quint16 canal, const QByteArray &carga)
{
    return tipo + grande(canal) + grande(quint32(carga.size())) + carga + kFimQuadro;
}

QByteArray quadroMetodo(quint16 canal, quint16 classe, quint16 id,
                        const QByteArray &argumentos = {})
{
    return quadro(kMetodo, canal, grande(classe) + grande(id) + argumentos);
}

} // namespace

BrokerRoteiro::BrokerRoteiro(QObject *parent)
    : QObject(parent)
{
    connect(&m_servidor, &QTcpServer::newConnection, this, &BrokerRoteiro::novaConexao);
    m_servidor.listen(QHostAddress::LocalHost, 0);
}

BrokerRoteiro::~BrokerRoteiro()
{
    // The server deletes the connections it made after this is gone.
    for (QTcpSocket *s : m_conexoes.keys())
        QObject::disconnect(s, nullptr, this, nullptr);
}

QByteArray BrokerRoteiro::entrega(quint16 canal, quint64 tag)
{
    // Consumer tag, delivery tag, redelivered, exchange, routing key.
    return quadroMetodo(canal, 60, 60,
                        textoCurto("ctag") + grande(tag) + char(0) + textoCurto("logs")
                            + textoCurto(""));
}

QByteArray BrokerRoteiro::cabecalho(quint16 canal, quint64 tamanho)
{
    // Class basic, weight 0, the body's size, no properties.
    return quadro(kCabecalho, canal,
                  grande(quint16(60)) + grande(quint16(0)) + grande(tamanho) + grande(quint16(0)));
}

QByteArray BrokerRoteiro::corpo(quint16 canal, const QByteArray &bytes)
{
    return quadro(kCorpo, canal, bytes);
}

void BrokerRoteiro::enviar(const Roteiro &roteiro)
{
    if (!m_ultimoConsumidor)
        return;
    const Conexao &c = m_conexoes[m_ultimoConsumidor];
    quint16 outro = 0;
    for (quint16 aberto : c.canais) {
        if (aberto != c.canalConsumidor) {
            outro = aberto;
            break;
        }
    }
    m_ultimoConsumidor->write(roteiro(c.canalConsumidor, outro));
}

void BrokerRoteiro::entregar(const QByteArray &texto)
{
    enviar([this, &texto](quint16 canal, quint16) {
        const quint64 tag = ++m_conexoes[m_ultimoConsumidor].tag;
        return entrega(canal, tag) + cabecalho(canal, quint64(texto.size())) + corpo(canal, texto);
    });
}

void BrokerRoteiro::pararDeLer()
{
    for (QTcpSocket *s : m_conexoes.keys()) {
        // A full read buffer makes the socket leave the rest to the kernel.
        s->setReadBufferSize(1);
        QObject::disconnect(s, &QTcpSocket::readyRead, this, nullptr);
    }
}

int BrokerRoteiro::pingsPendentes() const
{
    int n = 0;
    for (const Conexao &c : m_conexoes)
        n += c.pings.size();
    return n;
}

void BrokerRoteiro::responderPings()
{
    for (auto it = m_conexoes.begin(); it != m_conexoes.end(); ++it) {
        for (quint16 canal : it->pings)
            it.key()->write(quadroMetodo(canal, 60, 11));
        it->pings.clear();
    }
}

void BrokerRoteiro::confirmar()
{
    for (auto it = m_conexoes.begin(); it != m_conexoes.end(); ++it) {
        // basic.ack: the delivery tag, and "multiple" off.
        for (const auto &c : qAsConst(it->aConfirmar))
            it.key()->write(quadroMetodo(c.first, 60, 80, grande(c.second) + char(0)));
        it->aConfirmar.clear();
    }
}

void BrokerRoteiro::novaConexao()
{
    while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
        ++m_conexoesAceitas;
        m_conexoes.insert(s, Conexao());
        connect(s, &QTcpSocket::readyRead, this, [this, s] { ler(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_conexoes.remove(s);
            s->deleteLater();
        });
    }
}

void BrokerRoteiro::ler(QTcpSocket *s)
{
    Conexao &c = m_conexoes[s];
    c.entrada += s->readAll();
    if (!c.saudada) {
        if (c.entrada.size() < 8)
            return;
        c.entrada.remove(0, 8); // "AMQP", 0, 0, 9, 1
        c.saudada = true;
        // connection.start: version 0-9, no server properties, PLAIN.
        s->write(quadroMetodo(0, 10, 10,
                              QByteArray(1, 0) + char(9) + grande(quint32(0)) + textoLongo("PLAIN")
                                  + textoLongo("en_US")));
    }
    // A frame: type, channel (2 bytes), payload size (4), payload, end.
    while (c.entrada.size() >= 8) {
        const int tamanho = int(qFromBigEndian<quint32>(c.entrada.constData() + 3));
        if (c.entrada.size() < tamanho + 8)
            return;
        const char tipo = c.entrada.at(0);
        const quint16 canal = qFromBigEndian<quint16>(c.entrada.constData() + 1);
        const QByteArray carga = c.entrada.mid(7, tamanho);
        c.entrada.remove(0, tamanho + 8);
        if (tipo == kMetodo)
            responder(s, c, canal, carga);
        else if (tipo == kCabecalho || tipo == kCorpo)
            conteudo(c, tipo, canal, carga);
        else if (tipo == kBatimento)
            s->write(quadro(kBatimento, 0, QByteArray()));
        if (!m_conexoes.contains(s))
            return;
    }
}

void BrokerRoteiro::conteudo(Conexao &c, char tipo, quint16 canal, const QByteArray &carga)
{
    const auto it = c.publicando.find(canal);
    if (it == c.publicando.end())
        return;
    Publicacao &p = it.value();
    if (tipo == kCabecalho) {
        // Class, weight, then the body's size.
        if (carga.size() < 12)
            return;
        p.temCabecalho = true;
        p.falta = qFromBigEndian<quint64>(carga.constData() + 4);
    } else if (p.temCabecalho) {
        p.corpo += carga;
        p.falta -= qMin<quint64>(p.falta, quint64(carga.size()));
    }
    if (!p.temCabecalho || p.falta > 0)
        return;
    m_publicadas << p.corpo;
    c.publicando.erase(it);
    const auto confirmado = c.confirmados.find(canal);
    if (confirmado != c.confirmados.end())
        c.aConfirmar << qMakePair(canal, ++confirmado.value());
}

void BrokerRoteiro::responder(QTcpSocket *s, Conexao &c, quint16 canal, const QByteArray &carga)
{
    if (carga.size() < 4)
        return;
    const quint16 classe = qFromBigEndian<quint16>(carga.constData());
    const quint16 id = qFromBigEndian<quint16>(carga.constData() + 2);
    switch (classe * 1000 + id) {
    case 10011: // connection.start-ok: tune, the channel limit, 128 KiB frames, no heartbeat
        s->write(quadroMetodo(0, 10, 30,
                              grande(m_maxCanais) + grande(quint32(131072)) + grande(quint16(0))));
        return;
    case 10040: // connection.open
        s->write(quadroMetodo(0, 10, 41, textoCurto("")));
        return;
    case 10050: { // connection.close: reply code, reply text
        const int codigo = carga.size() >= 6 ? qFromBigEndian<quint16>(carga.constData() + 4) : 0;
        const int n = carga.size() >= 7 ? quint8(carga.at(6)) : 0;
        m_fechamentos << qMakePair(codigo, carga.mid(7, n));
        s->write(quadroMetodo(0, 10, 51));
        s->disconnectFromHost();
        return;
    }
    case 10051: // connection.close-ok
        s->disconnectFromHost();
        return;
    case 20010: // channel.open
        c.canais << canal;
        m_canaisAbertos << canal;
        s->write(quadroMetodo(canal, 20, 11, textoLongo("")));
        return;
    case 20040: // channel.close
        s->write(quadroMetodo(canal, 20, 41));
        return;
    case 40010: // exchange.declare: reserved, the name, ...
        if (carga.size() > 6)
            m_exchanges << carga.mid(7, quint8(carga.at(6)));
        s->write(quadroMetodo(canal, 40, 11));
        return;
    case 50010: // queue.declare: a server-named queue, empty, without consumers
        s->write(
            quadroMetodo(canal, 50, 11,
                         textoCurto("amq.gen-roteiro-" + QByteArray::number(m_consumidores + 1))
                             + grande(quint32(0)) + grande(quint32(0))));
        return;
    case 50020: // queue.bind
        s->write(quadroMetodo(canal, 50, 21));
        return;
    case 60010: // basic.qos
        if (m_segurarPings)
            c.pings << canal;
        else
            s->write(quadroMetodo(canal, 60, 11));
        return;
    case 60040: // basic.publish: its content header and body frames follow
        c.publicando[canal] = Publicacao();
        return;
    case 60020: // basic.consume
        s->write(quadroMetodo(canal, 60, 21, textoCurto("ctag")));
        c.canalConsumidor = canal;
        m_ultimoConsumidor = s;
        ++m_consumidores;
        return;
    case 85010: // confirm.select
        c.confirmados[canal] = 0;
        s->write(quadroMetodo(canal, 85, 11));
        return;
    default:
        return;
    }
}
