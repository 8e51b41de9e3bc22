#pragma once

#include <QDate>
#include <QJsonDocument>
#include <QModelIndex>
#include <QString>

#include "menu/promocaocomum.h"
#include "requests210324/recargaimediata.h"

namespace R210324 {

// The promotions dialog of the build 210324: no tick and no sorting layer.
// iniciar loads everything at once: the holidays, the combos (without a
// placeholder, so their first entries are the filter) and the happy-hour
// list; every filter change, save and paste reloads the list at once, always
// asking the service; a save is confirmed in a box and goes through this
// build's happy-hour endpoint. The free-delivery tab stays enabled, with no
// actions.
class Promocao : public PromocaoComum
{
    Q_OBJECT

public:
    explicit Promocao(QWidget *parent = nullptr);

private slots:
    QJsonDocument lerFeriadoOnline(int id, QString apiKey);
    QJsonDocument lerItensOnlinebyHH(int idMenu, int idTipo, int idTamanho, QString filtro,
                                     QString apiKey);
    void on_tabWidget_tabBarClicked(int index);
    void on_pushButton_inserir_clicked();
    void on_calendarWidget_feriado_clicked(QDate date);
    void showFeriado();
    void on_tableView_feriado_doubleClicked(QModelIndex index);
    void on_comboBox_menuHH_activated(int index);
    void mostrarItens() override;
    void on_comboBox_tipoHH_activated(int index);
    void on_comboBox_tamanhoHH_activated(int index);
    void on_pushButton_filtrarHH_clicked();
    void on_tableView_hh_clicked(QModelIndex index);
    void on_pushButton_inihh_clicked();
    void on_pushButton_fimhh_clicked();
    void on_pushButton_precopromo_clicked();
    void on_pushButton_gravar_hh_clicked();
    void on_pushButton_copiarHH_clicked();
    void on_pushButton_colarHH_clicked();
    void mostrarDataHora();

private:
    void aoIniciar() override;
    void pedirRecarga() override;
    bool gravarHappyHour(int idPreco, const QDateTime &inicio, const QDateTime &fim, float valor,
                         int dias) override;

    RecargaImediata recarga;
};

} // namespace R210324
