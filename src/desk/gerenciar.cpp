#include "desk/gerenciar.h"
#include "ui_gerenciar.h"

#include "common/apimenu.h"
#include "common/apirest.h"
#include "desk/editaritem.h"
#include "desk/iconedelegate.h"
#include "desk/promocao.h"
#include "menu/formitem.h"
#include "widgets/delegates.h"

namespace {

enum Coluna {
    ColDiaSemana = 4,
    ColIcones = 13,
};

} // namespace

Gerenciar::Gerenciar(QWidget *parent)
    : GerenciarComum(parent, ClienteRest::padrao())
{
    prepararFormulario();
    connect(&timer, &QTimer::timeout, this, &Gerenciar::task);
    timer.start(1000);
}

QJsonTableModel::Header Gerenciar::colunasAtivos() const
{
    QJsonTableModel::Header h = colunasItens();
    FormItem::adicionarColuna(h, QStringLiteral("Ícones"), QStringLiteral("info_cardapio"));
    return h;
}

void Gerenciar::task()
{
    lerMenu();
    lerTipo();
    lerTamanho();
    // Cleared before the reload: a filter chosen while its request waits asks
    // for the next one.
    if (recarregar) {
        recarregar = false;
        AtualizarTela();
    }
    timer.start(1000);
}

void Gerenciar::lerMenu()
{
    // An empty menu list still asks for a reload: the tables must show that
    // nothing can be listed.
    if (carregarMenus())
        recarregar = true;
}

void Gerenciar::lerTipo()
{
    carregarTipos();
}

void Gerenciar::lerTamanho()
{
    carregarTamanhos();
}

void Gerenciar::AtualizarTela()
{
    if (!lerFiltro())
        return;
    esvaziarTabelas();
    if (idMenu == 0)
        return;

    switch (ui->tabWidget->currentIndex()) {
    case 0:
        recarregarTabela(1);
        break;
    case 1:
        recarregarTabela(0);
        break;
    default:
        break;
    }
}

QJsonDocument Gerenciar::lerOVMenuItensbyStatus(int id, int tipo, int tamanho, int status,
                                                QString filtro, QString apiKey)
{
    return lerItens(id, tipo, tamanho, status, filtro, apiKey);
}

QJsonDocument Gerenciar::lerOVMenuItensbyStatus2(int id, QString tipo, QString tamanho, int status,
                                                 QString filtro, QString apiKey)
{
    const QString path = QStringLiteral("/api/itens/leritensmenubystatus2/")
            + QStringLiteral("%1/%2/%3/%4/%5")
                      .arg(QString::number(id), segmentoCaminho(tipo), segmentoCaminho(tamanho),
                           QString::number(status), segmentoCaminho(filtro));
    return rest.get(path, apiKey);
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
    // The prompt entry names no menu section.
    escolherMenu(ui->comboBox_menu->currentIndex() == 0 ? QString() : arg1);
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
    infoCardapio = FormItem::inteiro(selecionarLinha(index), QStringLiteral("info_cardapio"));
}

void Gerenciar::on_pushButton_editar_clicked()
{
    if (abrirEditor(false))
        limparSel();
}

void Gerenciar::on_pushButton_promocoes_clicked()
{
    abrirPromocoes<Promocao>();
}

void Gerenciar::on_tabWidget_tabBarClicked(int index)
{
    if (index == abaAtual)
        return;
    abaAtual = index;
    recarregar = true;
}

void Gerenciar::enableWidgets(int tab, bool enable)
{
    ui->comboBox_menu->setEnabled(enable);
    ui->comboBox_tipo->setEnabled(enable);
    ui->comboBox_tamanho->setEnabled(enable);
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        if (i != tab)
            ui->tabWidget->setTabEnabled(i, enable);
    }
    ui->pushButton_filtro->setEnabled(enable);
    ui->pushButton_item->setEnabled(enable);
    ui->pushButton_pausar->setEnabled(enable);
    ui->pushButton_promocoes->setEnabled(enable);
    ui->pushButton_venda->setEnabled(enable);
    ui->pushButton_editar->setEnabled(enable);
}

void Gerenciar::limparSel()
{
    limparSelecao();
    infoCardapio = 0;
}

void Gerenciar::pedirRecarga()
{
    recarregar = true;
}

void Gerenciar::vestirTabela(QTableView *view, bool ativos)
{
    // One delegate per column for the dialog's life; a new one per reload would
    // pile up until the dialog closes.
    if (!view->itemDelegateForColumn(ColDiaSemana))
        view->setItemDelegateForColumn(ColDiaSemana, new WeekDayDelegate(this));
    if (ativos && !view->itemDelegateForColumn(ColIcones))
        view->setItemDelegateForColumn(ColIcones, new IconeDelegate(this));
    view->resizeColumnsToContents();
}

void Gerenciar::editarSelecionado(int id)
{
    executarEditor<EditarItem>(id, infoCardapio);
}

void Gerenciar::aoMudarStatus(bool emCurso)
{
    enableWidgets(ui->tabWidget->currentIndex(), !emCurso);
}
