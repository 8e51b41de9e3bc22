#include <QtTest>

#include <QLCDNumber>
#include <QPushButton>
#include <cmath>

#include "menu/keypad.h"
#include "modal.h"

namespace {

// One character per key, so an entry reads like what the operator typed:
// digits, '.', ',', '<' Back, 'C' AC, '~' sign, '=' Enter.
const char *nomeDoBotao(QChar tecla)
{
    static const QHash<QChar, const char *> nomes = {
        {'0', "pushButtonKey0"}, {'1', "pushButtonKey1"}, {'2', "pushButtonKey2"},
        {'3', "pushButtonKey3"}, {'4', "pushButtonKey4"}, {'5', "pushButtonKey5"},
        {'6', "pushButtonKey6"}, {'7', "pushButtonKey7"}, {'8', "pushButtonKey8"},
        {'9', "pushButtonKey9"}, {'.', "pushButtonKeyDot"}, {',', "pushButtonKeyComma"},
        {'<', "pushButtonKeyBack"}, {'C', "pushButtonKeyAC"}, {'~', "pushButtonKeyReturn"},
        {'=', "pushButtonKeyEnter"},
    };
    return nomes.value(tecla, nullptr);
}

void digitar(QWidget *keypad, const QString &teclas)
{
    for (QChar t : teclas) {
        const char *nome = nomeDoBotao(t);
        QVERIFY2(nome, qPrintable(QStringLiteral("tecla desconhecida: ") + t));
        auto *botao = keypad->findChild<QPushButton *>(QLatin1String(nome));
        QVERIFY2(botao, nome);
        botao->click();
    }
}

// QLCDNumber keeps no text we could read back, so what it shows is compared
// with a twin display set up like the form's and given the expected text.
QImage visorMostrando(const QString &texto)
{
    QLCDNumber gemeo;
    gemeo.resize(271, 61);
    gemeo.setDigitCount(10);
    gemeo.setSmallDecimalPoint(true);
    gemeo.display(texto);
    return gemeo.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage visorDo(QWidget *keypad)
{
    return keypad->findChild<QLCDNumber *>(QStringLiteral("lcdNumber"))->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TstKeypad : public QObject
{
    Q_OBJECT

private slots:
    void formPlacesEveryKey_data();
    void formPlacesEveryKey();
    void keys_data();
    void keys();
    void shortcutsPressTheirKeys_data();
    void shortcutsPressTheirKeys();
    void enterWithoutABoundValueOnlyCloses();
    void databaseEditionConstructorBindsTheValue();
    void editarValor_data();
    void editarValor();
    void valoresEnviaveis_data();
    void valoresEnviaveis();
};

void TstKeypad::formPlacesEveryKey_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QRect>("geometria");
    QTest::addColumn<QString>("legenda");
    QTest::addColumn<QString>("atalho");

    const struct { const char *nome; int x, y, w, h; const char *legenda, *atalho; } tabela[] = {
        {"pushButtonKey7", 10, 80, 61, 55, "7", "7"},
        {"pushButtonKey8", 80, 80, 61, 55, "8", "8"},
        {"pushButtonKey9", 150, 80, 61, 55, "9", "9"},
        {"pushButtonKeyBack", 220, 80, 65, 55, "Back", "Backspace"},
        {"pushButtonKey4", 10, 140, 61, 55, "4", "4"},
        {"pushButtonKey5", 80, 140, 61, 55, "5", "5"},
        {"pushButtonKey6", 150, 140, 61, 55, "6", "6"},
        {"pushButtonKeyAC", 220, 140, 65, 55, "AC", "C"},
        {"pushButtonKey1", 10, 200, 61, 54, "1", "1"},
        {"pushButtonKey2", 80, 200, 61, 54, "2", "2"},
        {"pushButtonKey3", 150, 200, 61, 54, "3", "3"},
        {"pushButtonKeyReturn", 220, 200, 65, 51, "+/-", ""},
        {"pushButtonKey0", 10, 260, 61, 51, "0", "0"},
        {"pushButtonKeyDot", 80, 260, 61, 51, ".", "."},
        {"pushButtonKeyComma", 150, 260, 61, 51, ",", ","},
        {"pushButtonKeyEnter", 220, 260, 65, 51, "Enter", "Enter"},
    };
    for (const auto &l : tabela)
        QTest::newRow(l.nome) << l.nome << QRect(l.x, l.y, l.w, l.h) << l.legenda << l.atalho;
}

void TstKeypad::formPlacesEveryKey()
{
    QFETCH(QString, nome);
    QFETCH(QRect, geometria);
    QFETCH(QString, legenda);
    QFETCH(QString, atalho);

    Keypad keypad;
    QCOMPARE(keypad.objectName(), QStringLiteral("Keypad"));
    QCOMPARE(keypad.windowTitle(), QStringLiteral("Entrada de Valores"));
    QCOMPARE(keypad.size(), QSize(296, 324));
    auto *lcd = keypad.findChild<QLCDNumber *>(QStringLiteral("lcdNumber"));
    QVERIFY(lcd);
    QCOMPARE(lcd->geometry(), QRect(10, 10, 271, 61));
    QCOMPARE(lcd->digitCount(), 10);
    QVERIFY(lcd->smallDecimalPoint());

    auto *botao = keypad.findChild<QPushButton *>(nome);
    QVERIFY(botao);
    QCOMPARE(botao->geometry(), geometria);
    QCOMPARE(botao->text(), legenda);
    QCOMPARE(botao->shortcut(), QKeySequence(atalho));
    // Keys never take the focus, so the shortcuts always reach the dialog.
    QCOMPARE(botao->focusPolicy(), Qt::NoFocus);
    QCOMPARE(botao->minimumSize(), QSize(10, 10));
    QCOMPARE(botao->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(botao->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
}

void TstKeypad::keys_data()
{
    QTest::addColumn<float>("inicial");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("visor");      // what the display shows before Enter
    QTest::addColumn<float>("gravado");      // the bound float after Enter
    QTest::addColumn<bool>("fecha");         // Enter closed the dialog

    QTest::newRow("0 opens empty, Enter writes 0") << 0.f << "" << "" << 0.f << true;
    QTest::newRow("12.5 opens as 12.50") << 12.5f << "" << "12.50" << 12.5f << true;
    QTest::newRow("negative opens with its minus") << -3.25f << "" << "-3.25" << -3.25f << true;
    QTest::newRow("5 then point on 12.50") << 12.5f << "5.1" << "12.5051" << 12.5051f << true;
    QTest::newRow("0 on empty does nothing") << 0.f << "05" << "5" << 5.f << true;
    QTest::newRow("0 after sign gives -0") << 0.f << "~0" << "-0" << 0.f << true;
    QTest::newRow("point on empty not shown yet") << 0.f << "." << "" << 0.f << true;
    QTest::newRow("point on empty gives 0.") << 0.f << ".5" << "0.5" << 0.5f << true;
    QTest::newRow("trailing point read by Enter") << 0.f << "12." << "12" << 12.f << true;
    QTest::newRow("comma enters the point") << 0.f << "1,5" << "1.5" << 1.5f << true;
    QTest::newRow("second point ignored") << 0.f << "1.5,2." << "1.52" << 1.52f << true;
    QTest::newRow("back on 1.5 gives 1") << 0.f << "1.5<" << "1" << 1.f << true;
    QTest::newRow("back drops the point too") << 12.5f << "<<" << "12" << 12.f << true;
    QTest::newRow("back on -5 empties") << 0.f << "5~<" << "" << 0.f << true;
    QTest::newRow("back on 5 leaves 5") << 0.f << "5<" << "5" << 5.f << true;
    QTest::newRow("AC clears") << 12.5f << "C3" << "3" << 3.f << true;
    QTest::newRow("sign twice restores") << 12.5f << "~~" << "12.50" << 12.5f << true;
    QTest::newRow("lone minus writes 0, stays open") << 7.f << "C~" << "-" << 0.f << false;
    QTest::newRow("minus and point stay open") << 7.f << "C~." << "-" << 0.f << false;
    // More digits than the display's 10 places: nothing typed is dropped.
    QTest::newRow("long entry kept") << 0.f << "123456789012" << QString() << 123456789012.f << true;
}

void TstKeypad::keys()
{
    QFETCH(float, inicial);
    QFETCH(QString, teclas);
    QFETCH(QString, visor);
    QFETCH(float, gravado);
    QFETCH(bool, fecha);

    float valor = inicial;
    Keypad keypad;
    keypad.setValor(&valor);
    keypad.show();
    digitar(&keypad, teclas);
    if (!visor.isNull())
        QCOMPARE(visorDo(&keypad), visorMostrando(visor));
    QCOMPARE(valor, inicial); // only Enter writes
    QCOMPARE(keypad.saida(), Keypad::Saida::SemEnter);

    digitar(&keypad, QStringLiteral("="));
    QCOMPARE(valor, gravado);
    QCOMPARE(keypad.isVisible(), !fecha);
    QCOMPARE(keypad.saida(), fecha ? Keypad::Saida::Confirmado : Keypad::Saida::EnterInvalido);
}

void TstKeypad::shortcutsPressTheirKeys_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("botao");

    QTest::newRow("7") << int(Qt::Key_7) << "pushButtonKey7";
    QTest::newRow("0") << int(Qt::Key_0) << "pushButtonKey0";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "pushButtonKeyBack";
    QTest::newRow("C") << int(Qt::Key_C) << "pushButtonKeyAC";
    QTest::newRow(".") << int(Qt::Key_Period) << "pushButtonKeyDot";
    QTest::newRow(",") << int(Qt::Key_Comma) << "pushButtonKeyComma";
    QTest::newRow("Enter") << int(Qt::Key_Enter) << "pushButtonKeyEnter";
}

void TstKeypad::shortcutsPressTheirKeys()
{
    QFETCH(int, tecla);
    QFETCH(QString, botao);

    float valor = 0;
    Keypad keypad;
    keypad.setValor(&valor);
    keypad.show();
    QApplication::setActiveWindow(&keypad);
    QVERIFY(QTest::qWaitForWindowActive(&keypad));

    QSignalSpy clicado(keypad.findChild<QPushButton *>(botao), &QPushButton::clicked);
    QTest::keyClick(&keypad, Qt::Key(tecla));
    QTRY_COMPARE(clicado.count(), 1);
}

void TstKeypad::enterWithoutABoundValueOnlyCloses()
{
    Keypad keypad;
    keypad.show();
    digitar(&keypad, QStringLiteral("5="));
    QVERIFY(!keypad.isVisible());
}

void TstKeypad::databaseEditionConstructorBindsTheValue()
{
    float valor = 12.5f;
    Keypad keypad(&valor, nullptr);
    QCOMPARE(visorDo(&keypad), visorMostrando(QStringLiteral("12.50")));
    digitar(&keypad, QStringLiteral("C8="));
    QCOMPARE(valor, 8.f);
}

void TstKeypad::editarValor_data()
{
    QTest::addColumn<float>("inicial");
    QTest::addColumn<QString>("teclas"); // the window is closed if they leave it open
    QTest::addColumn<bool>("mudou");
    QTest::addColumn<float>("final");

    QTest::newRow("Enter at once") << 10.f << "=" << false << 10.f;
    QTest::newRow("-10 on 10 is no change") << 10.f << "C10~=" << false << 10.f;
    QTest::newRow("-12 on 10 stores 12") << 10.f << "C12~=" << true << 12.f;
    QTest::newRow("closed without Enter") << 10.f << "C5" << false << 10.f;
    QTest::newRow("closed on a negative value") << -4.f << "" << true << 4.f;
    // The 0 that a failed Enter wrote is not a value typed.
    QTest::newRow("failed Enter then closed") << 10.f << "C~=" << false << 10.f;
}

void TstKeypad::editarValor()
{
    QFETCH(float, inicial);
    QFETCH(QString, teclas);
    QFETCH(bool, mudou);
    QFETCH(float, final);

    bool viuKeypad = false;
    Modal::quandoAbrir([&](QWidget *janela) {
        viuKeypad = qobject_cast<Keypad *>(janela) != nullptr;
        digitar(janela, teclas);
        if (janela->isVisible())
            janela->close();
    });
    float valor = inicial;
    QCOMPARE(::editarValor(&valor), mudou);
    QVERIFY(viuKeypad);
    QCOMPARE(valor, final);
}

// What a price or a waiting time typed on the keypad becomes: a value sent
// only after a valid Enter and within its range (prices above 0 and below
// 100000, rounded to cents; times 0 to 999 whole minutes), otherwise nothing,
// with the box "Valor inválido!" unless the keypad was just closed.
void TstKeypad::valoresEnviaveis_data()
{
    QTest::addColumn<QString>("campo");    // "preco", "minutos" (truncated), "arredondados"
    QTest::addColumn<float>("inicial");
    QTest::addColumn<QString>("teclas");   // the window is closed if they leave it open
    QTest::addColumn<QVariant>("valor");   // invalid: nothing to send
    QTest::addColumn<bool>("caixa");

    const QVariant nada;
    QTest::newRow("preço 12.3 exato") << "preco" << 0.f << "12.3=" << QVariant(12.3) << false;
    QTest::newRow("preço arredondado a centavos") << "preco" << 0.f << "12.345=" << QVariant(12.35)
                                                  << false;
    QTest::newRow("preço fechado sem Enter") << "preco" << 9.f << "C5" << nada << false;
    QTest::newRow("preço com Enter falho") << "preco" << 9.f << "C~=" << nada << true;
    QTest::newRow("preço negativo") << "preco" << 9.f << "C12~=" << nada << true;
    QTest::newRow("preço zero") << "preco" << 9.f << "C=" << nada << true;
    QTest::newRow("preço zero depois de arredondar") << "preco" << 9.f << "C.004=" << nada << true;
    QTest::newRow("preço no limite") << "preco" << 9.f << "C99999.99=" << QVariant(99999.99) << false;
    QTest::newRow("preço de 100000") << "preco" << 9.f << "C100000=" << nada << true;
    QTest::newRow("minutos 12.9 cortados") << "minutos" << 30.f << "C12.9=" << QVariant(12) << false;
    QTest::newRow("minutos 12.6 arredondados") << "arredondados" << 30.f << "C12.6=" << QVariant(13)
                                               << false;
    QTest::newRow("minutos zero") << "minutos" << 0.f << "=" << QVariant(0) << false;
    QTest::newRow("minutos 999.9 cortados") << "minutos" << 30.f << "C999.9=" << QVariant(999)
                                            << false;
    QTest::newRow("minutos 999.6 arredondados") << "arredondados" << 30.f << "C999.6=" << nada
                                                << true;
    QTest::newRow("minutos onze noves") << "minutos" << 30.f << "C99999999999=" << nada << true;
    QTest::newRow("minutos negativos") << "minutos" << 30.f << "C5~=" << nada << true;
    QTest::newRow("minutos com Enter falho") << "arredondados" << 30.f << "C~=" << nada << true;
    QTest::newRow("minutos fechado sem Enter") << "minutos" << 30.f << "C45" << nada << false;
}

void TstKeypad::valoresEnviaveis()
{
    QFETCH(QString, campo);
    QFETCH(float, inicial);
    QFETCH(QString, teclas);
    QFETCH(QVariant, valor);
    QFETCH(bool, caixa);

    QWidget pai;
    Modal::Vigia vigia;
    vigia.janela = [&](QWidget *janela) {
        QVERIFY(qobject_cast<Keypad *>(janela));
        digitar(janela, teclas);
        if (janela->isVisible())
            janela->close();
    };
    QVariant lido;
    if (campo == QLatin1String("preco")) {
        if (const std::optional<double> preco = precoDoTeclado(inicial, &pai))
            lido = *preco;
    } else {
        const Minutos modo =
                campo == QLatin1String("minutos") ? Minutos::Truncados : Minutos::Arredondados;
        if (const std::optional<int> minutos = minutosDoTeclado(int(inicial), modo, &pai))
            lido = *minutos;
    }

    QCOMPARE(lido, valor);
    if (caixa) {
        QCOMPARE(vigia.caixas.size(), 1);
        QCOMPARE(vigia.caixas.at(0),
                 Modal::caixa(QMessageBox::Critical, "Erro", "Valor inválido!"));
    } else {
        QCOMPARE(vigia.caixas.size(), 0);
    }
}

QTEST_MAIN(TstKeypad)
#include "tst_keypad.moc"
