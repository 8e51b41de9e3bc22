#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QTime>

#include <array>

#include "common/apirest.h"
#include "common/qjsontablemodel.h"

class QCheckBox;

namespace Ui {
class Promocao;
}

// "Promoções": happy-hour prices per price row and the store's holidays, as
// every program's promotions dialog works them. A program's dialog declares
// its own slots (they hand over to the functions below) and decides when the
// combos and the lists load: it gives mostrarItens(), and pedirRecarga() and
// the other hooks where it differs.
//
// The item manager constructs it without parent, calls iniciar() with the
// store id and runs it modally. Nothing is kept between openings.
class PromocaoComum : public QDialog
{
    Q_OBJECT

public:
    ~PromocaoComum() override;

    void iniciar(int idPizzaria);

protected:
    // `rest`: the dialog's client of the service.
    PromocaoComum(QWidget *parent, const ClienteRest &rest);
    // First thing in the subclass's constructor: the form, whose slots are
    // connected by name, which finds only those of the class being built.
    void prepararFormulario();

    // Hooks of a program's dialog.
    // The happy-hour list read again (and shown) for the filters.
    virtual void mostrarItens() = 0;
    // A filter changed or a write went through: the list is due.
    virtual void pedirRecarga() = 0;
    // The row of modeloHH behind an index of the table; the table shows the
    // model itself unless the program puts a layer between them.
    virtual QModelIndex linhaNoModelo(const QModelIndex &indice) const;
    // The happy-hour write of one price row (the service's endpoint for it).
    virtual bool gravarHappyHour(int idPreco, const QDateTime &inicio, const QDateTime &fim,
                                 float valor, int dias);
    // The end of iniciar(), once the models are made.
    virtual void aoIniciar() {}

    // A filter combo from the service's list: the placeholder (none when
    // null) and then one entry per row. A read that failed (the null
    // document) is read again by the next call; a combo that came is kept.
    void carregarMenus(const QString &placeholder);
    void carregarTipos(const QString &placeholder);
    void carregarTamanhos(const QString &placeholder);

    // The happy-hour list for the filters as they stand, into docItens.
    void lerItens();
    // The list's table dressed after a reload.
    void vestirTabelaHH();

    // The operations the slots hand over to.
    QJsonDocument lerFeriados(int id, const QString &apiKey);
    QJsonDocument lerItensHH(int idMenu, int idTipo, int idTamanho, const QString &filtro,
                             const QString &apiKey);
    void mostrarFeriados();
    void inserirFeriado();
    void mostrarDiaEscolhido();
    void apagarFeriado(const QModelIndex &index);
    void escolherMenu();
    void escolherTipo();
    void escolherTamanho();
    void filtrar();
    void tomarLinha(const QModelIndex &index);
    void escolherInicio();
    void escolherFim();
    void editarPreco();
    // True once the service took the row (the editors are then back on today).
    bool gravarLinha();
    void copiar();
    void colar();
    void mostrarDataHora();

    Ui::Promocao *ui;
    const ClienteRest &rest;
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
};
