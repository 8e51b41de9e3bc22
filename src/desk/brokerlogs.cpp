#include "brokerlogs.h"

#include <QDebug>

#include "amqpclient.h"
#include "amqpexchange.h"
#include "amqpqueue.h"

namespace BrokerLogs {

QString exchange()
{
    return QStringLiteral("logs");
}

void configurar(Amqp::Client *cliente, const Conexao &conexao)
{
    cliente->setHost(conexao.host);
    cliente->setVirtualHost(conexao.virtualhost);
    cliente->setPort(static_cast<quint16>(conexao.porta.toInt()));
    cliente->setAutoReconnect(true, 0);
    cliente->setUsername(conexao.usuario);
    cliente->setPassword(conexao.senha);
}

Amqp::Client *novoCliente(const Conexao &conexao)
{
    auto *cliente = new Amqp::Client;
    configurar(cliente, conexao);
    return cliente;
}

void iniciarRecepcao(Amqp::Client *cliente, const Conexao &conexao, QObject *janela)
{
    configurar(cliente, conexao);
    QObject::connect(cliente, SIGNAL(connected()), janela, SLOT(clientConnected()));
    cliente->connectToHost();
}

void declararExchange(Amqp::Client *cliente, QObject *receptor, const char *slotDeclarado)
{
    Amqp::Exchange *logs = cliente->createExchange(exchange());
    // After an automatic reconnect the client hands out the same exchange
    // again; one connection is enough.
    QObject::connect(logs, SIGNAL(declared()), receptor, slotDeclarado, Qt::UniqueConnection);
    logs->declare(Amqp::Exchange::FanOut);
}

void declararFila(Amqp::Client *cliente, QObject *janela)
{
    Amqp::Queue *fila = cliente->createQueue();
    QObject::connect(fila, SIGNAL(declared()), janela, SLOT(queueDeclared()));
    QObject::connect(fila, SIGNAL(bound()), janela, SLOT(queueBound()));
    QObject::connect(fila, SIGNAL(messageReceived()), janela, SLOT(messageReceived()));
    fila->declare(Amqp::Queue::Exclusive);
}

void ligarFila(QObject *remetente)
{
    auto *fila = qobject_cast<Amqp::Queue *>(remetente);
    if (!fila)
        return;
    fila->bind(exchange(), fila->name());
}

void consumir(QObject *remetente)
{
    auto *fila = qobject_cast<Amqp::Queue *>(remetente);
    if (!fila)
        return;
    qDebug() << " [*] Waiting for logs. To exit press CTRL+C";
    fila->consume(Amqp::Queue::coNoAck);
}

bool lerMensagem(QObject *remetente, QString *texto)
{
    auto *fila = qobject_cast<Amqp::Queue *>(remetente);
    if (!fila)
        return false;
    const QByteArray bytes = fila->dequeue().payload();
    qDebug() << " [x] recebida " << bytes;
    const int fim = bytes.indexOf('\0');
    *texto = QString::fromUtf8(fim < 0 ? bytes : bytes.left(fim));
    return true;
}

Amqp::Client *novoPublicador(const Conexao &conexao, QObject *receptor, const char *slotConectado)
{
    Amqp::Client *cliente = novoCliente(conexao);
    QObject::connect(cliente, SIGNAL(connected()), receptor, slotConectado);
    QObject::connect(cliente, &Amqp::Client::disconnected, cliente,
                     [] { qWarning() << "publicador do broker desconectado"; });
    cliente->connectToHost();
    return cliente;
}

bool publicar(QObject *remetente, const QString &texto)
{
    auto *logs = qobject_cast<Amqp::Exchange *>(remetente);
    if (!logs)
        return false;
    logs->publish(texto, QString());
    return true;
}

bool publicarRegistrando(QObject *remetente, const QString &texto, const char *registro)
{
    if (!publicar(remetente, texto)) {
        qDebug() << "aqui close";
        return false;
    }
    qDebug() << registro;
    // A publisher carries one message: when its client reconnects by itself
    // later, the chain must not run again and repeat an old text.
    if (QObject *cliente = remetente->parent())
        QObject::disconnect(cliente, SIGNAL(connected()), nullptr, nullptr);
    return true;
}

QString textoFecharLoja(int idLoja)
{
    return QString("closeloja:%1:0:4").arg(idLoja);
}

QString textoStatusSite(int idLoja, int status)
{
    return QString("statussite:%1:%2:5").arg(idLoja).arg(status);
}

} // namespace BrokerLogs
