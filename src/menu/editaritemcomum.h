#pragma once

#include <QDialog>
#include <QJsonDocument>
#include <QString>
#include <QTimer>

#include <optional>

#include "common/apirest.h"
#include "common/qjsontablemodel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Edits one menu entry (id != 0) or creates a new one from a copy (id == 0)
// on the service, as every program's item editor over the service does it:
// its code, name, description, type, size and price. A program's editor
// builds its own form, declares its own slots (they hand over to the
// functions below) and says which flags, if any, its saves carry.
//
// Openers call iniciar(), then the editor's preencher(), then exec().
class EditarItemComum : public QDialog
{
    Q_OBJECT

public:
    ~EditarItemComum() override;

    void iniciar(int idPizzaria, int id, int menu, QString textoMenu, int mascara);

protected:
    // `rest`: the editor's client of the service.
    EditarItemComum(QWidget *parent, const ClienteRest &rest);

    // After the subclass's setupUi, with its form: a plain window and the
    // widgets the functions below work on.
    template<typename Formulario>
    void prepararFormulario(Formulario *ui)
    {
        tela.sku = ui->lineEdit_sku;
        tela.nome = ui->lineEdit_nome;
        tela.descricao = ui->lineEdit_descricao;
        tela.tipo = ui->comboBox_tipo;
        tela.tamanho = ui->comboBox_tamanho;
        tela.preco = ui->pushButton_preco;
        tela.menu = ui->label_menu;
        setWindowFlags({});
    }

    // The fields every editor fills from the selected entry.
    void preencherCampos(QString codigo, const QString &nome, const QString &descricao,
                         const QString &tipo, const QString &tamanho, float preco,
                         int idPrecoItem, int idItemCardapio, int semana);

    // The operations the slots hand over to.
    bool codigoEmUso(int idPizzaria, const QString &sku);
    // Edits the entry `id`, or inserts a new one when it is 0; `bandeiras`
    // go out as "info_cardapio" when given.
    bool gravarNoServico(int id, int idPizzaria, const QString &sku, const QString &nome,
                         const QString &descr, int tipo, int tamanho, float preco, int menu,
                         int idPrecoItem, int idItemCardapio, int semana, int mascara,
                         std::optional<int> bandeiras);
    void editarPreco();
    // The Ok button: the checks, the code check and the save; closes the
    // dialog once saved.
    void confirmar();

    // Hook of a program's editor: the flags its saves carry (none: the save
    // has no "info_cardapio").
    virtual std::optional<int> bandeirasParaGravar() const = 0;

    const ClienteRest &rest;
    int idPizzaria = 0;
    int id = 0;
    int mascara = 0;
    int menu = 0;
    int idPrecoItem = 0;
    int idItemCardapio = 0;
    int tipo = 0;
    int tamanho = 0;
    int semana = 0;
    QString codigoOriginal;
    float preco = 0;
    QJsonTableModel *modelTipo = nullptr;
    QJsonTableModel *modelTamanho = nullptr;
    QJsonDocument docTipo;
    QJsonDocument docTamanho;
    QJsonTableModel::Header headerTipo;
    QJsonTableModel::Header headerTamanho;

private:
    struct Tela {
        QLineEdit *sku = nullptr;
        QLineEdit *nome = nullptr;
        QLineEdit *descricao = nullptr;
        QComboBox *tipo = nullptr;
        QComboBox *tamanho = nullptr;
        QPushButton *preco = nullptr;
        QLabel *menu = nullptr;
    };

    // The type and size lists into their combos, after the prompt entry.
    void lerTipos();
    void lerTamanhos();
    // A list whose read failed (the service busy with another request, or
    // unreachable) is read again on `releitura` until it comes, and the combo
    // then takes the entry preencher asked for.
    void lerListasQueFaltam();
    void mostrarPreco();
    void erro(const QString &texto);

    Tela tela;
    QString tipoPreenchido;
    QString tamanhoPreenchido;
    QTimer releitura{this};
};
