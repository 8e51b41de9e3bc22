#include "desk/promocao.h"
#include "ui_promocao.h"

#include <QSortFilterProxyModel>

#include "menu/formitem.h"

namespace {

const int abaEntregaGratis = 0;
const int abaFeriados = 2;

} // namespace

Promocao::Promocao(QWidget *parent)
    : PromocaoComum(parent, ClienteRest::padrao())
{
    prepararFormulario();
    connect(&timer, &QTimer::timeout, this, &Promocao::task);
    timer.start(1000);
    // The free-delivery form is shown but not in use yet.
    ui->tabWidget->setTabEnabled(abaEntregaGratis, false);
    proxy = new QSortFilterProxyModel(this);
}

void Promocao::task()
{
    lerTamanhoHH();
    lerTipoHH();
    lerMenuHH();
    // Cleared before the reload: a filter chosen while its request waits asks
    // for the next one.
    if (recarregar) {
        recarregar = false;
        mostrarItens();
    }
}

void Promocao::lerTamanhoHH()
{
    carregarTamanhos(QStringLiteral("Escolha Tamanho..."));
}

void Promocao::lerTipoHH()
{
    carregarTipos(QStringLiteral("Escolha Tipo..."));
}

void Promocao::lerMenuHH()
{
    carregarMenus(QStringLiteral("Escolha Menu..."));
}

QJsonDocument Promocao::lerFeriadoOnline(int id, QString apiKey)
{
    return lerFeriados(id, apiKey);
}

QJsonDocument Promocao::lerItensOnlinebyHH(int idMenu, int idTipo, int idTamanho, QString filtro,
                                           QString apiKey)
{
    return lerItensHH(idMenu, idTipo, idTamanho, filtro, apiKey);
}

void Promocao::on_tabWidget_tabBarClicked(int index)
{
    if (index == abaFeriados)
        mostrarFeriados();
}

void Promocao::on_pushButton_inserir_clicked()
{
    inserirFeriado();
}

void Promocao::on_calendarWidget_feriado_clicked(QDate)
{
    mostrarDiaEscolhido();
}

void Promocao::showFeriado()
{
    mostrarFeriados();
}

void Promocao::on_tableView_feriado_doubleClicked(QModelIndex index)
{
    apagarFeriado(index);
}

void Promocao::on_comboBox_menuHH_activated(int)
{
    escolherMenu();
}

void Promocao::mostrarItens()
{
    // Without a section, a type and a size the list would be the whole menu.
    if (idMenu == 0 || idTipo == 0 || idTamanho == 0)
        docItens = QJsonDocument();
    else
        lerItens();
    modeloHH->setJson(docItens);
    FormItem::mostrarOrdenavel(modeloHH, proxy, ui->tableView_hh);
    vestirTabelaHH();
}

void Promocao::on_comboBox_tipoHH_activated(int)
{
    escolherTipo();
}

void Promocao::on_comboBox_tamanhoHH_activated(int)
{
    escolherTamanho();
}

void Promocao::on_pushButton_filtrarHH_clicked()
{
    filtrar();
}

void Promocao::on_tableView_hh_clicked(QModelIndex index)
{
    tomarLinha(index);
}

void Promocao::on_pushButton_inihh_clicked()
{
    escolherInicio();
}

void Promocao::on_pushButton_fimhh_clicked()
{
    escolherFim();
}

void Promocao::on_pushButton_precopromo_clicked()
{
    editarPreco();
}

void Promocao::on_pushButton_gravar_hh_clicked()
{
    gravarLinha();
}

void Promocao::on_pushButton_copiarHH_clicked()
{
    copiar();
}

void Promocao::on_pushButton_colarHH_clicked()
{
    colar();
}

void Promocao::mostrarDataHora()
{
    PromocaoComum::mostrarDataHora();
}

void Promocao::pedirRecarga()
{
    recarregar = true;
}

QModelIndex Promocao::linhaNoModelo(const QModelIndex &indice) const
{
    return proxy->mapToSource(indice);
}
