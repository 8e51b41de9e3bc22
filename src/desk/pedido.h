#pragma once

#include <QDialog>
#include <QJsonDocument>
#include <QString>
#include <QTimer>

#include "qjsontablemodel.h"

namespace Ui {
class Pedido;
}

namespace Amqp {
class Client;
}

// The dialog in which the counter works on one order: it reads the order
// from the service, shows it with its receipt, and approves (and prints),
// sends out or cancels it. Every status change goes to the service first and
// is then announced on the broker as "status:<store>:<order>:<status>", so
// that every desk of the store, this one included, closes the order.
//
// Use: construct without parent, ExibirPedido(); only when that returns true,
// configurarBroker() and exec(); afterwards read pendente().
class Pedido : public QDialog
{
    Q_OBJECT

public:
    explicit Pedido(QWidget *parent = nullptr);
    ~Pedido() override;

    // False when the order header cannot be read (unknown order, no answer,
    // another request in flight); the dialog must not be shown then.
    bool ExibirPedido(int numpedido, int id_pizzaria, bool pendente);
    void configurarBroker(QString host, QString virtualHost, QString port, QString user,
                          QString password);
    // The new-order alarm as the dialog hands it back: what the main window
    // passed in, cleared by an approval or a cancellation done here.
    bool pendente();

private slots:
    void start();
    void spoolerTimeout();
    void clientConnected();
    void exchangeDeclared();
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
    void avisar(const QString &titulo, const QString &texto);
    void soltarCliente();

    Amqp::Client *client = nullptr;
    Ui::Pedido *ui;
    int numpedido = 0;
    int id_pizzaria = 0;
    int status = 0;
    QString receipt;
    QString message;
    bool alarmePendente = false;
    QTimer timer;
    QJsonDocument cabecalho;
    QJsonDocument itens;
    QJsonTableModel::Header header;
    QJsonTableModel *model = nullptr;
    // message is waiting for the exchange: each action's text goes out once,
    // also when the client connects again later or a second action reuses it.
    bool mensagemPorEnviar = false;
};
