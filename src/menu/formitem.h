#pragma once

#include <QString>

class QAbstractItemModel;
class QComboBox;
class QLineEdit;

// The parts of the menu forms that the item editors of the desk and the
// database edition, the item managers and the promotions dialog handle alike;
// each dialog keeps its own lists and saving.
namespace FormItem {

// Prompt entry with item data 0, then one entry per model row: the text from
// column colunaTexto, the item data from column colunaDado as int. A null
// prompt leaves the prompt entry out.
void preencherCombo(QComboBox *combo, const QString &prompt, const QAbstractItemModel *model,
                    int colunaTexto, int colunaDado);

// Makes current the entry whose text equals `texto` exactly, case included;
// with none such the combo is left without a current entry (index -1).
void selecionarTexto(QComboBox *combo, const QString &texto);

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

} // namespace FormItem
