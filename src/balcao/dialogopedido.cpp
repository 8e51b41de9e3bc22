#include "balcao/dialogopedido.h"

#include <QDebug>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include "balcao/brokerlogs.h"
#include "balcao/enviologs.h"
#include "balcao/frase.h"
#include "balcao/impressao.h"
#include "common/amqp/amqpexchange.h"
#include "common/globals.h"
#include "widgets/perguntar.h"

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
    envio = new EnvioLogs;
    envio->configurar(BrokerLogs::Conexao{host, virtualHost, port, user, password});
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
    mensagemPorEnviar = true;
    start();
}

void DialogoPedido::soltarCliente()
{
    if (!envio)
        return;
    // The publisher outlives the dialog until its texts are out: the other
    // desks' dialogs of the order close on it.
    envio->soltar();
    envio = nullptr;
}

// ----------------------------------------------------------------- broker

void DialogoPedido::start()
{
    if (!envio) {
        if (mensagemPorEnviar)
            qWarning() << "sem broker configurado; mensagem não enviada:" << message;
        mensagemPorEnviar = false;
        return;
    }
    if (!mensagemPorEnviar) {
        envio->conectar();
        return;
    }
    mensagemPorEnviar = false;
    envio->enviar(message);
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

// The publisher runs its chain itself; these steps can be asked again at any
// time without effect.
void DialogoPedido::clientConnected()
{
    if (envio)
        envio->aoConectar();
}

void DialogoPedido::exchangeDeclared()
{
    if (!qobject_cast<Amqp::Exchange *>(sender())) {
        qDebug() << "aqui";
        return;
    }
    if (envio)
        envio->aoDeclararExchange(sender());
}
