#include "requests210324/gerenciarr210324.h"
#include "ui_gerenciar.h"

#include "requests210324/editaritemr210324.h"
#include "requests210324/promocaor210324.h"
#include "requests210324/rest210324.h"
#include "widgets/delegates.h"

namespace R210324 {

namespace {

const int colDiaSemana = 4;

} // namespace

Gerenciar::Gerenciar(QWidget *parent)
    : GerenciarComum(parent, clienteRest())
{
    prepararFormulario();
}

void Gerenciar::aoIniciar()
{
    carregarMenus();
    carregarTipos();
    carregarTamanhos();
}

void Gerenciar::AtualizarTela()
{
    if (!lerFiltro())
        return;
    recarregarTabela(1);
    recarregarTabela(0);
}

QJsonDocument Gerenciar::lerOVMenuItensbyStatus(int id, int tipo, int tamanho, int status,
                                                QString filtro, QString apiKey)
{
    return lerItens(id, tipo, tamanho, status, filtro, apiKey);
}

bool Gerenciar::AtualizaPreco(int id, float preco)
{
    return atualizarPreco(id, preco);
}

bool Gerenciar::AtualizaAtivo(int id, int ativo)
{
    return atualizarAtivo(id, ativo);
}

void Gerenciar::on_pushButton_pausar_clicked()
{
    mudarStatus(0);
}

void Gerenciar::on_comboBox_menu_activated(QString arg1)
{
    escolherMenu(arg1);
}

void Gerenciar::on_comboBox_tamanho_activated(QString arg1)
{
    escolherTamanho(arg1);
}

void Gerenciar::on_comboBox_tipo_activated(QString arg1)
{
    escolherTipo(arg1);
}

void Gerenciar::on_pushButton_filtro_clicked()
{
    pedirRecarga();
}

void Gerenciar::on_tableView_ativos_doubleClicked(QModelIndex index)
{
    editarPrecoDaLinha(index);
}

void Gerenciar::on_pushButton_venda_clicked()
{
    mudarStatus(1);
}

void Gerenciar::on_pushButton_item_clicked()
{
    abrirEditor(true);
}

void Gerenciar::on_tableView_ativos_clicked(QModelIndex index)
{
    selecionarLinha(index);
}

void Gerenciar::on_pushButton_editar_clicked()
{
    abrirEditor(false);
}

void Gerenciar::on_pushButton_promocoes_clicked()
{
    abrirPromocoes<Promocao>();
}

void Gerenciar::pedirRecarga()
{
    recarga.pedir([this] { AtualizarTela(); });
}

// The week days of the items on sale only.
void Gerenciar::vestirTabela(QTableView *view, bool ativos)
{
    if (ativos && !view->itemDelegateForColumn(colDiaSemana))
        view->setItemDelegateForColumn(colDiaSemana, new WeekDayDelegate(this));
}

void Gerenciar::editarSelecionado(int id)
{
    executarEditor<EditarItem>(id);
}

} // namespace R210324
