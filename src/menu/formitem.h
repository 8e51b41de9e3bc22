#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include "common/qjsontablemodel.h"

class ClienteRest;
class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;
class QWidget;

// The parts of the menu forms that the item editors of the desk and the
// database edition, the item managers and the promotions dialog handle alike;
// each dialog keeps its own lists and saving.
namespace FormItem {

// Appends to a JSON table's header a column captioned `titulo` over the key
// `indice`; without a key the caption is the key.
void adicionarColuna(QJsonTableModel::Header &h, const QString &titulo,
                     const QString &indice = QString());

// The columns of the store's lists read from the service, id first and the
// combo text second: menu sections (then mask and selection limits), item
// types and sizes.
void colunasMenu(QJsonTableModel::Header &h);
void colunasTipo(QJsonTableModel::Header &h);
void colunasTamanho(QJsonTableModel::Header &h);

// Prompt entry with item data 0, then one entry per model row: the text from
// column colunaTexto, the item data from column colunaDado as int. A null
// prompt leaves the prompt entry out.
void preencherCombo(QComboBox *combo, const QString &prompt, const QAbstractItemModel *model,
                    int colunaTexto, int colunaDado);
// The same over a list read from the service, taking the text and the id from
// each row's JSON by key: the model's cells show numbers with six significant
// digits, so an id of 1234567 would read back as 0.
void preencherCombo(QComboBox *combo, const QString &prompt, const QJsonTableModel *model,
                    const QString &chaveTexto, const QString &chaveId);
// The combo emptied and filled again from a list the service just sent:
// `model` takes `doc` (after a failed read, the null document, the combo
// holds the prompt alone, or nothing without one). Returns the item data of
// the current entry.
int recarregarCombo(QComboBox *combo, const QString &prompt, QJsonTableModel *model,
                    const QJsonDocument &doc, const QString &chaveTexto, const QString &chaveId);

// A value of a row read from the service, by its JSON key, whether the
// service sent it as a number or as text: never from the cell's text.
int inteiro(const QJsonObject &linha, const QString &chave);
float numero(const QJsonObject &linha, const QString &chave);
QString texto(const QJsonObject &linha, const QString &chave);

// Makes current the entry whose text equals `texto` exactly, case included;
// with none such the combo is left without a current entry (index -1).
void selecionarTexto(QComboBox *combo, const QString &texto);

// The boxes' texts when an item code or a filter is "." or ".." (see
// segmentoDeNavegacao).
QString codigoInvalido();
QString filtroInvalido();

// True, after the box "Aguarde...aguardando resposta!!!" on `pai`, while
// `rest` still waits for another answer: a write must not start then.
bool servicoOcupado(QWidget *pai, const ClienteRest &rest);

// "R$" followed by the price with two decimals, as the price button shows it.
QString textoPreco(float preco);

// What the Ok button reads from the form.
struct Campos {
    QString sku;
    QString nome;
    QString descricao;
    int tipo = 0;
    int tamanho = 0;
};

// The first checks of Ok, in order: a name is required; an empty description
// becomes the name (and the field shows it); type and size must be chosen.
// Returns the message to show, or an empty text with `campos` filled.
QString lerCampos(QLineEdit *sku, QLineEdit *nome, QLineEdit *descricao, QComboBox *tipo,
                  QComboBox *tamanho, Campos *campos);

// `view` shows `model` sorted through `proxy`, which follows the model's
// changes.
void mostrarOrdenavel(QAbstractItemModel *model, QSortFilterProxyModel *proxy, QTableView *view);

// The row of `model` behind each selected cell of `view`, through `proxy`:
// the view selects cells, so a row with several selected cells comes once per
// cell. A missing or empty table and an empty selection are refused with
// their box on `pai` and an empty list.
QVector<int> linhasSelecionadas(QWidget *pai, const QAbstractItemModel *model,
                                const QSortFilterProxyModel *proxy, const QTableView *view);

} // namespace FormItem
