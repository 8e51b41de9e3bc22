#include "pedido.h"
#include "ui_pedido.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QTableWidgetItem>

#include "apiloja.h"
#include "frase.h"
#include "funcoes.h"
#include "globals.h"
#include "impressao.h"
#include "recibo.h"

#include <memory>

namespace {

// Order status codes as the lines carry them.
const int statusAprovado = 1;
const int statusCancelado = 2;
const int statusEntrega = 3;

QJsonTableModel::Heading coluna(const QString &titulo, const QString &chave)
{
    QJsonTableModel::Heading h;
    h.insert(QStringLiteral("title"), titulo);
    h.insert(QStringLiteral("index"), chave);
    return h;
}

} // namespace

Pedido::Pedido(QWidget *parent) : Pedido(Opcoes(), parent)
{
}

Pedido::Pedido(const Opcoes &opcoes, QWidget *parent)
    : DialogoPedido(parent, opcoes.formaAnterior ? std::optional<qreal>(kMargemFixaPontos)
                                                 : std::nullopt),
      opcoes(opcoes),
      ui(new Ui::Pedido)
{
    ui->setupUi(this);
    prepararFormulario(ui->tableWidget_pedido);
    timer.start(opcoes.msFechamento);
    if (opcoes.formaAnterior)
        ui->label_complemento->hide();
}

Pedido::~Pedido()
{
    delete ui;
}

bool Pedido::ExibirPedido(int numpedido, int id_pizzaria, bool pendente)
{
    this->numpedido = numpedido;
    this->id_pizzaria = id_pizzaria;
    alarmePendente = pendente;

    cabecalho = LerCliente(numpedido, id_pizzaria);
    if (cabecalho.isEmpty()) {
        if (opcoes.formaAnterior)
            avisar(QStringLiteral("Pedido"), QStringLiteral("Pedido não encontrado!!!"));
        return false;
    }

    std::unique_ptr<QMessageBox> lendo;
    if (!opcoes.formaAnterior) {
        lendo = std::make_unique<QMessageBox>(this);
        lendo->setWindowTitle(QStringLiteral("Pedido"));
        lendo->setText(QStringLiteral("Lendo detalhes do pedido..."));
        lendo->setWindowModality(Qt::ApplicationModal);
        lendo->setStandardButtons(QMessageBox::NoButton);
        lendo->show();
    }

    const QJsonObject cab = cabecalho.object();
    auto campo = [&cab](const char *chave) { return Recibo::campo(cab, QLatin1String(chave)); };

    const QString sts = campo("sts");
    if (sts == QLatin1String("Aprovado")) {
        ui->pushButton_aprovar->setEnabled(false);
    } else if (sts == QLatin1String("Cancelado")) {
        ui->pushButton_aprovar->setEnabled(false);
        ui->pushButton_cancelar->setEnabled(false);
        ui->pushButton_entrega->setEnabled(false);
    }

    ui->label_numpedido->setText(QStringLiteral("Pedido: ") + QString::number(numpedido));
    ui->label_nome->setText(campo("nome_user"));
    if (opcoes.formaAnterior)
        ui->label_fone->setText(QStringLiteral("%1 / %2").arg(campo("fone"), campo("userfone")));
    else
        ui->label_fone->setText(campo("userfone"));
    ui->label_rua->setText(Recibo::linhaRua(cab));
    ui->label_bairro->setText(campo("bairro"));
    ui->label_cidade->setText(campo("cidade"));
    ui->label_referencia->setText(campo("referencia"));
    if (!opcoes.formaAnterior)
        ui->label_complemento->setText(campo("complemento"));
    ui->label_obsfinal->setText(QStringLiteral("Obs. final:") + campo("info_final"));
    ui->label_valor->setText(QStringLiteral("Valor: R$%1").arg(campo("valor")));
    ui->label_desconto->setText(QStringLiteral("Desconto: R$%1").arg(campo("desconto")));
    ui->label_entrega->setText(QStringLiteral("Taxa de Entrega: R$%1").arg(campo("taxa_entrega")));
    ui->label_total->setText(QStringLiteral("Total: R$%1").arg(Recibo::fixo2(Recibo::totalPedido(cab))));
    ui->label_pagamento->setText(campo("modopag").toUpper());
    if (!opcoes.formaAnterior || !campo("cpf").isEmpty())
        ui->label_cpf->setText(QStringLiteral("CPF:") + campo("cpf"));

    QStringList titulos{QStringLiteral("Qtde"), QStringLiteral("Menu"), QStringLiteral("Tamanho"),
                        QStringLiteral("Item"), QStringLiteral("Obs.")};
    if (!opcoes.formaAnterior)
        titulos << QStringLiteral("Categoria");
    ui->tableWidget_pedido->clear();
    ui->tableWidget_pedido->setRowCount(0);
    ui->tableWidget_pedido->setColumnCount(titulos.size());
    ui->tableWidget_pedido->setHorizontalHeaderLabels(titulos);

    itens = LerPedido(numpedido, id_pizzaria);
    preencherItens();

    if (opcoes.formaAnterior)
        receipt = Recibo::montarReciboAnterior(
            Recibo::dadosAnteriorDeJson(numpedido, cab, itens.array()));
    else
        receipt = Recibo::montarRecibo(numpedido, cab, itens.array());
    ui->textEdit_teste->setHtml(receipt);
    ui->textEdit_teste->setReadOnly(true);

    switch (status) {
    case 0:
        ui->pushButton_entrega->setEnabled(false);
        break;
    case statusAprovado:
        ui->pushButton_aprovar->setEnabled(false);
        ui->pushButton_entrega->setEnabled(true);
        break;
    case statusEntrega:
        ui->pushButton_aprovar->setEnabled(false);
        ui->pushButton_entrega->setEnabled(false);
        break;
    default:
        break;
    }
    ui->tableWidget_pedido->resizeColumnsToContents();
    if (lendo)
        lendo->hide();
    return true;
}

bool Pedido::pendente()
{
    return alarmePendente;
}

// ---------------------------------------------------------------- actions

void Pedido::on_pushButton_aprovar_clicked()
{
    if (!comInternet())
        return;
    if (!perguntar(QStringLiteral("Aprovar Pedido"),
                   QStringLiteral("Confirma aprovar pedido %1").arg(numpedido)))
        return;

    // The order's notes go back unchanged.
    const QString info = Recibo::campo(cabecalho.object(), QStringLiteral("info_final"));
    if (!AtualStatusPedido(statusAprovado, numpedido, id_pizzaria, info)) {
        avisar(QStringLiteral("Internet"), QStringLiteral("Erro para aprovar o pedido!!!"));
        return;
    }
    ui->pushButton_aprovar->setEnabled(false);
    anunciarStatus(statusAprovado);
    qDebug() << "enviou mensagem";
    on_pushButton_imprimir_clicked();
    alarmePendente = false;
}

bool Pedido::AtualStatusPedido(int status, int numpedido, int id_pizzaria, QString motivo)
{
    Q_UNUSED(id_pizzaria) // the service knows the store from the order
    return atualizaStatusPedidoApi(status, numpedido, motivo);
}

QJsonDocument Pedido::LerCliente(int numpedido, int id_pizzaria)
{
    return lerClienteApi(id_pizzaria, numpedido, chaveApi);
}

QJsonDocument Pedido::LerPedido(int numpedido, int id_pizzaria)
{
    return readOrder(id_pizzaria, numpedido, chaveApi);
}

QString Pedido::inserirEndereco(QString endereco, float desconto, float total)
{
    return Recibo::inserirEndereco(cabecalho.object(), endereco, desconto, total,
                                   Recibo::Loja::atual(), tamanhoFonte);
}

void Pedido::on_pushButton_cancelar_clicked()
{
    if (!comInternet())
        return;
    if (!perguntar(QStringLiteral("Cancelar Pedido"),
                   QStringLiteral("Confirma cancelar pedido %1").arg(numpedido)))
        return;

    // However the reason dialog ends, the cancellation goes on with what it holds.
    QString motivo;
    {
        frase razao;
        razao.setModal(true);
        razao.exec();
        motivo = razao.motivo();
    }
    const QString info = QStringLiteral("motivo:")
                         + Recibo::campo(cabecalho.object(), QStringLiteral("info_final"))
                         + QStringLiteral("\n") + motivo;
    if (!AtualStatusPedido(statusCancelado, numpedido, id_pizzaria, info)) {
        avisar(QStringLiteral("Internet"), QStringLiteral("Erro para cancelar o pedido!!!"));
        return;
    }
    ui->pushButton_aprovar->setEnabled(false);
    ui->pushButton_cancelar->setEnabled(false);
    anunciarStatus(statusCancelado);
    alarmePendente = false;
}

void Pedido::on_pushButton_imprimir_clicked()
{
    imprimirRecibo();
}

void Pedido::on_pushButton_entrega_clicked()
{
    if (!comInternet())
        return;
    // An order the service did not mark as out must not be announced as such
    // to the other desks.
    if (!AtualStatusPedido(statusEntrega, numpedido, id_pizzaria, QString())) {
        avisar(QStringLiteral("Internet"),
               QStringLiteral("Erro para enviar o pedido para entrega!!!"));
        return;
    }
    ui->pushButton_aprovar->setEnabled(false);
    ui->pushButton_cancelar->setEnabled(false);
    anunciarStatus(statusEntrega);
    ui->pushButton_entrega->setEnabled(false);
}

// ---------------------------------------------------------------- helpers

// The lines fill the item table and the order status; the receipt reads the
// same rows through the same line rules.
void Pedido::preencherItens()
{
    // The earlier form shows the menu section as the category.
    const QString chaveSecao = opcoes.formaAnterior ? QStringLiteral("item_menu")
                                                    : QStringLiteral("tipocardapio");
    header.clear();
    header << coluna(QStringLiteral("Qtde"), QStringLiteral("qty"))
           << coluna(opcoes.formaAnterior ? QStringLiteral("Categoria") : QStringLiteral("Menu"),
                     QStringLiteral("item_menu"))
           << coluna(QStringLiteral("Tamanho"), QStringLiteral("nome"))
           << coluna(QStringLiteral("Item"), QStringLiteral("nome_item"))
           << coluna(QStringLiteral("max_item"), QStringLiteral("max_item"))
           << coluna(QStringLiteral("Obs."), QStringLiteral("info"))
           << coluna(QStringLiteral("tipo"), QStringLiteral("tipo"))
           << coluna(QStringLiteral("status"), QStringLiteral("status"))
           << coluna(QStringLiteral("time"), QStringLiteral("time"))
           << coluna(QStringLiteral("data"), QStringLiteral("data"));
    if (!opcoes.formaAnterior)
        header << coluna(QStringLiteral("Categoria"), QStringLiteral("tipocardapio"));
    delete model;
    model = new QJsonTableModel(header, this);
    model->setJson(itens);

    const QVector<Recibo::LinhaItem> linhas =
        Recibo::linhasItens(Recibo::itensDeJson(itens.array(), chaveSecao));
    auto texto = [this](int linha, int col) { return model->data(model->index(linha, col)).toString(); };

    QTableWidget *tabela = ui->tableWidget_pedido;
    for (int r = 0; r < model->rowCount(); ++r) {
        status = model->data(model->index(r, 7)).toInt();
        const Recibo::LinhaItem &l = linhas.at(r);
        tabela->insertRow(tabela->rowCount());
        tabela->setColumnCount(opcoes.formaAnterior ? 5 : 6);
        const int linha = tabela->rowCount() - 1;
        tabela->setItem(linha, 0, new QTableWidgetItem(l.qtde));
        tabela->setItem(linha, 1, new QTableWidgetItem(texto(r, 1)));
        tabela->setItem(linha, 2, new QTableWidgetItem(l.tamanho));
        tabela->setItem(linha, 3, new QTableWidgetItem(l.item));
        tabela->setItem(linha, 4, new QTableWidgetItem(texto(r, 5)));
        if (!opcoes.formaAnterior)
            tabela->setItem(linha, 5, new QTableWidgetItem(texto(r, 10)));
    }
}
