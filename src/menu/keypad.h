#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class Keypad;
}

// On-screen number entry for touch counters. The dialog edits a float owned by
// the caller: bind it with setValor, run the dialog, read the float back.
class Keypad : public QDialog
{
    Q_OBJECT

public:
    explicit Keypad(QWidget *parent = nullptr);
    // The database edition binds the float as it builds the dialog.
    Keypad(float *valor, QWidget *parent);
    ~Keypad() override;

    void setValor(float *valor);

private slots:
    void on_pushButtonKey0_clicked();
    void on_pushButtonKey1_clicked();
    void ShowNumber();
    void on_pushButtonKey2_clicked();
    void on_pushButtonKey3_clicked();
    void on_pushButtonKey4_clicked();
    void on_pushButtonKey5_clicked();
    void on_pushButtonKey6_clicked();
    void on_pushButtonKey7_clicked();
    void on_pushButtonKey8_clicked();
    void on_pushButtonKey9_clicked();
    void on_pushButtonKeyAC_clicked();
    void on_pushButtonKeyBack_clicked();
    void on_pushButtonKeyDot_clicked();
    void on_pushButtonKeyComma_clicked();
    void on_pushButtonKeyEnter_clicked();
    void on_pushButtonKeyReturn_clicked();

private:
    void acrescentar(QChar digito);

    Ui::Keypad *ui;
    QString numero;
    float *valor = nullptr;
};

// Edits *valor on a modal keypad and stores the absolute value typed; returns
// whether the caller's value changed.
bool editarValor(float *valor, QWidget *parent = nullptr);
