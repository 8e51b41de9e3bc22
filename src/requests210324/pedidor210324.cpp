#include "requests210324/pedidor210324.h"
#include "ui_pedidor210324.h"

#include "balcao/impressao.h"
#include "balcao/recibo.h"
#include "requests210324/globaisr210324.h"
#include "requests210324/recibor210324.h"
#include "requests210324/rest210324.h"

namespace R210324 {

namespace {

const int msFechamento = 1000;

} // namespace

Pedido::Pedido(QWidget *parent)
    : PedidoOnline(parent, clienteRest(), kMargemFixaPontos),
      ui(new Ui::PedidoR210324)
{
    ui->setupUi(this);
    prepararFormulario(ui);
    alarme = false;
    timer.start(msFechamento);
}

Pedido::~Pedido()
{
    delete ui;
}

bool Pedido::ExibirPedido(int numpedido, int id_pizzaria)
{
    if (!lerCabecalho(numpedido, id_pizzaria)) {
        avisar(QStringLiteral("Pedido"), QStringLiteral("Pedido não encontrado!!!"));
        return false;
    }
    mostrarPedido();
    return true;
}

void Pedido::on_pushButton_aprovar_clicked()
{
    aprovar();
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

void Pedido::on_pushButton_cancelar_clicked()
{
    cancelar();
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
    rotulos.fone = QStringLiteral("%1 / %2").arg(Recibo::campo(cab, QStringLiteral("fone")),
                                                 Recibo::campo(cab, QStringLiteral("userfone")));
    rotulos.comCpf = !rotulos.cpf.isEmpty();
    mostrarCabecalho(rotulos);
}

PedidoOnline::FormaLinhas Pedido::formaLinhas() const
{
    FormaLinhas forma;
    forma.colunas = colunasLinhas(QStringLiteral("Categoria"));
    forma.chaveSecao = QStringLiteral("item_menu");
    return forma;
}

QString Pedido::montarRecibo(const QJsonObject &cab, const QJsonArray &linhas) const
{
    return Recibo::montarReciboAnterior(dadosDoRecibo(numpedido, cab, linhas));
}

} // namespace R210324
