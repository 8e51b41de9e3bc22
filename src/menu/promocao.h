#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QJsonDocument>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QTime>
#include <QTimer>

#include <array>
#include <functional>

#include "qjsontablemodel.h"

class QCheckBox;
class QComboBox;
class QSortFilterProxyModel;

namespace Ui {
class Promocao;
}

// "Promoções": happy-hour prices per price row and the store's holidays.
// The item manager constructs it without parent, calls iniciar() with the
// store id and runs it modally. Nothing is kept between openings: the combos
// fill on the first tick, the happy-hour list when a filter asks for it and
// the holidays when their tab is clicked.
class Promocao : public QDialog
{
    Q_OBJECT

public:
    // The happy-hour save: store id, price row, start, end, price, week-day mask.
    using GravarHappyHour = std::function<bool(int, int, const QDateTime &, const QDateTime &,
                                               float, int)>;

    // Where the promotions dialog of an earlier build behaves differently.
    struct Opcoes {
        // A 1000 ms tick fills the combos (after a placeholder entry) and
        // reloads the list at the next tick after a change, and only once a
        // section, a type and a size are chosen; the list sorts by its
        // headers; the holidays load when their tab is clicked. Without it
        // iniciar loads the holidays, the combos (no placeholder: the first
        // entry is the filter) and the list, every change reloads the list at
        // once, always asking the service, and the tab click does nothing.
        bool recargaPorTimer = true;
        // The free-delivery tab, which has no actions, cannot be entered.
        bool entregaGratisDesativada = true;
        // An information box confirms a save.
        bool avisarGravacao = false;
        // The happy-hour endpoint; gravarHappyHourApi when empty.
        GravarHappyHour gravarHappyHour;
    };

    explicit Promocao(QWidget *parent = nullptr);
    explicit Promocao(const Opcoes &opcoes, QWidget *parent = nullptr);
    ~Promocao() override;

    void iniciar(int idPizzaria);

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
    void mostrarItens();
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
    // The calendar's day for one end of the range, opened on `momento`; a
    // start after the end is refused and that end takes the other one's day.
    QDate escolherDia(const QDateTime &momento, bool inicio);
    // dataHoraInicio and dataHoraFim from the days and times.
    void comporMomentos();
    // The whole of today, shown.
    void voltarAoDia();
    void mostrarPreco();
    int diasMarcados() const;
    void marcarDias(int mascara);
    // The week-day boxes, Monday first (bit 0).
    std::array<QCheckBox *, 7> caixasDias() const;
    // Price of a happy-hour row: the promotional one, or the normal one when
    // no promotion is set yet.
    float precoDaLinha(const QJsonObject &linha) const;
    // The row of modeloHH behind an index of the table, as the service sent
    // it: ids and prices are read from it, never from the cells' text.
    QJsonObject linhaHH(const QModelIndex &indice) const;
    // A filter combo from its list (the placeholder first, with a tick).
    void preencherComboHH(QComboBox *combo, const QString &placeholder, const QJsonDocument &doc,
                          QJsonTableModel *modelo, const QString &chaveTexto,
                          const QString &chaveId, int *id);
    void pedirRecarga();
    bool gravar(int idPreco, const QDateTime &inicio, const QDateTime &fim, float valor, int dias);

    Opcoes opcoes;

    Ui::Promocao *ui;
    int idPizzaria = 0;
    QJsonTableModel::Header cabecalhoFeriado;
    QJsonTableModel::Header cabecalhoMenu;
    QJsonTableModel::Header cabecalhoTipo;
    QJsonTableModel::Header cabecalhoTamanho;
    QJsonTableModel::Header cabecalhoHH;
    QJsonTableModel *modeloFeriado = nullptr;
    QJsonTableModel *modeloMenu = nullptr;
    QJsonTableModel *modeloTipo = nullptr;
    QJsonTableModel *modeloTamanho = nullptr;
    QJsonTableModel *modeloHH = nullptr;
    QDateTime dataHoraInicio;
    QDateTime dataHoraFim;
    QDateTime copiaInicio;
    QDateTime copiaFim;
    QDate dataInicio;
    QDate dataFim;
    QTime horaInicio;
    QTime horaFim;
    QJsonDocument docMenu;
    QJsonDocument docTipo;
    QJsonDocument docTamanho;
    QJsonDocument docItens;
    QSortFilterProxyModel *proxy = nullptr;
    QList<QModelIndex> selecao;
    int idMenu = 0;
    int idTipo = 0;
    int idTamanho = 0;
    QString filtro;
    int diasSemana = 0;
    int copiaDias = 0;
    int idPrecoItem = 0;
    float preco = 0;
    bool copiado = false;
    bool recarregar = false;
    bool recarregando = false;  // a reload without the tick is running
    QTimer timer;
};
