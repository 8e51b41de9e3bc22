#pragma once

#include <QDialog>

#include "common/configarquivo.h"

class QComboBox;
class QLineEdit;

namespace Ui {
class Configuracao;
}

// The settings dialog: everything config.conf holds, read into the form when
// the dialog opens and written back by "Salvar". Which lines exist, which are
// secret and which widget each comes from is decided by the layout table of
// configarquivo.h, so the dialog's code serves every edition's form.
class Configuracao : public QDialog
{
    Q_OBJECT

public:
    // The desk's form (forms/configuracao.ui), desk layout of config.conf.
    explicit Configuracao(QWidget *parent = nullptr);
    ~Configuracao() override;

public slots:
    void on_pushButton_clicked();
    void LerConfiguracao();
    void LerImpressoras();
    void on_lineEdit_hostuser_textChanged(const QString &arg1);

protected:
    // An edition with its own form subclasses the dialog: it builds its form
    // on `this` (its widgets named as in the layout table, the printers in
    // comboBox_prt1/comboBox_prt2, a "Salvar" button named pushButton) and
    // then calls iniciar(). Give that form a Ui class name of its own so it
    // does not clash with the desk's Ui::Configuracao.
    Configuracao(LayoutConfig layout, QWidget *parent);
    void iniciar();

private:
    QLineEdit *campoTexto(const char *nome) const;
    QComboBox *comboImpressora(int numero) const;
    void selecionarImpressoras(const QString &linha);

    Ui::Configuracao *ui = nullptr;   // only the desk's own form
    LayoutConfig m_layout;
};
