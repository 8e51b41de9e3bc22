#include "desk/pedido.h"
#include "ui_pedido.h"

#include <QMessageBox>

#include "balcao/recibo.h"
#include "common/globals.h"

Pedido::Pedido(QWidget *parent)
    : PedidoOnline(parent, ClienteRest::padrao()),
      ui(new Ui::Pedido)
{
    ui->setupUi(this);
    prepararFormulario(ui);
}

Pedido::~Pedido()
{
    delete ui;
}

bool Pedido::ExibirPedido(int numpedido, int id_pizzaria, bool pendente)
{
    alarmePendente = pendente;
    if (!lerCabecalho(numpedido, id_pizzaria))
        return false;

    QMessageBox lendo(this);
    lendo.setWindowTitle(QStringLiteral("Pedido"));
    lendo.setText(QStringLiteral("Lendo detalhes do pedido..."));
    lendo.setWindowModality(Qt::ApplicationModal);
    lendo.setStandardButtons(QMessageBox::NoButton);
    lendo.show();
    mostrarPedido();
    lendo.hide();
    return true;
}

bool Pedido::pendente()
{
    return alarmePendente;
}

void Pedido::on_pushButton_aprovar_clicked()
{
    if (aprovar())
        alarmePendente = false;
}

bool Pedido::AtualStatusPedido(int status, int numpedido, int id_pizzaria, QString motivo)
{
    Q_UNUSED(id_pizzaria) // the service knows the store from the order
    return atualizarStatus(status, numpedido, motivo);
}

QJsonDocument Pedido::LerCliente(int numpedido, int id_pizzaria)
{
    return lerCliente(numpedido, id_pizzaria);
}

QJsonDocument Pedido::LerPedido(int numpedido, int id_pizzaria)
{
    return lerLinhas(numpedido, id_pizzaria);
}

QString Pedido::inserirEndereco(QString endereco, float desconto, float total)
{
    return Recibo::inserirEndereco(cabecalho.object(), endereco, desconto, total,
                                   Recibo::Loja::atual(), tamanhoFonte);
}

void Pedido::on_pushButton_cancelar_clicked()
{
    if (cancelar())
        alarmePendente = false;
}

void Pedido::on_pushButton_imprimir_clicked()
{
    imprimirRecibo();
}

void Pedido::on_pushButton_entrega_clicked()
{
    enviarParaEntrega();
}

void Pedido::mostrarRotulos(const QJsonObject &cab)
{
    Cabecalho rotulos = rotulosComuns(cab);
    rotulos.fone = Recibo::campo(cab, QStringLiteral("userfone"));
    mostrarCabecalho(rotulos);
    ui->label_complemento->setText(Recibo::campo(cab, QStringLiteral("complemento")));
}

PedidoOnline::FormaLinhas Pedido::formaLinhas() const
{
    FormaLinhas forma;
    forma.colunas = colunasLinhas(QStringLiteral("Menu"))
                    << QJsonTableModel::coluna(QStringLiteral("Categoria"),
                                               QStringLiteral("tipocardapio"));
    forma.chaveSecao = QStringLiteral("tipocardapio");
    forma.colunaCategoria = 10;
    return forma;
}

QString Pedido::montarRecibo(const QJsonObject &cab, const QJsonArray &linhas) const
{
    return Recibo::montarRecibo(numpedido, cab, linhas);
}
