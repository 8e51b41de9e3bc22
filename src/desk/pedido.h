#pragma once

#include <QJsonDocument>
#include <QString>

#include "dialogopedido.h"
#include "qjsontablemodel.h"

namespace Ui {
class Pedido;
}

// The dialog in which the counter works on one order: it reads the order
// from the service, shows it with its receipt, and approves (and prints),
// sends out or cancels it. Every status change goes to the service first and
// is then announced on the broker as "status:<store>:<order>:<status>", so
// that every desk of the store, this one included, closes the order.
//
// Use: construct without parent, ExibirPedido(); only when that returns true,
// configurarBroker() and exec(); afterwards read pendente().
class Pedido : public DialogoPedido
{
    Q_OBJECT

public:
    // Where the order dialog of an earlier build differs.
    struct Opcoes {
        int msFechamento = msFechamentoPadrao; // the close check
        // The earlier form: no loading box, an empty header answered with
        // "Pedido não encontrado!!!", the phone as "{fone} / {userfone}", the
        // CPF only when given, no complement shown, five item columns with
        // {item_menu} as the category, and the earlier receipt, printed with
        // a fixed 1 mm margin.
        bool formaAnterior = false;
    };

    explicit Pedido(QWidget *parent = nullptr);
    explicit Pedido(const Opcoes &opcoes, QWidget *parent = nullptr);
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

    void preencherItens();

    Opcoes opcoes;
    Ui::Pedido *ui;
    int status = 0;
    bool alarmePendente = false;
    QJsonDocument cabecalho;
    QJsonDocument itens;
    QJsonTableModel::Header header;
    QJsonTableModel *model = nullptr;
};
