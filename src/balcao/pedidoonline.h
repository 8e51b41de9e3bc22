#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <optional>

#include "balcao/dialogopedido.h"
#include "common/apirest.h"
#include "common/qjsontablemodel.h"

// The order dialog over the service's REST API, as every program that reads
// its orders from the service works it: it reads the order header and lines,
// shows them with the receipt, and approves (and prints), sends out or
// cancels the order. Every status change goes to the service first and is
// then announced on the broker, so that every desk of the store, this one
// included, closes the order.
//
// A program's dialog builds its own form, declares its own slots (they hand
// over to the functions below) and says through the hooks what its labels,
// item table and receipt show.
class PedidoOnline : public DialogoPedido
{
    Q_OBJECT

protected:
    // `rest`: the dialog's client of the service.
    PedidoOnline(QWidget *parent, const ClienteRest &rest,
                 std::optional<qreal> margemFixaPontos = std::nullopt);

    // Keeps the order and reads its header; false when that comes back empty
    // (unknown order, no answer, another request in flight).
    bool lerCabecalho(int numpedido, int id_pizzaria);
    // After lerCabecalho: the header's labels and buttons, the lines, the
    // receipt and the buttons by the lines' status.
    void mostrarPedido();

    // Approve (and print) or cancel (with a reason); true once the service
    // took the change and it is being announced.
    bool aprovar();
    bool cancelar();
    // Out for delivery; announced only once the service took it.
    void enviarParaEntrega();

    bool atualizarStatus(int status, int numpedido, const QString &motivo);
    // The customer's note as the header gave it. The service stores the
    // "info_final" of every status change, so approving and sending out send
    // it back unchanged; a cancellation puts the reason behind it.
    QString notaDoPedido() const;
    QJsonDocument lerCliente(int numpedido, int id_pizzaria);
    QJsonDocument lerLinhas(int numpedido, int id_pizzaria);

    // The item table: the line model's columns, the key whose text is the
    // section slot of the receipt's lines, and the model column shown under
    // "Categoria" (none: the table has no such column).
    struct FormaLinhas {
        QJsonTableModel::Header colunas;
        QString chaveSecao;
        std::optional<int> colunaCategoria;
    };
    // The line model's columns both forms share, the second titled
    // `tituloSecao`: ("Qtde", "qty"), (tituloSecao, "item_menu"), ("Tamanho",
    // "nome"), ("Item", "nome_item"), then "max_item", ("Obs.", "info"),
    // "tipo", "status", "time" and "data" under their own keys.
    static QJsonTableModel::Header colunasLinhas(const QString &tituloSecao);
    // The header labels' texts both forms fill alike; the phone is left to
    // the program.
    Cabecalho rotulosComuns(const QJsonObject &cab) const;

    // Hooks of a program's dialog.
    // The header labels (mostrarCabecalho), and any label of its own form.
    virtual void mostrarRotulos(const QJsonObject &cab) = 0;
    virtual FormaLinhas formaLinhas() const = 0;
    virtual QString montarRecibo(const QJsonObject &cab, const QJsonArray &linhas) const = 0;

    const ClienteRest &rest;
    int status = 0;
    QJsonDocument cabecalho;
    QJsonDocument itens;
    QJsonTableModel::Header header;
    QJsonTableModel *model = nullptr;

private:
    // Tests look inside through this probe (tests/support/pedidosonda.h).
    friend class PedidoSonda;

    void preencherItens(const FormaLinhas &forma);
};
