#pragma once

#include <QDialog>
#include <QString>

#include <optional>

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

    // How the entry ended. A failed Enter writes 0 to the bound float and
    // leaves the dialog open; closing it then must not pass that 0 off as
    // what the staff typed.
    enum class Saida { SemEnter, EnterInvalido, Confirmado };
    Saida saida() const { return m_saida; }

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
    Saida m_saida = Saida::SemEnter;
};

// Edits *valor on a modal keypad and stores the absolute value typed; returns
// whether the caller's value changed. A keypad left after a failed Enter
// changes nothing.
bool editarValor(float *valor, QWidget *parent = nullptr);

// A price typed on a modal keypad opened on `atual`, rounded to cents. Empty
// when the keypad was closed without Enter, and, after the box "Valor
// inválido!" on `pai`, when an Enter failed or the price is not above 0 and
// below 100000: such a price is never written.
std::optional<double> precoDoTeclado(float atual, QWidget *pai);

// A waiting time in whole minutes typed on a modal keypad opened on `atual`,
// rounded to the nearest minute or cut toward zero. Empty as for a price,
// with the box when the time is negative or above 999 minutes.
enum class Minutos { Arredondados, Truncados };
std::optional<int> minutosDoTeclado(int atual, Minutos modo, QWidget *pai);
