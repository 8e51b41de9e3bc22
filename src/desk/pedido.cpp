#include "pedido.h"
#include "ui_pedido.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>

#include "apiloja.h"
#include "globals.h"
#include "impressao.h"
#include "recibo.h"

#include <memory>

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
    prepararFormulario(ui);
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

    Cabecalho rotulos;
    rotulos.nome = campo("nome_user");
    rotulos.fone = opcoes.formaAnterior
                       ? QStringLiteral("%1 / %2").arg(campo("fone"), campo("userfone"))
                       : campo("userfone");
    rotulos.rua = Recibo::linhaRua(cab);
    rotulos.bairro = campo("bairro");
    rotulos.cidade = campo("cidade");
    rotulos.referencia = campo("referencia");
    rotulos.infoFinal = campo("info_final");
    rotulos.valor = campo("valor");
    rotulos.desconto = campo("desconto");
    rotulos.taxaEntrega = campo("taxa_entrega");
    rotulos.total = Recibo::fixo2(Recibo::totalPedido(cab));
    rotulos.pagamento = campo("modopag").toUpper();
    rotulos.cpf = campo("cpf");
    rotulos.comCpf = !opcoes.formaAnterior || !rotulos.cpf.isEmpty();
    mostrarCabecalho(rotulos);
    if (!opcoes.formaAnterior)
        ui->label_complemento->setText(campo("complemento"));

    iniciarItens(!opcoes.formaAnterior);

    itens = LerPedido(numpedido, id_pizzaria);
    preencherItens();

    if (opcoes.formaAnterior)
        receipt = Recibo::montarReciboAnterior(
            Recibo::dadosAnteriorDeJson(numpedido, cab, itens.array()));
    else
        receipt = Recibo::montarRecibo(numpedido, cab, itens.array());
    mostrarRecibo();
    ajustarBotoes(status, false);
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
    if (!confirmarAcao(QStringLiteral("Aprovar Pedido"),
                       QStringLiteral("Confirma aprovar pedido %1")))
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
    if (!confirmarAcao(QStringLiteral("Cancelar Pedido"),
                       QStringLiteral("Confirma cancelar pedido %1")))
        return;

    const QString motivo = pedirMotivo();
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
    header << QJsonTableModel::coluna(QStringLiteral("Qtde"), QStringLiteral("qty"))
           << QJsonTableModel::coluna(opcoes.formaAnterior ? QStringLiteral("Categoria") : QStringLiteral("Menu"),
                     QStringLiteral("item_menu"))
           << QJsonTableModel::coluna(QStringLiteral("Tamanho"), QStringLiteral("nome"))
           << QJsonTableModel::coluna(QStringLiteral("Item"), QStringLiteral("nome_item"))
           << QJsonTableModel::coluna(QStringLiteral("max_item"), QStringLiteral("max_item"))
           << QJsonTableModel::coluna(QStringLiteral("Obs."), QStringLiteral("info"))
           << QJsonTableModel::coluna(QStringLiteral("tipo"), QStringLiteral("tipo"))
           << QJsonTableModel::coluna(QStringLiteral("status"), QStringLiteral("status"))
           << QJsonTableModel::coluna(QStringLiteral("time"), QStringLiteral("time"))
           << QJsonTableModel::coluna(QStringLiteral("data"), QStringLiteral("data"));
    if (!opcoes.formaAnterior)
        header << QJsonTableModel::coluna(QStringLiteral("Categoria"), QStringLiteral("tipocardapio"));
    delete model;
    model = new QJsonTableModel(header, this);
    model->setJson(itens);

    const QVector<Recibo::LinhaItem> linhas =
        Recibo::linhasItens(Recibo::itensDeJson(itens.array(), chaveSecao));
    auto texto = [this](int linha, int col) { return model->data(model->index(linha, col)).toString(); };

    for (int r = 0; r < model->rowCount(); ++r) {
        status = model->data(model->index(r, 7)).toInt();
        const Recibo::LinhaItem &l = linhas.at(r);
        QStringList celulas{l.qtde, texto(r, 1), l.tamanho, l.item, texto(r, 5)};
        if (!opcoes.formaAnterior)
            celulas << texto(r, 10);
        acrescentarItem(celulas);
    }
}
