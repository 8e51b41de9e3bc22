#include "requests210324/promocaor210324.h"
#include "ui_promocao.h"

#include <QMessageBox>

#include "requests210324/rest210324.h"

namespace R210324 {

Promocao::Promocao(QWidget *parent)
    : PromocaoComum(parent, clienteRest())
{
    prepararFormulario();
}

void Promocao::aoIniciar()
{
    mostrarFeriados();
    // No placeholder: each combo's first entry is its filter from the start.
    carregarMenus(QString());
    carregarTipos(QString());
    carregarTamanhos(QString());
    mostrarItens();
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

// The holidays were read when the dialog opened.
void Promocao::on_tabWidget_tabBarClicked(int)
{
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
    lerItens();
    modeloHH->setJson(docItens);
    ui->tableView_hh->setModel(modeloHH);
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
    if (gravarLinha())
        QMessageBox::information(this, QStringLiteral("Salvar Dados"),
                                 QStringLiteral("Gravação de dados Ok!"));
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
    recarga.pedir([this] { mostrarItens(); });
}

bool Promocao::gravarHappyHour(int idPreco, const QDateTime &inicio, const QDateTime &fim,
                               float valor, int dias)
{
    return R210324::gravarHappyHourApi(idPizzaria, idPreco, inicio, fim, valor, dias);
}

} // namespace R210324
