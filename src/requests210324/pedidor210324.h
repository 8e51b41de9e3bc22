#pragma once

#include <QJsonDocument>
#include <QString>

#include "balcao/pedidoonline.h"

namespace Ui {
class PedidoR210324;
}

namespace R210324 {

// The order dialog of the build 210324: no loading box, "Pedido não
// encontrado!!!" for an order the service does not give, the phone as
// "{fone} / {userfone}", the CPF only when given, no complement, five item
// columns with the menu section as the category, the earlier receipt printed
// with a 1 mm margin, and a close check every second. Constructing it
// silences the new-order alarm (the list refresh after the dialog decides
// whether it comes back); it hands no alarm state back.
class Pedido : public PedidoOnline
{
    Q_OBJECT

public:
    explicit Pedido(QWidget *parent = nullptr);
    ~Pedido() override;

    bool ExibirPedido(int numpedido, int id_pizzaria);

private slots:
    // start(), spoolerTimeout(), clientConnected() and exchangeDeclared() come
    // from DialogoPedido.
    void on_pushButton_aprovar_clicked();
    bool AtualStatusPedido(int status, int numpedido, int id_pizzaria, QString motivo);
    QJsonDocument LerCliente(int numpedido, int id_pizzaria);
    QJsonDocument LerPedido(int numpedido, int id_pizzaria);
    void on_pushButton_cancelar_clicked();
    void on_pushButton_imprimir_clicked();
    void on_pushButton_entrega_clicked();

private:
    void mostrarRotulos(const QJsonObject &cab) override;
    FormaLinhas formaLinhas() const override;
    QString montarRecibo(const QJsonObject &cab, const QJsonArray &linhas) const override;

    Ui::PedidoR210324 *ui;
};

} // namespace R210324
