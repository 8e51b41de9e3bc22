#include "balcao/pedidoonline.h"

#include <QDebug>
#include <QPushButton>
#include <QTableWidget>

#include "balcao/recibo.h"
#include "common/apiloja.h"
#include "common/globals.h"

PedidoOnline::PedidoOnline(QWidget *parent, const ClienteRest &rest,
                           std::optional<qreal> margemFixaPontos)
    : DialogoPedido(parent, margemFixaPontos), rest(rest)
{
}

bool PedidoOnline::lerCabecalho(int numpedido, int id_pizzaria)
{
    this->numpedido = numpedido;
    this->id_pizzaria = id_pizzaria;
    cabecalho = lerCliente(numpedido, id_pizzaria);
    return !cabecalho.isEmpty();
}

void PedidoOnline::mostrarPedido()
{
    const QJsonObject cab = cabecalho.object();
    const QString sts = Recibo::campo(cab, QStringLiteral("sts"));
    if (sts == QLatin1String("Aprovado")) {
        botaoAprovar()->setEnabled(false);
    } else if (sts == QLatin1String("Cancelado")) {
        botaoAprovar()->setEnabled(false);
        botaoCancelar()->setEnabled(false);
        botaoEntrega()->setEnabled(false);
    }
    mostrarRotulos(cab);

    const FormaLinhas forma = formaLinhas();
    iniciarItens(forma.colunaCategoria.has_value());
    itens = lerLinhas(numpedido, id_pizzaria);
    preencherItens(forma);

    receipt = montarRecibo(cab, itens.array());
    mostrarRecibo();
    ajustarBotoes(status, false);
    tabelaItens()->resizeColumnsToContents();
}

QJsonTableModel::Header PedidoOnline::colunasLinhas(const QString &tituloSecao)
{
    QJsonTableModel::Header h;
    h << QJsonTableModel::coluna(QStringLiteral("Qtde"), QStringLiteral("qty"))
      << QJsonTableModel::coluna(tituloSecao, QStringLiteral("item_menu"))
      << QJsonTableModel::coluna(QStringLiteral("Tamanho"), QStringLiteral("nome"))
      << QJsonTableModel::coluna(QStringLiteral("Item"), QStringLiteral("nome_item"))
      << QJsonTableModel::coluna(QStringLiteral("max_item"), QStringLiteral("max_item"))
      << QJsonTableModel::coluna(QStringLiteral("Obs."), QStringLiteral("info"))
      << QJsonTableModel::coluna(QStringLiteral("tipo"), QStringLiteral("tipo"))
      << QJsonTableModel::coluna(QStringLiteral("status"), QStringLiteral("status"))
      << QJsonTableModel::coluna(QStringLiteral("time"), QStringLiteral("time"))
      << QJsonTableModel::coluna(QStringLiteral("data"), QStringLiteral("data"));
    return h;
}

DialogoPedido::Cabecalho PedidoOnline::rotulosComuns(const QJsonObject &cab) const
{
    auto campo = [&cab](const char *chave) { return Recibo::campo(cab, QLatin1String(chave)); };
    Cabecalho rotulos;
    rotulos.nome = campo("nome_user");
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
    return rotulos;
}

// ---------------------------------------------------------------- actions

bool PedidoOnline::aprovar()
{
    if (!confirmarAcao(QStringLiteral("Aprovar Pedido"),
                       QStringLiteral("Confirma aprovar pedido %1")))
        return false;

    if (!atualizarStatus(statusAprovado, numpedido, notaDoPedido())) {
        avisar(QStringLiteral("Internet"), QStringLiteral("Erro para aprovar o pedido!!!"));
        return false;
    }
    botaoAprovar()->setEnabled(false);
    anunciarStatus(statusAprovado);
    qDebug() << "enviou mensagem";
    imprimirRecibo();
    return true;
}

bool PedidoOnline::cancelar()
{
    if (!confirmarAcao(QStringLiteral("Cancelar Pedido"),
                       QStringLiteral("Confirma cancelar pedido %1")))
        return false;

    const QString motivo = pedirMotivo();
    const QString info = QStringLiteral("motivo:") + notaDoPedido() + QStringLiteral("\n") + motivo;
    if (!atualizarStatus(statusCancelado, numpedido, info)) {
        avisar(QStringLiteral("Internet"), QStringLiteral("Erro para cancelar o pedido!!!"));
        return false;
    }
    botaoAprovar()->setEnabled(false);
    botaoCancelar()->setEnabled(false);
    anunciarStatus(statusCancelado);
    return true;
}

void PedidoOnline::enviarParaEntrega()
{
    if (!comInternet())
        return;
    // An order the service did not mark as out must not be announced as such
    // to the other desks.
    if (!atualizarStatus(statusEntrega, numpedido, notaDoPedido())) {
        avisar(QStringLiteral("Internet"),
               QStringLiteral("Erro para enviar o pedido para entrega!!!"));
        return;
    }
    botaoAprovar()->setEnabled(false);
    botaoCancelar()->setEnabled(false);
    anunciarStatus(statusEntrega);
    botaoEntrega()->setEnabled(false);
}

QString PedidoOnline::notaDoPedido() const
{
    return Recibo::campo(cabecalho.object(), QStringLiteral("info_final"));
}

bool PedidoOnline::atualizarStatus(int status, int numpedido, const QString &motivo)
{
    // The service knows the store from the order.
    return atualizaStatusPedidoApi(status, numpedido, motivo, rest);
}

QJsonDocument PedidoOnline::lerCliente(int numpedido, int id_pizzaria)
{
    return lerClienteApi(id_pizzaria, numpedido, chaveApi, rest);
}

QJsonDocument PedidoOnline::lerLinhas(int numpedido, int id_pizzaria)
{
    return readOrder(id_pizzaria, numpedido, chaveApi, rest);
}

// ---------------------------------------------------------------- helpers

// The lines fill the item table and the order status; the receipt reads the
// same rows through the same line rules.
void PedidoOnline::preencherItens(const FormaLinhas &forma)
{
    header = forma.colunas;
    delete model;
    model = new QJsonTableModel(header, this);
    model->setJson(itens);

    const QVector<Recibo::LinhaItem> linhas =
        Recibo::linhasItens(Recibo::itensDeJson(itens.array(), forma.chaveSecao));
    auto texto = [this](int linha, int col) { return model->data(model->index(linha, col)).toString(); };

    for (int r = 0; r < model->rowCount(); ++r) {
        status = model->data(model->index(r, 7)).toInt();
        const Recibo::LinhaItem &l = linhas.at(r);
        QStringList celulas{l.qtde, texto(r, 1), l.tamanho, l.item, texto(r, 5)};
        if (forma.colunaCategoria)
            celulas << texto(r, *forma.colunaCategoria);
        acrescentarItem(celulas);
    }
}
