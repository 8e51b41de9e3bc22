#include "dbedition/pedido.h"
#include "ui_pedidobanco.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QMediaPlayer>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QUrl>

#include "balcao/impressao.h"
#include "balcao/recibo.h"
#include "common/bancodados.h"
#include "common/globals.h"
#include "dbedition/sqlloja.h"

namespace Banco {

namespace {

// Columns of the header record.
enum Cabecalho {
    cNome = 0,
    cFone = 1,
    cRua = 3,
    cNumero = 4,
    cApto = 5,
    cBairro = 6,
    cComplemento = 7,
    cCidade = 8,
    cReferencia = 9,
    cValor = 10,
    cTaxaEntrega = 11,
    cModoPag = 12,
    cTroco = 14,
    cInfoFinal = 16,
    cBandeira = 17,
    cCpf = 18,
    cFoneEndereco = 19,
    cDesconto = 20,
};

// Columns of a lines record.
enum Linha {
    lQty = 0,
    lMenu = 1,
    lTamanho = 2,
    lItem = 3,
    lMaxItem = 4,
    lInfo = 5,
    lTipo = 6,
    lStatus = 7,
    lTime = 8,
    lData = 9,
};

} // namespace

Pedido::Pedido(QWidget *parent)
    // This edition has no margin setting: receipts print with 1 mm.
    : DialogoPedido(parent, kMargemFixaPontos), ui(new Ui::PedidoBanco)
{
    ui->setupUi(this);
    prepararFormulario(ui);

    player = new QMediaPlayer(this);
    player->setMedia(QUrl::fromLocalFile(QDir::current().absoluteFilePath(
        QStringLiteral("sound/fone.mp3"))));
}

Pedido::~Pedido()
{
    delete ui;
}

void Pedido::ExibirPedido(int numpedido, int id_pizzaria, bool *quieto)
{
    this->numpedido = numpedido;
    this->id_pizzaria = id_pizzaria;
    this->quieto = quieto;

    modelCabecalho = std::make_unique<QSqlQueryModel>();
    modelItens = std::make_unique<QSqlQueryModel>();
    LerCliente(numpedido, id_pizzaria, modelCabecalho.get());
    LerPedido(numpedido, id_pizzaria, modelItens.get());
    receipt.clear();

    if (modelCabecalho->rowCount() == 0) {
        avisar(QStringLiteral("Pedido"), QStringLiteral("Pedido não encontrado!!!"));
        return;
    }

    const QSqlRecord cab = modelCabecalho->record(0);
    auto texto = [&cab](int coluna) { return cab.value(coluna).toString(); };

    const QString apto = texto(cApto);
    Recibo::DadosAnterior dados;
    dados.numero = numpedido;
    dados.nome = texto(cNome);
    dados.fone = QStringLiteral("%1 / %2").arg(texto(cFone), texto(cFoneEndereco));
    dados.rua = Recibo::linhaRua(texto(cRua), texto(cNumero), texto(cComplemento), apto,
                                 apto.toInt() != 0);
    dados.bairro = texto(cBairro);
    dados.cidade = texto(cCidade);
    dados.referencia = texto(cReferencia);
    dados.infoFinal = texto(cInfoFinal);
    dados.cpf = texto(cCpf);
    dados.valor = texto(cValor);
    dados.desconto = texto(cDesconto);
    dados.taxaEntrega = texto(cTaxaEntrega);
    dados.pagamento = Recibo::textoPagamentoCodigo(cab.value(cModoPag).toInt(), texto(cBandeira),
                                                   texto(cTroco));

    // The labels show the money with two decimals, the receipt as stored.
    const float valor = cab.value(cValor).toFloat();
    const float taxaEntrega = cab.value(cTaxaEntrega).toFloat();
    const float desconto = cab.value(cDesconto).toFloat();
    mostrarCabecalho({dados.nome, dados.fone, dados.rua, dados.bairro, dados.cidade,
                      dados.referencia, dados.infoFinal, Recibo::fixo2(valor),
                      Recibo::fixo2(desconto), Recibo::fixo2(taxaEntrega),
                      Recibo::fixo2(Recibo::totalPedido(valor, taxaEntrega, desconto)),
                      dados.pagamento, dados.cpf});

    // The lines select joins the lines to the order, so an order without
    // lines still gives one row, with no line in it: that row is no item.
    QVector<QSqlRecord> linhas;
    while (modelItens->canFetchMore())
        modelItens->fetchMore();
    for (int r = 0; r < modelItens->rowCount(); ++r) {
        const QSqlRecord l = modelItens->record(r);
        if (!l.isNull(lQty))
            linhas.append(l);
    }
    if (!linhas.isEmpty())
        dados.horario = QDateTime::fromSecsSinceEpoch(linhas.first().value(lData).toLongLong())
                            .toString(QStringLiteral("(dd/MM/yy HH:mm)"));
    for (const QSqlRecord &l : linhas) {
        Recibo::Item it;
        it.qty = l.value(lQty).toString();
        it.secao = l.value(lMenu).toString();
        it.nome = l.value(lTamanho).toString();
        it.nomeItem = l.value(lItem).toString();
        it.maxItem = l.value(lMaxItem).toString();
        it.info = l.value(lInfo).toString();
        it.tipo = l.value(lTipo).toInt();
        it.time = l.value(lTime).toInt();
        dados.itens.append(it);
    }

    iniciarItens(false);
    const QVector<Recibo::LinhaItem> textos = Recibo::linhasItens(dados.itens);
    for (int r = 0; r < linhas.size(); ++r) {
        status = linhas.at(r).value(lStatus).toInt();
        const Recibo::LinhaItem &t = textos.at(r);
        acrescentarItem({t.qtde, t.secao, t.tamanho, t.item, t.info});
    }

    receipt = Recibo::montarReciboAnterior(dados);
    mostrarRecibo();
    ajustarBotoes(status, true);
    ui->tableWidget_pedido->resizeColumnsToContents();
}

// ---------------------------------------------------------------- actions

void Pedido::on_pushButton_aprovar_clicked()
{
    if (!confirmarAcao(QStringLiteral("Aprovar Pedido"),
                       QStringLiteral("Confirma aprovar pedido %1")))
        return;
    // A status the database did not take is announced to no desk and
    // printed nowhere.
    if (!AtualStatusPedido(statusAprovado, numpedido, id_pizzaria, QString())) {
        avisar(QStringLiteral("Internet"), QStringLiteral("Erro para aprovar o pedido!!!"));
        return;
    }
    depoisDaAcao(statusAprovado, true);
    qDebug() << "enviou mensagem";
    imprimirRecibo();
}

bool Pedido::AtualStatusPedido(int status, int numpedido, int id_pizzaria, QString motivo)
{
    const bool conectou = conectarBanco(QStringLiteral("db2"), db2);
    // Only a cancellation writes its reason.
    const std::optional<QString> infoFinal =
            status == statusCancelado ? std::optional<QString>(motivo) : std::nullopt;
    return conectou && SqlLoja::atualizaStatusPedido(id_pizzaria, numpedido, status, infoFinal, db2);
}

void Pedido::LerCliente(int numpedido, int id_pizzaria, QSqlQueryModel *model)
{
    conectarBanco(QStringLiteral("cliente"), cliente);
    SqlLoja::lerCliente(id_pizzaria, numpedido, model, cliente);
}

void Pedido::LerPedido(int numpedido, int id_pizzaria, QSqlQueryModel *model)
{
    QSqlDatabase db;
    conectarBanco(QStringLiteral("db2"), db);
    SqlLoja::lerPedido(id_pizzaria, numpedido, model, db);
}

void Pedido::on_pushButton_cancelar_clicked()
{
    if (!confirmarAcao(QStringLiteral("Cancelar Pedido"),
                       QStringLiteral("Confirma cancelar pedido %1")))
        return;
    if (!AtualStatusPedido(statusCancelado, numpedido, id_pizzaria,
                           QStringLiteral("motivo:") + pedirMotivo())) {
        avisar(QStringLiteral("Internet"), QStringLiteral("Erro para cancelar o pedido!!!"));
        return;
    }
    depoisDaAcao(statusCancelado, true);
}

void Pedido::on_pushButton_imprimir_clicked()
{
    imprimirRecibo();
}

void Pedido::on_pushButton_entrega_clicked()
{
    if (!comInternet())
        return;
    if (!AtualStatusPedido(statusEntrega, numpedido, id_pizzaria, QString())) {
        avisar(QStringLiteral("Internet"),
               QStringLiteral("Erro para enviar o pedido para entrega!!!"));
        return;
    }
    depoisDaAcao(statusEntrega, false);
    ui->pushButton_entrega->setEnabled(false);
}

// ---------------------------------------------------------------- helpers

void Pedido::depoisDaAcao(int novoStatus, bool aquietar)
{
    player->stop();
    ui->pushButton_aprovar->setEnabled(false);
    ui->pushButton_cancelar->setEnabled(false);
    if (aquietar && quieto)
        *quieto = true;
    anunciarStatus(novoStatus);
}

} // namespace Banco
