#pragma once

#include <QSqlDatabase>
#include <QString>

#include <memory>

#include "balcao/dialogopedido.h"

class QMediaPlayer;
class QSqlQueryModel;
class PedidoBancoSonda;

namespace Ui {
class PedidoBanco;
}

namespace Banco {

// The order dialog of the database edition: the same form, buttons, close
// check, broker message and printing as the desk's, but the order is read
// from the service's database and its new status is written there.
//
// Use: construct without parent, ExibirPedido(), configurarBroker(), exec().
// The dialog is shown even when the order was not found (it stays empty).
class Pedido : public DialogoPedido
{
    Q_OBJECT

public:
    explicit Pedido(QWidget *parent = nullptr);
    ~Pedido() override;

    // `quieto` points to the main window's own flag (true: no unseen new
    // order); an approval or a cancellation done here sets it.
    void ExibirPedido(int numpedido, int id_pizzaria, bool *quieto);

private slots:
    void on_pushButton_aprovar_clicked();

public slots:
    // Whether the database took the new status.
    bool AtualStatusPedido(int status, int numpedido, int id_pizzaria, QString motivo);
    void LerCliente(int numpedido, int id_pizzaria, QSqlQueryModel *model);
    void LerPedido(int numpedido, int id_pizzaria, QSqlQueryModel *model);

private slots:
    void on_pushButton_cancelar_clicked();
    void on_pushButton_imprimir_clicked();
    void on_pushButton_entrega_clicked();

private:
    friend class ::PedidoBancoSonda; // tests look inside

    void depoisDaAcao(int novoStatus, bool aquietar);

    Ui::PedidoBanco *ui;
    bool *quieto = nullptr;
    int status = 0;
    std::unique_ptr<QSqlQueryModel> modelCabecalho;
    std::unique_ptr<QSqlQueryModel> modelItens;
    QSqlDatabase cliente; // "cliente": the header
    QSqlDatabase db2;     // "db2": the status writes
    QMediaPlayer *player;
};

} // namespace Banco
