#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;
class QTextEdit;

class EnvioLogs;

// What every order dialog does the same way, whatever it reads the order
// from (the service's REST API or its database): the 5000 ms check that
// closes the dialog once a "status" text named its order after it opened
// (BrokerLogs::statusDesde), the publisher that announces a status change as
// "status:<store>:<order>:<status>" on "logs", and printing the receipt.
//
// The forms of all order dialogs share their widgets' names, and the header
// labels, the item table, the receipt preview and the buttons behave alike.
//
// A subclass builds its form, then calls prepararFormulario(); it fills
// numpedido, id_pizzaria and receipt while loading, and calls anunciarStatus()
// after each status change it made.
class DialogoPedido : public QDialog
{
    Q_OBJECT

public:
    ~DialogoPedido() override;

    // The dialog's own publisher and its client, made here (not connected);
    // an earlier one is released.
    void configurarBroker(QString host, QString virtualHost, QString port, QString user,
                          QString password);

protected:
    // Order status codes as the lines (and the database) carry them.
    static constexpr int statusAprovado = 1;
    static constexpr int statusCancelado = 2;
    static constexpr int statusEntrega = 3;
    // How often the close check looks at the orders named by "status" texts.
    static constexpr int msFechamentoPadrao = 5000;

    // margemFixaPontos: the document margin of the printed receipt in points;
    // without it the setting margemImpressao is used.
    explicit DialogoPedido(QWidget *parent, std::optional<qreal> margemFixaPontos = std::nullopt);

    // After the subclass's setupUi, with its form: a plain window, rows that
    // grow with their columns, and the widgets the helpers below work on.
    template<typename Formulario>
    void prepararFormulario(Formulario *ui)
    {
        tela.aprovar = ui->pushButton_aprovar;
        tela.cancelar = ui->pushButton_cancelar;
        tela.entrega = ui->pushButton_entrega;
        tela.tabela = ui->tableWidget_pedido;
        tela.recibo = ui->textEdit_teste;
        tela.numpedido = ui->label_numpedido;
        tela.nome = ui->label_nome;
        tela.fone = ui->label_fone;
        tela.rua = ui->label_rua;
        tela.bairro = ui->label_bairro;
        tela.cidade = ui->label_cidade;
        tela.referencia = ui->label_referencia;
        tela.obsFinal = ui->label_obsfinal;
        tela.valor = ui->label_valor;
        tela.desconto = ui->label_desconto;
        tela.taxaEntrega = ui->label_entrega;
        tela.total = ui->label_total;
        tela.pagamento = ui->label_pagamento;
        tela.cpf = ui->label_cpf;
        prepararJanela();
    }

    // The header labels' texts, in this order; the money ones as they are to
    // be shown.
    struct Cabecalho {
        QString nome;
        QString fone;
        QString rua;
        QString bairro;
        QString cidade;
        QString referencia;
        QString infoFinal;
        QString valor;
        QString desconto;
        QString taxaEntrega;
        QString total;
        QString pagamento;
        QString cpf;
        bool comCpf = true; // false: the CPF label keeps the form's text
    };
    void mostrarCabecalho(const Cabecalho &c);
    // An empty item table with the columns "Qtde", "Menu", "Tamanho", "Item",
    // "Obs." and, with comCategoria, "Categoria".
    void iniciarItens(bool comCategoria);
    void acrescentarItem(const QStringList &celulas);
    // receipt in the read-only preview.
    void mostrarRecibo();
    // The buttons as the lines' status leaves them: a new order cannot go out
    // yet, an approved one can only go out, one that is out is done.
    // fecharCancelar: an approved or sent order can no longer be cancelled.
    void ajustarBotoes(int status, bool fecharCancelar);

    // The form's action buttons and item table.
    QPushButton *botaoAprovar() const { return tela.aprovar; }
    QPushButton *botaoCancelar() const { return tela.cancelar; }
    QPushButton *botaoEntrega() const { return tela.entrega; }
    QTableWidget *tabelaItens() const { return tela.tabela; }

    // Without Internet shows "Erro de Internet!!!" and answers false.
    bool comInternet();
    // With Internet, asks `pergunta` with the order number in its %1.
    bool confirmarAcao(const QString &titulo, const QString &pergunta);
    // The cancellation reason the staff gave; however its dialog ends, the
    // cancellation goes on with what it holds.
    QString pedirMotivo();
    void avisar(const QString &titulo, const QString &texto);
    // The receipt on the receipt printers (with the Internet test).
    void imprimirRecibo();
    // Publishes "status:<id_pizzaria>:<numpedido>:<novoStatus>".
    void anunciarStatus(int novoStatus);
    // Lets the publisher go: a text still on its way goes out first.
    void soltarCliente();

protected slots:
    // Hands the status text just made (message) to the publisher, once; with
    // none waiting, only connects.
    void start();
    void spoolerTimeout();
    void clientConnected();
    void exchangeDeclared();

protected:
    EnvioLogs *envio = nullptr;
    int numpedido = 0;
    int id_pizzaria = 0;
    QString receipt;
    QString message;
    QTimer timer;
    // The "status" texts received before the dialog opened do not close it.
    quint64 marcaStatus = 0;
    // message is made and not yet handed over: each action's text goes out
    // once.
    bool mensagemPorEnviar = false;

private:
    struct Tela {
        QPushButton *aprovar = nullptr;
        QPushButton *cancelar = nullptr;
        QPushButton *entrega = nullptr;
        QTableWidget *tabela = nullptr;
        QTextEdit *recibo = nullptr;
        QLabel *numpedido = nullptr;
        QLabel *nome = nullptr;
        QLabel *fone = nullptr;
        QLabel *rua = nullptr;
        QLabel *bairro = nullptr;
        QLabel *cidade = nullptr;
        QLabel *referencia = nullptr;
        QLabel *obsFinal = nullptr;
        QLabel *valor = nullptr;
        QLabel *desconto = nullptr;
        QLabel *taxaEntrega = nullptr;
        QLabel *total = nullptr;
        QLabel *pagamento = nullptr;
        QLabel *cpf = nullptr;
    };

    void prepararJanela();

    std::optional<qreal> margemFixa;
    Tela tela;
};
