#pragma once

#include <QDate>
#include <QJsonDocument>
#include <QModelIndex>
#include <QString>
#include <QTimer>

#include "menu/promocaocomum.h"

class QSortFilterProxyModel;

// The desk's promotions dialog. A 1000 ms tick fills the combos (after a
// placeholder entry) and reloads the happy-hour list at the next tick after a
// change, and only once a section, a type and a size are chosen; the list
// sorts by its headers; the holidays load when their tab is clicked; the
// free-delivery tab, which has no actions, cannot be entered.
class Promocao : public PromocaoComum
{
    Q_OBJECT

public:
    explicit Promocao(QWidget *parent = nullptr);

private slots:
    void task();
    void lerTamanhoHH();
    void lerTipoHH();
    void lerMenuHH();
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
    void pedirRecarga() override;
    QModelIndex linhaNoModelo(const QModelIndex &indice) const override;

    QSortFilterProxyModel *proxy = nullptr;
    bool recarregar = false;
    QTimer timer;
};
