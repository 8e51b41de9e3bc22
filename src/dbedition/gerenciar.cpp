#include "dbedition/gerenciar.h"
#include "ui_gerenciar.h"

#include <QDebug>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include "common/bancodados.h"
#include "dbedition/editaritem.h"
#include "dbedition/sqlmenu.h"
#include "menu/formitem.h"
#include "menu/keypad.h"
#include "widgets/delegates.h"

namespace Banco {

namespace {

// Columns of the item list, in the order the list statement selects them.
enum Coluna {
    ColIdCardapio = 0,
    ColIdMenu = 1,
    ColIdPrecoItem = 2,
    ColCodigo = 3,
    ColNome = 4,
    ColDescricao = 5,
    ColTipo = 6,
    ColMenu = 7,
    ColTamanho = 8,
    ColPreco = 9,
    ColMascara = 10,
    ColIdItemCardapio = 11,
};

} // namespace

Gerenciar::Gerenciar(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Gerenciar)
{
    ui->setupUi(this);
    ui->tabWidget->setCurrentIndex(0);
    modelMenu = new QSqlQueryModel(this);
    modelTipo = new QSqlQueryModel(this);
    modelTamanho = new QSqlQueryModel(this);
    modelAtivos = new QSqlQueryModel(this);
    modelPausados = new QSqlQueryModel(this);
    proxyAtivos = new QSortFilterProxyModel(this);
    proxyPausados = new QSortFilterProxyModel(this);
    conectarBanco(QStringLiteral("menu"), banco);
    ui->pushButton_item->setEnabled(false);
}

Gerenciar::~Gerenciar()
{
    delete ui;
}

void Gerenciar::iniciar(int id)
{
    idPizzaria = id;
    LerMenu(id, modelMenu);
    FormItem::preencherCombo(ui->comboBox_menu, QStringLiteral("Escolha Menu..."), modelMenu, 0, 1);
    lerTipoCardapioSql(id, modelTipo, banco);
    FormItem::preencherCombo(ui->comboBox_tipo, QStringLiteral("Escolha Tipo..."), modelTipo, 0, 1);
    lerTamanhoSql(id, modelTamanho, banco);
    FormItem::preencherCombo(ui->comboBox_tamanho, QStringLiteral("Escolha Tamanho..."),
                             modelTamanho, 0, 1);
}

void Gerenciar::AtualizarTela()
{
    filtroNome = ui->lineEdit_filtro->text();
    struct Lado {
        QSqlQueryModel *model;
        QSortFilterProxyModel *proxy;
        QTableView *view;
        int ativo;
    };
    for (const Lado &lado : {Lado{modelAtivos, proxyAtivos, ui->tableView_ativos, 1},
                             Lado{modelPausados, proxyPausados, ui->tableView_pausados, 0}}) {
        LerItens(idPizzaria, filtroNome, filtroMenu, filtroTipo, filtroTamanho, lado.model,
                 lado.ativo);
        // The view takes the proxy before the columns are hidden: a header
        // without sections ignores hideColumn, and the first load would show
        // the ids.
        FormItem::mostrarOrdenavel(lado.model, lado.proxy, lado.view);
        for (int c : {ColIdCardapio, ColIdMenu, ColIdPrecoItem, ColMenu, ColIdItemCardapio})
            lado.view->hideColumn(c);
        // One delegate per table for the dialog's life rather than one per reload.
        if (!lado.view->itemDelegateForColumn(ColPreco))
            lado.view->setItemDelegateForColumn(ColPreco, new NumberFormatDelegate(this));
        lado.view->resizeColumnsToContents();
    }
    for (QSqlQueryModel *model : {modelAtivos, modelPausados}) {
        model->setHeaderData(ColCodigo, Qt::Horizontal, tr("ID"));
        model->setHeaderData(ColNome, Qt::Horizontal, tr("Item"));
        model->setHeaderData(ColDescricao, Qt::Horizontal, tr("Descrição"));
        model->setHeaderData(ColTipo, Qt::Horizontal, tr("Categoria"));
        model->setHeaderData(ColTamanho, Qt::Horizontal, tr("Tamanho"));
        model->setHeaderData(ColPreco, Qt::Horizontal, tr("Preço\n(R$)"));
        model->setHeaderData(ColMascara, Qt::Horizontal, tr("Máscara"));
    }
}

void Gerenciar::LerMenu(int id, QSqlQueryModel *model)
{
    SqlMenu::lerMenu(id, model, banco);
}

void Gerenciar::LerItens(int id, QString filtro, QString menu, QString tipo, QString tamanho,
                         QSqlQueryModel *model, int ativo)
{
    SqlMenu::lerItens(id, filtro, menu, tipo, tamanho, ativo, model, banco);
}

bool Gerenciar::AtualizaPreco(int id, float preco)
{
    return SqlMenu::atualizaPreco(id, preco, banco);
}

bool Gerenciar::AtualizaAtivo(QVariantList id, QVariantList ativo)
{
    return SqlMenu::atualizaAtivo(id, ativo, banco);
}

void Gerenciar::on_pushButton_pausar_clicked()
{
    mudarAtivo(0);
}

void Gerenciar::on_comboBox_menu_activated(QString arg1)
{
    const bool escolhido = ui->comboBox_menu->currentIndex() != 0;
    filtroMenu = escolhido ? arg1 : QString();
    AtualizarTela();
    ui->pushButton_item->setEnabled(escolhido);
}

void Gerenciar::on_comboBox_tamanho_activated(QString arg1)
{
    filtroTamanho = ui->comboBox_tamanho->currentIndex() != 0 ? arg1 : QString();
    AtualizarTela();
}

void Gerenciar::on_comboBox_tipo_activated(QString arg1)
{
    filtroTipo = ui->comboBox_tipo->currentIndex() != 0 ? arg1 : QString();
    AtualizarTela();
}

void Gerenciar::on_pushButton_filtro_clicked()
{
    AtualizarTela();
}

void Gerenciar::on_tableView_ativos_doubleClicked(QModelIndex index)
{
    const QSqlRecord linha = modelAtivos->record(proxyAtivos->mapToSource(index).row());
    const int idPreco = linha.value(ColIdPrecoItem).toInt();
    const std::optional<double> novo = precoDoTeclado(linha.value(ColPreco).toFloat(), this);
    if (!novo)
        return;

    // The selected entry is not read again by the reload: "Editar" and
    // "Duplicar" would carry the old price.
    if (AtualizaPreco(idPreco, float(*novo)) && idCardapio != 0 && idPreco == idPrecoItem)
        preco = float(*novo);
    AtualizarTela();
}

void Gerenciar::on_pushButton_venda_clicked()
{
    mudarAtivo(1);
}

void Gerenciar::mudarAtivo(int ativo)
{
    const bool pausar = ativo == 0;
    QSqlQueryModel *model = pausar ? modelAtivos : modelPausados;
    QSortFilterProxyModel *proxy = pausar ? proxyAtivos : proxyPausados;
    QTableView *view = pausar ? ui->tableView_ativos : ui->tableView_pausados;

    // One batch row per selected cell, as the staff selected them: three cells
    // of one row update that entry three times to the same value.
    QVariantList ids;
    QVariantList valores;
    for (int linha : FormItem::linhasSelecionadas(this, model, proxy, view)) {
        ids << model->record(linha).value(ColIdCardapio).toInt();
        valores << ativo;
    }
    if (ids.isEmpty())
        return;
    AtualizaAtivo(ids, valores);
    AtualizarTela();
}

void Gerenciar::on_pushButton_item_clicked()
{
    abrirEditor(true);
}

void Gerenciar::on_tableView_ativos_clicked(QModelIndex index)
{
    const QSqlRecord linha = modelAtivos->record(proxyAtivos->mapToSource(index).row());
    auto celula = [&](int coluna) { return linha.value(coluna); };
    idCardapio = celula(ColIdCardapio).toInt();
    idMenu = celula(ColIdMenu).toInt();
    idPrecoItem = celula(ColIdPrecoItem).toInt();
    mascara = celula(ColMascara).toInt();
    idItemCardapio = celula(ColIdItemCardapio).toInt();
    codigo = celula(ColCodigo).toString();
    nome = celula(ColNome).toString();
    descricao = celula(ColDescricao).toString();
    tipo = celula(ColTipo).toString();
    tamanho = celula(ColTamanho).toString();
    preco = celula(ColPreco).toFloat();
}

void Gerenciar::on_pushButton_editar_clicked()
{
    abrirEditor(false);
}

void Gerenciar::abrirEditor(bool duplicar)
{
    if (idCardapio == 0) {
        QMessageBox::critical(this, tr("Seleção"), tr("Nenhum Item Selecionado"));
        return;
    }
    EditarItem editor(nullptr);
    editor.iniciar(idPizzaria, duplicar ? 0 : idCardapio, idMenu, filtroMenu, mascara, &banco);
    editor.preencher(codigo, nome, descricao, tipo, tamanho, preco, idPrecoItem, idItemCardapio);
    editor.setModal(true);
    editor.exec();
    AtualizarTela();
}

} // namespace Banco
