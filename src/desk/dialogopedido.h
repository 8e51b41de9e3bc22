#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

#include <optional>

class QTableWidget;

namespace Amqp {
class Client;
}

// What every order dialog does the same way, whatever it reads the order
// from (the service's REST API or its database): the 5000 ms check that
// closes the dialog once its order was handled at some desk (pedidoFechar),
// the broker client that announces a status change as
// "status:<store>:<order>:<status>" on "logs", and printing the receipt.
//
// A subclass builds its form, then calls prepararFormulario(); it fills
// numpedido, id_pizzaria and receipt while loading, and calls anunciarStatus()
// after each status change it made.
class DialogoPedido : public QDialog
{
    Q_OBJECT

public:
    ~DialogoPedido() override;

    // The dialog's own broker client, made here; an earlier one is released.
    void configurarBroker(QString host, QString virtualHost, QString port, QString user,
                          QString password);

protected:
    // margemFixaPontos: the document margin of the printed receipt in points;
    // without it the setting margemImpressao is used.
    explicit DialogoPedido(QWidget *parent, std::optional<qreal> margemFixaPontos = std::nullopt);

    // After the subclass's setupUi: a plain window, and rows that grow with
    // their columns.
    void prepararFormulario(QTableWidget *tabela);

    // Without Internet shows "Erro de Internet!!!" and answers false.
    bool comInternet();
    void avisar(const QString &titulo, const QString &texto);
    // The receipt on the receipt printers (with the Internet test).
    void imprimirRecibo();
    // Publishes "status:<id_pizzaria>:<numpedido>:<novoStatus>".
    void anunciarStatus(int novoStatus);
    void soltarCliente();

protected slots:
    void start();
    void spoolerTimeout();
    void clientConnected();
    void exchangeDeclared();

protected:
    Amqp::Client *client = nullptr;
    int numpedido = 0;
    int id_pizzaria = 0;
    QString receipt;
    QString message;
    QTimer timer;
    // message is waiting for the exchange: each action's text goes out once,
    // also when the client connects again later or a second action reuses it.
    bool mensagemPorEnviar = false;

private:
    std::optional<qreal> margemFixa;
};
