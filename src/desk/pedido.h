#pragma once

#include <QJsonDocument>
#include <QString>

#include "balcao/pedidoonline.h"

namespace Ui {
class Pedido;
}

// The desk's order dialog: the order as the service gives it, a loading box
// while it is read, its complement, an item table with the item type as
// "Categoria", and the desk's receipt. It carries the main window's new-order
// alarm in and hands it back after an approval or a cancellation done here.
//
// Use: construct without parent, ExibirPedido(); only when that returns true,
// configurarBroker() and exec(); afterwards read pendente().
class Pedido : public PedidoOnline
{
    Q_OBJECT

public:
    explicit Pedido(QWidget *parent = nullptr);
    ~Pedido() override;

    // False when the order header cannot be read (unknown order, no answer,
    // another request in flight); the dialog must not be shown then.
    bool ExibirPedido(int numpedido, int id_pizzaria, bool pendente);
    // The new-order alarm as the dialog hands it back: what the main window
    // passed in, cleared by an approval or a cancellation done here.
    bool pendente();

private slots:
    // start(), spoolerTimeout(), clientConnected() and exchangeDeclared() come
    // from DialogoPedido.
    void on_pushButton_aprovar_clicked();
    bool AtualStatusPedido(int status, int numpedido, int id_pizzaria, QString motivo);
    QJsonDocument LerCliente(int numpedido, int id_pizzaria);
    QJsonDocument LerPedido(int numpedido, int id_pizzaria);
    QString inserirEndereco(QString endereco, float desconto, float total);
    void on_pushButton_cancelar_clicked();
    void on_pushButton_imprimir_clicked();
    void on_pushButton_entrega_clicked();

private:
    // Tests look inside through this probe (tests/support/pedidosonda.h).
    friend class PedidoSonda;

    void mostrarRotulos(const QJsonObject &cab) override;
    FormaLinhas formaLinhas() const override;
    QString montarRecibo(const QJsonObject &cab, const QJsonArray &linhas) const override;

    Ui::Pedido *ui;
    bool alarmePendente = false;
};
