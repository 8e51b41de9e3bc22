#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

// The order receipt: one HTML text per order, shown in the order dialog and
// printed by imprimir(). It is built from the REST records of the order (the
// header object of "userorder" and the line array of "readorder"), from the
// store's texts of the last log-in and from two settings.
//
// Every value that comes from the service (order, customer, items, store) is
// HTML-escaped where it is inserted, so a customer's text always prints as
// text; the fixed templates around it are markup on purpose.
namespace Recibo {

// The store block, from the texts of the last log-in.
struct Loja {
    QString nome;
    QString endereco;
    QString bairro;
    QString cidade;
    QString fone;
    QString cnpj;
    static Loja atual(); // nomePizzaria, enderecoPizzaria, ... as they stand now
};

// The two settings the receipt follows.
struct Formato {
    int tamanhoFonte = 13;        // px of the font paragraph
    bool enderecoNoFinal = false; // "modorel:FINAL": address block after the items
    static Formato atual();       // the globals tamanhoFonte and enderecoNoFinal
};

// One order line as the dialog's line model hands it out: every cell as text
// (empty when missing or neither string nor number), tipo and time as integers.
struct Item {
    QString qty;
    QString secao;    // second slot of the line: {tipocardapio}, or {item_menu} in the earlier form
    QString nome;     // size
    QString nomeItem;
    QString maxItem;
    QString info;
    int tipo = 0;
    int time = 0;
};

// One line as printed and as shown in the dialog's item table (plain text).
struct LinhaItem {
    QString qtde;         // {qty}, or three blanks for a further part of the same product
    QString secao;
    QString tamanho;      // size text: {nome} for parts (tipo 0), else empty
    QString item;         // fraction, a blank and {nome_item}
    QString info;
    int tipo = 0;
    bool novoGrupo = false; // a "<br>" precedes the line on the receipt
};

// The four fixed fragments.
QString paragrafoFonte(int px);
QString separador();
QString negritoOn();
QString negritoOff();

// A header value read as a JSON string: missing keys and numbers read empty.
QString campo(const QJsonObject &cabecalho, const QString &chave);

// A line cell as the line model shows it: strings as they are, numbers in the
// general format with six significant digits, anything else empty.
QString celula(const QJsonObject &linha, const QString &chave);

// Derived values, single precision as the dialog computes them.
float valorNumero(const QString &texto); // unparsable text gives 0
float descontoPedido(const QJsonObject &cabecalho);
float totalPedido(float valor, float taxaEntrega, float desconto); // never below 0
float totalPedido(const QJsonObject &cabecalho);
QString fixo2(float valor); // fixed notation, two decimals, decimal point

// The street line "Rua: %1, %2 %3" (also shown in the dialog's label_rua).
// The apartment text "(complemento-ap. apto)" is added when comApto is true.
QString linhaRua(const QString &rua, const QString &numero, const QString &complemento,
                 const QString &aptoNum, bool comApto);
QString linhaRua(const QJsonObject &cabecalho); // apartment unless {apto_num} is exactly "0"

// Payment texts. The desk matches "Dinheiro", "Máquina de Cartão" and, with
// regraPix, "pix" in any case; the earlier form has no PIX rule. The database
// edition sends a payment code: 1 cash, 4 card machine.
QString textoPagamento(const QString &modopag, const QString &descricao, const QString &troco,
                       bool regraPix);
QString textoPagamentoCodigo(int codigo, const QString &descricao, const QString &troco);

// Item lines: the grouping by time (three blanks for further parts of one
// product, a break before each new group), the fraction and the size.
QVector<Item> itensDeJson(const QJsonArray &linhas, const QString &chaveSecao);
QVector<LinhaItem> linhasItens(const QVector<Item> &itens);
QString htmlLinha(const LinhaItem &linha);

// The desk's address block (store, customer, totals and payment).
QString inserirEndereco(const QJsonObject &cabecalho, const QString &endereco, float desconto,
                        float total, const Loja &loja, int tamanhoFonte);

// The desk's receipt. The section slot of each line is {tipocardapio}.
QString montarRecibo(int numero, const QJsonObject &cabecalho, const QJsonArray &linhas,
                     const Loja &loja, const Formato &formato);
QString montarRecibo(int numero, const QJsonObject &cabecalho, const QJsonArray &linhas);

// The earlier receipt: no store block, no "Entrega" line, fixed font sizes
// 16 and 13. Values are plain texts as received; the function escapes them.
struct DadosAnterior {
    int numero = 0;
    QString horario;
    QString nome;
    QString fone;        // the phone text as printed
    QString rua;         // the street line
    QString bairro;
    QString cidade;
    QString referencia;
    QString infoFinal;
    QString cpf;
    QString valor;       // parsed for the "Valor" line and the total
    QString desconto;    // parsed
    QString taxaEntrega; // printed unchanged, parsed for the total
    QString pagamento;   // the payment text
    QVector<Item> itens; // section slot {item_menu}
};
QString montarReciboAnterior(const DadosAnterior &dados);

} // namespace Recibo
