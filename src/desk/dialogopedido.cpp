#include "dialogopedido.h"

#include <QDebug>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>

#include "amqpclient.h"
#include "amqpexchange.h"
#include "globals.h"
#include "impressao.h"

namespace {

const QString exchangeLogs = QStringLiteral("logs");
const int msFechamento = 5000;

} // namespace

DialogoPedido::DialogoPedido(QWidget *parent, std::optional<qreal> margemFixaPontos)
    : QDialog(parent), margemFixa(margemFixaPontos)
{
    connect(&timer, &QTimer::timeout, this, &DialogoPedido::spoolerTimeout);
    timer.start(msFechamento);
}

DialogoPedido::~DialogoPedido()
{
    soltarCliente();
}

void DialogoPedido::prepararFormulario(QTableWidget *tabela)
{
    setWindowFlags(Qt::WindowFlags());
    connect(tabela->horizontalHeader(), SIGNAL(sectionResized(int, int, int)), tabela,
            SLOT(resizeRowsToContents()));
}

void DialogoPedido::configurarBroker(QString host, QString virtualHost, QString port,
                                     QString user, QString password)
{
    soltarCliente();
    client = new Amqp::Client;
    client->setHost(host);
    client->setVirtualHost(virtualHost);
    client->setPort(static_cast<quint16>(port.toInt()));
    client->setAutoReconnect(true, 0);
    client->setUsername(user);
    client->setPassword(password);
}

bool DialogoPedido::comInternet()
{
    if (internetOk)
        return true;
    avisar(QStringLiteral("Internet"), QStringLiteral("Erro de Internet!!!"));
    return false;
}

void DialogoPedido::avisar(const QString &titulo, const QString &texto)
{
    QMessageBox::critical(this, titulo, texto, QMessageBox::Ok, QMessageBox::NoButton);
}

void DialogoPedido::imprimirRecibo()
{
    if (!comInternet())
        return;
    if (margemFixa)
        imprimir(receipt, true, *margemFixa);
    else
        imprimir(receipt, true);
}

void DialogoPedido::anunciarStatus(int novoStatus)
{
    message = QStringLiteral("status:%1:%2:%3").arg(id_pizzaria).arg(numpedido).arg(novoStatus);
    start();
}

void DialogoPedido::soltarCliente()
{
    if (!client)
        return;
    // Nothing of the old client may reach this dialog any more.
    QObject::disconnect(client, nullptr, nullptr, nullptr);
    delete client;
    client = nullptr;
}

// ----------------------------------------------------------------- broker

void DialogoPedido::start()
{
    if (!client) {
        qWarning() << "sem broker configurado; mensagem não enviada:" << message;
        return;
    }
    mensagemPorEnviar = true;

    // Wired afresh on every action, so a second action does not double them.
    QObject::disconnect(client, nullptr, this, nullptr);
    connect(client, SIGNAL(connected()), this, SLOT(clientConnected()));
    // A broker that drops must not take the desk down with it (the store
    // would stop hearing about new orders); only an unsent text is lost.
    connect(client, &Amqp::Client::disconnected, this, [this]() {
        if (mensagemPorEnviar)
            qWarning() << "mensagem não enviada:" << message;
        else
            qDebug() << "broker do pedido desconectado";
    });

    if (client->isConnected())
        clientConnected();
    else
        client->connectToHost();
}

void DialogoPedido::spoolerTimeout()
{
    if (numpedido != pedidoFechar)
        return;
    pedidoFechar = 0;
    qDebug() << "fechando...";
    soltarCliente();
    close();
}

void DialogoPedido::clientConnected()
{
    Amqp::Exchange *exchange = client->createExchange(exchangeLogs);
    // The client hands out the same exchange again on later actions.
    connect(exchange, SIGNAL(declared()), this, SLOT(exchangeDeclared()), Qt::UniqueConnection);
    exchange->declare(Amqp::Exchange::FanOut);
}

void DialogoPedido::exchangeDeclared()
{
    auto *exchange = qobject_cast<Amqp::Exchange *>(sender());
    if (!exchange) {
        qDebug() << "aqui";
        return;
    }
    if (!mensagemPorEnviar)
        return;
    // Not carried now: stays pending for the next connected().
    if (exchange->publish(message, QString()))
        mensagemPorEnviar = false;
}
