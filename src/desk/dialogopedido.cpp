#include "dialogopedido.h"

#include <QDebug>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include "amqpclient.h"
#include "amqpexchange.h"
#include "brokerlogs.h"
#include "frase.h"
#include "funcoes.h"
#include "globals.h"
#include "impressao.h"

namespace {

const QString exchangeLogs = QStringLiteral("logs");

} // namespace

DialogoPedido::DialogoPedido(QWidget *parent, std::optional<qreal> margemFixaPontos)
    : QDialog(parent), marcaStatus(BrokerLogs::marcaStatus()), margemFixa(margemFixaPontos)
{
    connect(&timer, &QTimer::timeout, this, &DialogoPedido::spoolerTimeout);
    timer.start(msFechamentoPadrao);
}

DialogoPedido::~DialogoPedido()
{
    soltarCliente();
}

void DialogoPedido::prepararJanela()
{
    setWindowFlags(Qt::WindowFlags());
    connect(tela.tabela->horizontalHeader(), SIGNAL(sectionResized(int, int, int)), tela.tabela,
            SLOT(resizeRowsToContents()));
}

void DialogoPedido::mostrarCabecalho(const Cabecalho &c)
{
    tela.numpedido->setText(QStringLiteral("Pedido: ") + QString::number(numpedido));
    tela.nome->setText(c.nome);
    tela.fone->setText(c.fone);
    tela.rua->setText(c.rua);
    tela.bairro->setText(c.bairro);
    tela.cidade->setText(c.cidade);
    tela.referencia->setText(c.referencia);
    tela.obsFinal->setText(QStringLiteral("Obs. final:") + c.infoFinal);
    tela.valor->setText(QStringLiteral("Valor: R$%1").arg(c.valor));
    tela.desconto->setText(QStringLiteral("Desconto: R$%1").arg(c.desconto));
    tela.taxaEntrega->setText(QStringLiteral("Taxa de Entrega: R$%1").arg(c.taxaEntrega));
    tela.total->setText(QStringLiteral("Total: R$%1").arg(c.total));
    tela.pagamento->setText(c.pagamento);
    if (c.comCpf)
        tela.cpf->setText(QStringLiteral("CPF:") + c.cpf);
}

void DialogoPedido::iniciarItens(bool comCategoria)
{
    QStringList titulos{QStringLiteral("Qtde"), QStringLiteral("Menu"), QStringLiteral("Tamanho"),
                        QStringLiteral("Item"), QStringLiteral("Obs.")};
    if (comCategoria)
        titulos << QStringLiteral("Categoria");
    tela.tabela->clear();
    tela.tabela->setRowCount(0);
    tela.tabela->setColumnCount(titulos.size());
    tela.tabela->setHorizontalHeaderLabels(titulos);
}

void DialogoPedido::acrescentarItem(const QStringList &celulas)
{
    const int linha = tela.tabela->rowCount();
    tela.tabela->insertRow(linha);
    for (int c = 0; c < celulas.size(); ++c)
        tela.tabela->setItem(linha, c, new QTableWidgetItem(celulas.at(c)));
}

void DialogoPedido::mostrarRecibo()
{
    tela.recibo->setHtml(receipt);
    tela.recibo->setReadOnly(true);
}

void DialogoPedido::ajustarBotoes(int status, bool fecharCancelar)
{
    if (status == 0) {
        tela.entrega->setEnabled(false);
    } else if (status == statusAprovado || status == statusEntrega) {
        tela.aprovar->setEnabled(false);
        if (fecharCancelar)
            tela.cancelar->setEnabled(false);
        tela.entrega->setEnabled(status == statusAprovado);
    }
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

bool DialogoPedido::confirmarAcao(const QString &titulo, const QString &pergunta)
{
    return comInternet() && perguntar(titulo, pergunta.arg(numpedido));
}

QString DialogoPedido::pedirMotivo()
{
    frase razao;
    razao.setModal(true);
    razao.exec();
    return razao.motivo();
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
    // The order stays named for the other dialogs of it.
    if (!BrokerLogs::statusDesde(numpedido, marcaStatus))
        return;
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
