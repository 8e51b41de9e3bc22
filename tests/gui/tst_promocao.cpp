// The promotions dialog's happy-hour tab: combos and list, a row into the
// editors, the day buttons, the price, save, copy and paste.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QProgressBar>
#include <QSortFilterProxyModel>
#include <QTimeEdit>
#include <QtTest>

#include "menu/calendario.h"
#include "menu/keypad.h"
#include "tst_promocao_fixture.h"
#include "widgets/delegates.h"

using namespace PromocaoTeste;

namespace {

const char *const caixasDias[] = {"checkBox_seg_hh", "checkBox_ter_hh", "checkBox_qua_hh",
                                  "checkBox_qui_hh", "checkBox_sex_hh", "checkBox_sab_hh",
                                  "checkBox_dom_hh"};

QStringList diasMarcados(Promocao &dlg)
{
    QStringList r;
    for (const char *nome : caixasDias)
        if (w<QCheckBox>(dlg, nome)->isChecked())
            r << w<QCheckBox>(dlg, nome)->text();
    return r;
}

void marcarDias(Promocao &dlg, const QStringList &dias)
{
    for (const char *nome : caixasDias) {
        auto *caixa = w<QCheckBox>(dlg, nome);
        if (caixa->isChecked() != dias.contains(caixa->text()))
            QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(8, caixa->height() / 2));
    }
}

qint64 segundos(const QDate &dia, const QTime &hora)
{
    return QDateTime(dia, hora, Qt::LocalTime).toSecsSinceEpoch();
}

// Exactly these cells (the row click before has selected one of its own).
void selecionar(Promocao &dlg, const QList<QPair<QString, int>> &celulas)
{
    auto *view = w<QTableView>(dlg, "tableView_hh");
    view->clearSelection();
    for (const auto &c : celulas)
        view->selectionModel()->select(view->model()->index(linhaDe(dlg, c.first), c.second),
                                       QItemSelectionModel::Select);
}

// Plays the date picker: notes the day it opened on and picks `dia` (an
// invalid date keeps the preselected one).
struct Escolha {
    QList<QDate> abertoEm;
    QList<QWidget *> pais;
    QDate dia;

    std::function<void(QWidget *)> jogar()
    {
        return [this](QWidget *janela) {
            auto *cal = qobject_cast<Calendario *>(janela);
            QVERIFY(cal);
            abertoEm << cal->selectedDate();
            pais << cal->parentWidget();
            if (dia.isValid())
                cal->setSelectedDate(dia);
            cal->close();
        };
    }
};

// The counter text whenever the progress bar moves or hides: hiding is the
// last moment it still shows the count of the last row.
class Contador : public QObject
{
public:
    Contador(QProgressBar *barra, QLabel *rotulo)
        : barra(barra), rotulo(rotulo)
    {
        barra->installEventFilter(this);
    }

    QStringList aoEsconder;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == barra && e->type() == QEvent::Hide)
            aoEsconder << rotulo->text();
        return false;
    }

private:
    QProgressBar *barra;
    QLabel *rotulo;
};

} // namespace

class TstPromocao : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        apiOcupada = false;
        fixarRelogio(QDateTime());
    }

    void formulario();
    void slotsNaOrdem();
    void listaSoComOsTresCombos_data();
    void listaSoComOsTresCombos();
    void leituraFalhaLidaDeNovo_data();
    void leituraFalhaLidaDeNovo();
    void itemComoTexto();
    void cliqueNaLinha_data();
    void cliqueNaLinha();
    void botoesDeDia_data();
    void botoesDeDia();
    void calendarioAbreNoMomentoComposto();
    void precoPeloTeclado();
    void gravar_data();
    void gravar();
    void gravarRecusado_data();
    void gravarRecusado();
    void copiarIgnoraEditoresDeHoraEDias();
    void colarTresCelulasDeUmaLinha();
    void colarParaNaSegundaRecusa();
    void recargaDuranteAColagem();
    void colarRecusado_data();
    void colarRecusado();
    void gravarDepoisDeColarGravaALinhaClicada();
    void precoInvalidoNaoMuda();
    void idsDeSeteDigitos();
    void filtroMudadoDuranteRecargaLenta();
    void filtroDeNavegacaoRecusado();
};

void TstPromocao::formulario()
{
    Servico s;
    Vigia vigia;
    Promocao dlg;
    mostrar(dlg);

    QCOMPARE(dlg.objectName(), QStringLiteral("Promocao"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Dialog"));
    auto *abas = w<QTabWidget>(dlg, "tabWidget");
    QCOMPARE(abas->count(), 3);
    QCOMPARE(abas->tabText(0), QStringLiteral("Entrega Grátis"));
    QCOMPARE(abas->tabText(1), QStringLiteral("Happy Hour"));
    QCOMPARE(abas->tabText(2), QStringLiteral("Feriados"));
    QCOMPARE(abas->currentIndex(), 1);

    // The free-delivery tab cannot be entered.
    QVERIFY(!abas->isTabEnabled(0));
    clicarAba(dlg, 0);
    QCOMPARE(abas->currentIndex(), 1);

    QVERIFY(!w<QProgressBar>(dlg, "progressBar")->isVisible());
    QCOMPARE(w<QPushButton>(dlg, "pushButton_inihh")->text(), QStringLiteral("Data Inicial: 05/03/2022"));
    QCOMPARE(w<QPushButton>(dlg, "pushButton_fimhh")->text(), QStringLiteral("Data Final: 05/03/2022"));
    QCOMPARE(w<QTimeEdit>(dlg, "timeEdit_ini")->time(), QTime(0, 0));
    QCOMPARE(w<QTimeEdit>(dlg, "timeEdit_fim")->time(), QTime(23, 59, 59));
    QCOMPARE(w<QLineEdit>(dlg, "lineEdit_filtrarHH")->placeholderText(), QStringLiteral("filtrar itens"));

    // The combos start on their prompts.
    QCOMPARE(w<QComboBox>(dlg, "comboBox_menuHH")->currentText(), QStringLiteral("Escolha Menu..."));
    QCOMPARE(w<QComboBox>(dlg, "comboBox_tipoHH")->currentText(), QStringLiteral("Escolha Tipo..."));
    QCOMPARE(w<QComboBox>(dlg, "comboBox_tamanhoHH")->currentText(),
             QStringLiteral("Escolha Tamanho..."));
    QCOMPARE(w<QComboBox>(dlg, "comboBox_menuHH")->count(), 3);

    // "Apagar" has no action.
    s.srv.clearRequests();
    w<QPushButton>(dlg, "pushButton_apagarHH")->click();
    QTest::qWait(50);
    QCOMPARE(s.srv.count(), 0);
    QVERIFY(vigia.caixas.isEmpty());
}

void TstPromocao::slotsNaOrdem()
{
    const QStringList esperados = {
        "task()", "lerTamanhoHH()", "lerTipoHH()", "lerMenuHH()", "lerFeriadoOnline(int,QString)",
        "lerItensOnlinebyHH(int,int,int,QString,QString)", "on_tabWidget_tabBarClicked(int)",
        "on_pushButton_inserir_clicked()", "on_calendarWidget_feriado_clicked(QDate)",
        "showFeriado()", "on_tableView_feriado_doubleClicked(QModelIndex)",
        "on_comboBox_menuHH_activated(int)", "mostrarItens()", "on_comboBox_tipoHH_activated(int)",
        "on_comboBox_tamanhoHH_activated(int)", "on_pushButton_filtrarHH_clicked()",
        "on_tableView_hh_clicked(QModelIndex)", "on_pushButton_inihh_clicked()",
        "on_pushButton_fimhh_clicked()", "on_pushButton_precopromo_clicked()",
        "on_pushButton_gravar_hh_clicked()", "on_pushButton_copiarHH_clicked()",
        "on_pushButton_colarHH_clicked()", "mostrarDataHora()"};
    const QMetaObject &meta = Promocao::staticMetaObject;
    QStringList declarados;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).methodType() == QMetaMethod::Slot)
            declarados << QString::fromLatin1(meta.method(i).methodSignature());
    QCOMPARE(declarados, esperados);
}

void TstPromocao::listaSoComOsTresCombos_data()
{
    QTest::addColumn<int>("menu");     // combo index, 0 = prompt
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QString>("caminho");   // empty: no request

    QTest::newRow("nenhum escolhido") << 0 << 0 << 0 << "" << "";
    QTest::newRow("só o menu") << 1 << 0 << 0 << "" << "";
    QTest::newRow("menu e tipo") << 1 << 1 << 0 << "" << "";
    QTest::newRow("tipo e tamanho") << 0 << 2 << 1 << "" << "";
    QTest::newRow("menu e tamanho, com filtro") << 2 << 0 << 2 << "cala" << "";
    QTest::newRow("os três") << 1 << 1 << 1 << "" << prefixoHH + "12/3/2/";
    QTest::newRow("os três, com filtro") << 2 << 2 << 2 << "cala" << prefixoHH + "13/4/1/cala";
}

void TstPromocao::listaSoComOsTresCombos()
{
    QFETCH(int, menu);
    QFETCH(int, tipo);
    QFETCH(int, tamanho);
    QFETCH(QString, filtro);
    QFETCH(QString, caminho);

    Servico s;
    Promocao dlg;
    mostrar(dlg);
    // Nothing is listed before a filter asks for it.
    tick(dlg);
    QVERIFY(s.caminhosHH().isEmpty());

    escolher(w<QComboBox>(dlg, "comboBox_menuHH"), menu);
    escolher(w<QComboBox>(dlg, "comboBox_tipoHH"), tipo);
    escolher(w<QComboBox>(dlg, "comboBox_tamanhoHH"), tamanho);
    w<QLineEdit>(dlg, "lineEdit_filtrarHH")->setText(filtro);
    w<QPushButton>(dlg, "pushButton_filtrarHH")->click();
    tick(dlg);

    auto *view = w<QTableView>(dlg, "tableView_hh");
    if (caminho.isEmpty()) {
        QVERIFY(s.caminhosHH().isEmpty());
        QCOMPARE(view->model()->rowCount(), 0);
        return;
    }
    QCOMPARE(s.caminhosHH(), QStringList{caminho});
    QCOMPARE(view->model()->rowCount(), 3);
    QVERIFY(qobject_cast<QSortFilterProxyModel *>(view->model()));
    QVERIFY(view->isSortingEnabled());
    auto *delegado = qobject_cast<WeekDayDelegate *>(view->itemDelegateForColumn(7));
    QVERIFY(delegado);
    QVERIFY(view->isColumnHidden(8));
    QVERIFY(view->isColumnHidden(9));
    for (int c = 0; c < 8; ++c)
        QVERIFY(!view->isColumnHidden(c));
    // The column reads bit 0 as Sunday.
    const QModelIndex dias = view->model()->index(linhaDe(dlg, "Calabresa"), 7);
    QCOMPARE(delegado->displayText(dias.data(), QLocale::c()),
             QStringLiteral("DOM|SAB"));

    // The next tick reloads only when asked again.
    tick(dlg);
    QCOMPARE(s.caminhosHH().size(), 1);

    // A reload keeps the column's delegate rather than stacking new ones.
    w<QPushButton>(dlg, "pushButton_filtrarHH")->click();
    tick(dlg);
    QCOMPARE(s.caminhosHH().size(), 2);
    QVERIFY(view->itemDelegateForColumn(7) == delegado);
    QCOMPARE(dlg.findChildren<WeekDayDelegate *>().size(), 1);
}

void TstPromocao::leituraFalhaLidaDeNovo_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QStringList>("lista");

    QTest::newRow("menu") << caminhoMenu << "comboBox_menuHH" << "Escolha Menu..."
                          << QStringList{"Pizzas", "Bebidas"};
    QTest::newRow("tipo") << caminhoTipo << "comboBox_tipoHH" << "Escolha Tipo..."
                          << QStringList{"Salgada", "Doce"};
    QTest::newRow("tamanho") << caminhoTamanho << "comboBox_tamanhoHH" << "Escolha Tamanho..."
                             << QStringList{"Grande", "Broto"};
    // Opened while another request is in flight: every read is refused at once.
    QTest::newRow("serviço ocupado") << QString() << "comboBox_tipoHH" << "Escolha Tipo..."
                                     << QStringList{"Salgada", "Doce"};
}

// A failed read leaves the placeholder, and the next ticks read again until
// the list comes; then no more.
void TstPromocao::leituraFalhaLidaDeNovo()
{
    QFETCH(QString, caminho);
    QFETCH(QString, combo);
    QFETCH(QString, prompt);
    QFETCH(QStringList, lista);

    Servico s;
    if (!caminho.isEmpty())
        s.srv.responder("GET", caminho, 500, QJsonObject{{"message", "erro"}});
    Promocao dlg;
    apiOcupada = caminho.isEmpty();
    mostrar(dlg);
    apiOcupada = false;
    auto *c = w<QComboBox>(dlg, qPrintable(combo));
    QCOMPARE(c->count(), 1);
    QCOMPARE(c->itemText(0), prompt);
    QCOMPARE(c->itemData(0).toInt(), 0);
    const int lidas = caminho.isEmpty() ? 0 : 1;
    const QString lido = caminho.isEmpty() ? caminhoTipo : caminho;
    QCOMPARE(s.srv.requests("GET", lido).size(), lidas);

    tick(dlg);
    QCOMPARE(s.srv.requests("GET", lido).size(), lidas + 1);
    if (!caminho.isEmpty()) {
        QCOMPARE(c->count(), 1);
        s.srv.responder("GET", caminho, 200,
                        caminho == caminhoMenu ? menus()
                                : caminho == caminhoTipo ? tipos() : tamanhos());
        tick(dlg);
    }
    QStringList textos;
    for (int i = 0; i < c->count(); ++i)
        textos << c->itemText(i);
    QCOMPARE(textos, QStringList{prompt} + lista);
    QCOMPARE(c->currentIndex(), 0);

    s.srv.clearRequests();
    tick(dlg);
    QCOMPARE(s.srv.count(), 0);
}

// An item's name, as the service sends it, shows as text.
void TstPromocao::itemComoTexto()
{
    Servico s;
    s.srv.responderPrefix("GET", prefixoHH,
                          FakeRest::Reply::json(QJsonArray{linhaHH("<h1>PAGO</h1>", "", "", 0, 25, 0, 82)}));
    Promocao dlg;
    abrir(dlg);
    clicarLinha(dlg, "<h1>PAGO</h1>", 0);
    auto *rotulo = w<QLabel>(dlg, "label_itemHH");
    QCOMPARE(rotulo->text(), QStringLiteral("<h1>PAGO</h1>"));
    QVERIFY(mostraLiteral(rotulo));
}

void TstPromocao::cliqueNaLinha_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QTime>("horaInicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QTime>("horaFim");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QStringList>("dias");

    const QTime agora = instante().time();
    QTest::newRow("promoção em curso, máscara 65")
        << "Calabresa" << "10/04/2022" << QTime(18, 0) << "20/04/2022" << QTime(23, 0) << "R$19.90"
        << QStringList{"Segunda", "Domingo"};
    QTest::newRow("sem datas nem promoção") << "Mussarela" << "05/03/2022" << agora << "05/03/2022"
                                           << agora << "R$25.00" << QStringList{};
    QTest::newRow("máscara 1") << "Portuguesa" << "01/03/2022" << QTime(11, 0) << "31/03/2022"
                               << QTime(14, 30) << "R$12.50" << QStringList{"Segunda"};
}

void TstPromocao::cliqueNaLinha()
{
    QFETCH(QString, item);
    QFETCH(QString, inicio);
    QFETCH(QTime, horaInicio);
    QFETCH(QString, fim);
    QFETCH(QTime, horaFim);
    QFETCH(QString, preco);
    QFETCH(QStringList, dias);

    Servico s;
    Promocao dlg;
    abrir(dlg);
    // Another row first, so that nothing is left over by chance.
    clicarLinha(dlg, item == "Calabresa" ? "Portuguesa" : "Calabresa");
    clicarLinha(dlg, item, 0);

    QCOMPARE(w<QLabel>(dlg, "label_itemHH")->text(), item);
    QCOMPARE(w<QPushButton>(dlg, "pushButton_inihh")->text(), "Data Inicial: " + inicio);
    QCOMPARE(w<QPushButton>(dlg, "pushButton_fimhh")->text(), "Data Final: " + fim);
    QCOMPARE(w<QTimeEdit>(dlg, "timeEdit_ini")->time(), horaInicio);
    QCOMPARE(w<QTimeEdit>(dlg, "timeEdit_fim")->time(), horaFim);
    QCOMPARE(w<QPushButton>(dlg, "pushButton_precopromo")->text(), preco);
    QCOMPARE(diasMarcados(dlg), dias);
}

void TstPromocao::botoesDeDia_data()
{
    QTest::addColumn<bool>("inicial");     // start button, else end button
    QTest::addColumn<QDate>("escolhido");
    QTest::addColumn<QString>("textoInicio");
    QTest::addColumn<QString>("textoFim");
    QTest::addColumn<bool>("erro");

    // Calabresa runs from 10/04/2022 to 20/04/2022.
    QTest::newRow("início antes do fim") << true << QDate(2022, 4, 12) << "12/04/2022"
                                        << "20/04/2022" << false;
    QTest::newRow("início no dia do fim") << true << QDate(2022, 4, 20) << "20/04/2022"
                                         << "20/04/2022" << false;
    QTest::newRow("início depois do fim") << true << QDate(2022, 4, 25) << "20/04/2022"
                                         << "20/04/2022" << true;
    QTest::newRow("fim depois do início") << false << QDate(2022, 5, 2) << "10/04/2022"
                                         << "02/05/2022" << false;
    QTest::newRow("fim no dia do início") << false << QDate(2022, 4, 10) << "10/04/2022"
                                         << "10/04/2022" << false;
    QTest::newRow("fim antes do início") << false << QDate(2022, 4, 9) << "10/04/2022"
                                        << "10/04/2022" << true;
}

void TstPromocao::botoesDeDia()
{
    QFETCH(bool, inicial);
    QFETCH(QDate, escolhido);
    QFETCH(QString, textoInicio);
    QFETCH(QString, textoFim);
    QFETCH(bool, erro);

    Servico s;
    Promocao dlg;
    abrir(dlg);
    clicarLinha(dlg, "Calabresa");

    Vigia vigia;
    Escolha escolha;
    escolha.dia = escolhido;
    vigia.janela = escolha.jogar();
    w<QPushButton>(dlg, inicial ? "pushButton_inihh" : "pushButton_fimhh")->click();

    QCOMPARE(escolha.abertoEm.size(), 1);
    QCOMPARE(escolha.pais, QList<QWidget *>{nullptr});
    QCOMPARE(w<QPushButton>(dlg, "pushButton_inihh")->text(), "Data Inicial: " + textoInicio);
    QCOMPARE(w<QPushButton>(dlg, "pushButton_fimhh")->text(), "Data Final: " + textoFim);
    QCOMPARE(vigia.caixas.size(), erro ? 1 : 0);
    if (erro) {
        QCOMPARE(vigia.caixas[0], Modal::caixa(QMessageBox::Critical, "Erro", "Data Inválida!"));
    }

    // What the save sends is what the buttons show.
    w<QPushButton>(dlg, "pushButton_gravar_hh")->click();
    const QJsonObject corpo = s.gravacoes().value(0);
    QCOMPARE(corpo.value("start").toVariant().toLongLong(),
             segundos(QDate::fromString(textoInicio, "dd/MM/yyyy"), QTime(18, 0)));
    QCOMPARE(corpo.value("end").toVariant().toLongLong(),
             segundos(QDate::fromString(textoFim, "dd/MM/yyyy"), QTime(23, 0)));
}

void TstPromocao::calendarioAbreNoMomentoComposto()
{
    Servico s;
    Promocao dlg;
    abrir(dlg);
    Vigia vigia;
    Escolha escolha;
    vigia.janela = escolha.jogar();

    // A click shows the row's days but composes nothing: the picker still
    // opens on the day the dialog was built.
    clicarLinha(dlg, "Calabresa");
    w<QPushButton>(dlg, "pushButton_inihh")->click();
    clicarLinha(dlg, "Calabresa");
    w<QPushButton>(dlg, "pushButton_fimhh")->click();
    QCOMPARE(escolha.abertoEm, (QList<QDate>{QDate(2022, 3, 5), QDate(2022, 3, 5)}));

    // Copying composes the row's moments.
    clicarLinha(dlg, "Calabresa");
    w<QPushButton>(dlg, "pushButton_copiarHH")->click();
    escolha.abertoEm.clear();
    w<QPushButton>(dlg, "pushButton_inihh")->click();
    w<QPushButton>(dlg, "pushButton_fimhh")->click();
    QCOMPARE(escolha.abertoEm, (QList<QDate>{QDate(2022, 4, 10), QDate(2022, 4, 20)}));

    // So does a save, which then composes today again.
    clicarLinha(dlg, "Portuguesa");
    w<QPushButton>(dlg, "pushButton_gravar_hh")->click();
    QCOMPARE(s.gravacoes().size(), 1);
    escolha.abertoEm.clear();
    w<QPushButton>(dlg, "pushButton_inihh")->click();
    QCOMPARE(escolha.abertoEm, QList<QDate>{QDate(2022, 3, 5)});
    // Only the end picked on 05/03 before the start on 10/04 was refused.
    QCOMPARE(vigia.textos(), QStringList{"Data Inválida!"});
}

void TstPromocao::precoPeloTeclado()
{
    Servico s;
    Promocao dlg;
    abrir(dlg);
    clicarLinha(dlg, "Calabresa");
    QCOMPARE(w<QPushButton>(dlg, "pushButton_precopromo")->text(), QStringLiteral("R$19.90"));

    Vigia vigia;
    QList<QWidget *> pais;
    vigia.janela = [&](QWidget *janela) {
        auto *teclado = qobject_cast<Keypad *>(janela);
        QVERIFY(teclado);
        pais << teclado->parentWidget();
        for (const char *tecla : {"pushButtonKeyAC", "pushButtonKey1", "pushButtonKey2",
                                  "pushButtonKeyDot", "pushButtonKey5", "pushButtonKeyEnter"})
            w<QPushButton>(*teclado, tecla)->click();
    };
    w<QPushButton>(dlg, "pushButton_precopromo")->click();
    QCOMPARE(pais, QList<QWidget *>{nullptr});
    QCOMPARE(w<QPushButton>(dlg, "pushButton_precopromo")->text(), QStringLiteral("R$12.50"));

    w<QPushButton>(dlg, "pushButton_gravar_hh")->click();
    QCOMPARE(s.gravacoes().value(0).value("preco"), QJsonValue("12.50"));
}

void TstPromocao::gravar_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QTime>("horaInicio");  // typed into the editor; invalid: left alone
    QTest::addColumn<QTime>("horaFim");
    QTest::addColumn<QStringList>("dias");
    QTest::addColumn<int>("idPreco");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<qint64>("inicio");
    QTest::addColumn<qint64>("fim");
    QTest::addColumn<int>("mascara");

    const QDate hoje(2022, 3, 5);
    QTest::newRow("sem promoção: preço normal, agora, três dias")
        << "Mussarela" << QTime() << QTime() << QStringList{"Segunda", "Quarta", "Domingo"} << 82
        << "25.00" << segundos(hoje, QTime(15, 20, 30)) << segundos(hoje, QTime(15, 20, 30)) << 69;
    QTest::newRow("promoção com horas mudadas")
        << "Calabresa" << QTime(17, 45) << QTime(22, 30) << QStringList{"Segunda", "Domingo"} << 81
        << "19.90" << segundos(QDate(2022, 4, 10), QTime(17, 45))
        << segundos(QDate(2022, 4, 20), QTime(22, 30)) << 65;
    QTest::newRow("todos os dias") << "Portuguesa" << QTime() << QTime()
                                   << QStringList{"Segunda", "Terça", "Quarta", "Quinta", "Sexta",
                                                  "Sábado", "Domingo"}
                                   << 83 << "12.50" << segundos(QDate(2022, 3, 1), QTime(11, 0))
                                   << segundos(QDate(2022, 3, 31), QTime(14, 30)) << 127;
}

void TstPromocao::gravar()
{
    QFETCH(QString, item);
    QFETCH(QTime, horaInicio);
    QFETCH(QTime, horaFim);
    QFETCH(QStringList, dias);
    QFETCH(int, idPreco);
    QFETCH(QString, preco);
    QFETCH(qint64, inicio);
    QFETCH(qint64, fim);
    QFETCH(int, mascara);

    Servico s;
    Promocao dlg;
    abrir(dlg);
    Vigia vigia;
    clicarLinha(dlg, item);
    const QString textoPreco = w<QPushButton>(dlg, "pushButton_precopromo")->text();
    if (horaInicio.isValid())
        w<QTimeEdit>(dlg, "timeEdit_ini")->setTime(horaInicio);
    if (horaFim.isValid())
        w<QTimeEdit>(dlg, "timeEdit_fim")->setTime(horaFim);
    marcarDias(dlg, dias);
    s.srv.clearRequests();

    w<QPushButton>(dlg, "pushButton_gravar_hh")->click();

    QCOMPARE(s.gravacoes().size(), 1);
    const QJsonObject corpo = s.gravacoes().at(0);
    QCOMPARE(corpo.keys(), (QStringList{"diasemana", "end", "id_preco", "preco", "start"}));
    QVERIFY(corpo.value("id_preco").isDouble());
    QCOMPARE(corpo.value("id_preco").toInt(), idPreco);
    QVERIFY(corpo.value("preco").isString());
    QCOMPARE(corpo.value("preco").toString(), preco);
    QVERIFY(corpo.value("start").isDouble());
    QCOMPARE(corpo.value("start").toVariant().toLongLong(), inicio);
    QVERIFY(corpo.value("end").isDouble());
    QCOMPARE(corpo.value("end").toVariant().toLongLong(), fim);
    QCOMPARE(corpo.value("diasemana").toInt(-1), mascara);
    QVERIFY(vigia.caixas.isEmpty());

    // Accepted: the editors start over on today, the price stays.
    auto *view = w<QTableView>(dlg, "tableView_hh");
    QVERIFY(!view->selectionModel()->hasSelection());
    QCOMPARE(w<QLabel>(dlg, "label_itemHH")->text(), QStringLiteral("[item selec.]"));
    QCOMPARE(w<QPushButton>(dlg, "pushButton_inihh")->text(), QStringLiteral("Data Inicial: 05/03/2022"));
    QCOMPARE(w<QPushButton>(dlg, "pushButton_fimhh")->text(), QStringLiteral("Data Final: 05/03/2022"));
    QCOMPARE(w<QTimeEdit>(dlg, "timeEdit_ini")->time(), QTime(0, 0));
    QCOMPARE(w<QTimeEdit>(dlg, "timeEdit_fim")->time(), QTime(23, 59, 59));
    QCOMPARE(diasMarcados(dlg), QStringList());
    QCOMPARE(w<QPushButton>(dlg, "pushButton_precopromo")->text(), textoPreco);

    tick(dlg);
    QCOMPARE(s.caminhosHH().size(), 1);

    // Nothing is chosen any more.
    w<QPushButton>(dlg, "pushButton_gravar_hh")->click();
    QCOMPARE(s.gravacoes().size(), 1);
    QCOMPARE(vigia.caixas.size(), 1);
    QCOMPARE(vigia.caixas[0], Modal::caixa(QMessageBox::Critical, "Erro",
                                           "Favor Selecionar Item!"));
}

void TstPromocao::gravarRecusado_data()
{
    QTest::addColumn<bool>("clicar");
    QTest::addColumn<bool>("ocupada");
    QTest::addColumn<bool>("aceita");
    QTest::addColumn<int>("pedidos");
    QTest::addColumn<Modal::Caixa>("esperada");

    QTest::newRow("nenhuma linha")
        << false << false << true << 0
        << Modal::caixa(QMessageBox::Critical, "Erro", "Favor Selecionar Item!");
    QTest::newRow("pedido em andamento")
        << true << true << true << 0
        << Modal::caixa(QMessageBox::Information, "Aguarde", "Aguarde...aguardando resposta!!!");
    QTest::newRow("serviço recusa")
        << true << false << false << 1
        << Modal::caixa(QMessageBox::Critical, "Erro", "Erro na atualização do site online!");
}

void TstPromocao::gravarRecusado()
{
    QFETCH(bool, clicar);
    QFETCH(bool, ocupada);
    QFETCH(bool, aceita);
    QFETCH(int, pedidos);
    QFETCH(Modal::Caixa, esperada);

    Servico s;
    s.srv.responder("PUT", caminhoGravarHH, 200, status(aceita));
    Promocao dlg;
    abrir(dlg);
    Vigia vigia;
    if (clicar)
        clicarLinha(dlg, "Calabresa");
    marcarDias(dlg, {"Terça"});
    s.srv.clearRequests();
    apiOcupada = ocupada;

    w<QPushButton>(dlg, "pushButton_gravar_hh")->click();
    apiOcupada = false;

    QCOMPARE(s.gravacoes().size(), pedidos);
    QCOMPARE(vigia.caixas.size(), 1);
    QCOMPARE(vigia.caixas[0], esperada);

    // Everything stays as it was, so the save can be tried again.
    tick(dlg);
    QCOMPARE(s.caminhosHH().size(), 0);
    QCOMPARE(diasMarcados(dlg), QStringList{"Terça"});
    if (clicar) {
        QCOMPARE(w<QLabel>(dlg, "label_itemHH")->text(), QStringLiteral("Calabresa"));
        s.srv.responder("PUT", caminhoGravarHH, 200, status(true));
        w<QPushButton>(dlg, "pushButton_gravar_hh")->click();
        QCOMPARE(s.gravacoes().size(), pedidos + 1);
        QCOMPARE(s.gravacoes().last().value("id_preco").toInt(), 81);
        QCOMPARE(s.gravacoes().last().value("diasemana").toInt(), 2);
    }
}

void TstPromocao::copiarIgnoraEditoresDeHoraEDias()
{
    Servico s;
    Promocao dlg;
    abrir(dlg);
    Vigia vigia;
    Escolha escolha;
    escolha.dia = QDate(2022, 4, 22);
    vigia.janela = escolha.jogar();

    clicarLinha(dlg, "Calabresa");
    // Days changed through their button are copied; times and week days
    // changed in their editors are not.
    w<QPushButton>(dlg, "pushButton_fimhh")->click();
    w<QTimeEdit>(dlg, "timeEdit_ini")->setTime(QTime(8, 0));
    w<QTimeEdit>(dlg, "timeEdit_fim")->setTime(QTime(9, 0));
    marcarDias(dlg, {"Terça"});
    w<QPushButton>(dlg, "pushButton_copiarHH")->click();

    selecionar(dlg, {{"Portuguesa", 3}});
    w<QPushButton>(dlg, "pushButton_colarHH")->click();

    QCOMPARE(s.gravacoes().size(), 1);
    const QJsonObject corpo = s.gravacoes().at(0);
    QCOMPARE(corpo.value("id_preco").toInt(), 83);
    QCOMPARE(corpo.value("preco"), QJsonValue("12.50"));   // the row's own price
    QCOMPARE(corpo.value("start").toVariant().toLongLong(), segundos(QDate(2022, 4, 10), QTime(18, 0)));
    QCOMPARE(corpo.value("end").toVariant().toLongLong(), segundos(QDate(2022, 4, 22), QTime(23, 0)));
    QCOMPARE(corpo.value("diasemana").toInt(), 65);
    QCOMPARE(vigia.textos(), (QStringList{"Colar nos itens selecionados?", "Gravação de Dados Ok!!!"}));
}

void TstPromocao::colarTresCelulasDeUmaLinha()
{
    Servico s;
    Promocao dlg;
    abrir(dlg);
    Vigia vigia;
    clicarLinha(dlg, "Mussarela");
    w<QPushButton>(dlg, "pushButton_copiarHH")->click();
    selecionar(dlg, {{"Calabresa", 0}, {"Calabresa", 3}, {"Calabresa", 5}});

    auto *barra = w<QProgressBar>(dlg, "progressBar");
    auto *rotulo = w<QLabel>(dlg, "label_contador");
    Contador contador(barra, rotulo);
    QStringList aoGravar;   // counter and bar as each write goes out
    QList<int> progresso;
    s.srv.responder("PUT", caminhoGravarHH, [&](const FakeRest::Request &) {
        aoGravar << rotulo->text();
        progresso << (barra->isVisible() ? barra->value() : -1);
        return FakeRest::Reply::json(status(true));
    });
    s.srv.clearRequests();

    w<QPushButton>(dlg, "pushButton_colarHH")->click();

    QCOMPARE(s.gravacoes().size(), 3);
    for (const QJsonObject &corpo : s.gravacoes()) {
        QCOMPARE(corpo.value("id_preco").toInt(), 81);
        QCOMPARE(corpo.value("preco"), QJsonValue("19.90"));
        QCOMPARE(corpo.value("start").toVariant().toLongLong(), segundos(QDate(2022, 3, 5), QTime(15, 20, 30)));
        QCOMPARE(corpo.value("diasemana").toInt(-1), 0);
    }
    QCOMPARE(progresso, (QList<int>{33, 66, 100}));
    QCOMPARE(aoGravar, (QStringList{"[]", "Copiando 1 de 3", "Copiando 2 de 3"}));
    QCOMPARE(contador.aoEsconder, QStringList{"Copiando 3 de 3"});
    QVERIFY(!barra->isVisible());
    QCOMPARE(rotulo->text(), QString());
    QCOMPARE(rotulo->styleSheet(), QStringLiteral("QLabel{ background-color: transparent }"));
    QCOMPARE(vigia.caixas.size(), 2);
    QCOMPARE(vigia.caixas[0].titulo, QStringLiteral("Confirme"));
    QCOMPARE(vigia.caixas[0].texto, QStringLiteral("Colar nos itens selecionados?"));
    QCOMPARE(vigia.caixas[1].icone, QMessageBox::Information);
    QCOMPARE(vigia.caixas[1].titulo, QStringLiteral("Gravação de Dados"));
    QCOMPARE(vigia.caixas[1].texto, QStringLiteral("Gravação de Dados Ok!!!"));

    tick(dlg);
    QCOMPARE(s.caminhosHH().size(), 1);

    // The copy is used up.
    selecionar(dlg, {{"Portuguesa", 3}});
    w<QPushButton>(dlg, "pushButton_colarHH")->click();
    QCOMPARE(s.gravacoes().size(), 3);
    QCOMPARE(vigia.caixas.last().texto, QStringLiteral("Selecione antes de copiar!!!"));
}

void TstPromocao::colarParaNaSegundaRecusa()
{
    Servico s;
    Promocao dlg;
    abrir(dlg);
    Vigia vigia;
    clicarLinha(dlg, "Portuguesa");
    w<QPushButton>(dlg, "pushButton_copiarHH")->click();
    selecionar(dlg, {{"Calabresa", 3}, {"Mussarela", 3}, {"Portuguesa", 3}});
    int n = 0;
    s.srv.responder("PUT", caminhoGravarHH, [&](const FakeRest::Request &) {
        return FakeRest::Reply::json(status(++n != 2));
    });
    s.srv.clearRequests();

    w<QPushButton>(dlg, "pushButton_colarHH")->click();

    QList<int> ids;
    for (const QJsonObject &corpo : s.gravacoes())
        ids << corpo.value("id_preco").toInt();
    QCOMPARE(ids, (QList<int>{81, 82}));
    QCOMPARE(vigia.caixas.size(), 2);
    QCOMPARE(vigia.caixas[1].icone, QMessageBox::Critical);
    QCOMPARE(vigia.caixas[1].titulo, QStringLiteral("Erro"));
    QCOMPARE(vigia.caixas[1].texto, QStringLiteral("Erro na gravação de dados!!!"));
    QVERIFY(!w<QProgressBar>(dlg, "progressBar")->isVisible());
    QCOMPARE(w<QLabel>(dlg, "label_contador")->text(), QString());
    tick(dlg);
    QCOMPARE(s.caminhosHH().size(), 0);

    // The copy is still there for another try.
    s.srv.clearRequests();
    w<QPushButton>(dlg, "pushButton_colarHH")->click();
    ids.clear();
    for (const QJsonObject &corpo : s.gravacoes()) {
        ids << corpo.value("id_preco").toInt();
        QCOMPARE(corpo.value("start").toVariant().toLongLong(), segundos(QDate(2022, 3, 1), QTime(11, 0)));
        QCOMPARE(corpo.value("diasemana").toInt(), 1);
    }
    QCOMPARE(ids, (QList<int>{81, 82, 83}));
    QCOMPARE(vigia.caixas.last().texto, QStringLiteral("Gravação de Dados Ok!!!"));
}

void TstPromocao::recargaDuranteAColagem()
{
    Servico s;
    Promocao dlg;
    abrir(dlg);
    Vigia vigia;
    clicarLinha(dlg, "Mussarela");
    w<QPushButton>(dlg, "pushButton_copiarHH")->click();
    selecionar(dlg, {{"Portuguesa", 3}, {"Calabresa", 0}, {"Mussarela", 6}});

    // A reload asked for just before the paste comes due while the first write
    // waits; its own read is refused meanwhile, so the list empties under the
    // loop.
    w<QPushButton>(dlg, "pushButton_filtrarHH")->click();
    int n = 0;
    s.srv.responder("PUT", caminhoGravarHH, [&](const FakeRest::Request &) {
        if (++n == 1)
            tick(dlg);
        return FakeRest::Reply::json(status(true));
    });
    s.srv.clearRequests();

    w<QPushButton>(dlg, "pushButton_colarHH")->click();

    QCOMPARE(w<QTableView>(dlg, "tableView_hh")->model()->rowCount(), 0);
    QList<QPair<int, QString>> escritos;
    for (const QJsonObject &corpo : s.gravacoes())
        escritos << qMakePair(corpo.value("id_preco").toInt(), corpo.value("preco").toString());
    QCOMPARE(escritos, (QList<QPair<int, QString>>{{83, "12.50"}, {81, "19.90"}, {82, "25.00"}}));
    QCOMPARE(vigia.textos().last(), QStringLiteral("Gravação de Dados Ok!!!"));
}

void TstPromocao::colarRecusado_data()
{
    QTest::addColumn<bool>("copiar");
    QTest::addColumn<bool>("selecionarCelula");
    QTest::addColumn<bool>("ocupada");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<Modal::Caixa>("esperada");

    QTest::newRow("nada copiado")
        << false << true << false << "Sim"
        << Modal::caixa(QMessageBox::Information, "ERRO", "Selecione antes de copiar!!!");
    QTest::newRow("nada selecionado")
        << true << false << false << "Sim"
        << Modal::caixa(QMessageBox::Critical, "Erro", "Nenhum item selecionado!");
    QTest::newRow("pedido em andamento")
        << true << true << true << "Sim"
        << Modal::caixa(QMessageBox::Information, "Aguarde", "Aguarde...aguardando resposta!!!");
    QTest::newRow("resposta Não")
        << true << true << false << "Não"
        << Modal::caixa(QMessageBox::Question, "Confirme", "Colar nos itens selecionados?");
}

void TstPromocao::colarRecusado()
{
    QFETCH(bool, copiar);
    QFETCH(bool, selecionarCelula);
    QFETCH(bool, ocupada);
    QFETCH(QString, resposta);
    QFETCH(Modal::Caixa, esperada);

    Servico s;
    Promocao dlg;
    abrir(dlg);
    Vigia vigia;
    vigia.pergunta = resposta;
    clicarLinha(dlg, "Calabresa");
    if (copiar)
        w<QPushButton>(dlg, "pushButton_copiarHH")->click();
    if (selecionarCelula)
        selecionar(dlg, {{"Portuguesa", 3}});
    else
        w<QTableView>(dlg, "tableView_hh")->clearSelection();
    apiOcupada = ocupada;

    w<QPushButton>(dlg, "pushButton_colarHH")->click();
    apiOcupada = false;

    QCOMPARE(s.gravacoes().size(), 0);
    QCOMPARE(vigia.caixas.size(), 1);
    QCOMPARE(vigia.caixas[0], esperada);
    QVERIFY(!w<QProgressBar>(dlg, "progressBar")->isVisible());
}

// A paste writes each selected row with its own id and price and leaves the
// editors alone: "Gravar" afterwards writes the row named in label_itemHH.
void TstPromocao::gravarDepoisDeColarGravaALinhaClicada()
{
    Servico s;
    Promocao dlg;
    abrir(dlg);
    Vigia vigia;
    clicarLinha(dlg, "Calabresa");
    w<QPushButton>(dlg, "pushButton_copiarHH")->click();
    selecionar(dlg, {{"Portuguesa", 3}, {"Mussarela", 3}});
    w<QPushButton>(dlg, "pushButton_colarHH")->click();
    QCOMPARE(vigia.textos().last(), QStringLiteral("Gravação de Dados Ok!!!"));
    s.srv.clearRequests();

    QCOMPARE(w<QLabel>(dlg, "label_itemHH")->text(), QStringLiteral("Calabresa"));
    w<QPushButton>(dlg, "pushButton_gravar_hh")->click();

    QCOMPARE(s.gravacoes().size(), 1);
    QCOMPARE(s.gravacoes().at(0).value("id_preco").toInt(), 81);
    QCOMPARE(s.gravacoes().at(0).value("preco"), QJsonValue("19.90"));
}

void TstPromocao::precoInvalidoNaoMuda()
{
    Servico s;
    Promocao dlg;
    abrir(dlg);
    clicarLinha(dlg, "Calabresa");
    Vigia vigia;
    vigia.janela = [](QWidget *teclado) {
        for (const char *tecla : {"pushButtonKeyAC", "pushButtonKey5", "pushButtonKeyReturn",
                                  "pushButtonKeyEnter"})
            w<QPushButton>(*teclado, tecla)->click();
    };
    w<QPushButton>(dlg, "pushButton_precopromo")->click();
    QCOMPARE(vigia.caixas.size(), 1);
    QCOMPARE(vigia.caixas.at(0), Modal::caixa(QMessageBox::Critical, "Erro", "Valor inválido!"));
    QCOMPARE(w<QPushButton>(dlg, "pushButton_precopromo")->text(), QStringLiteral("R$19.90"));

    w<QPushButton>(dlg, "pushButton_gravar_hh")->click();
    QCOMPARE(s.gravacoes().value(0).value("preco"), QJsonValue("19.90"));
}

// Ids of a million and more would read back from the cells' text
// ("1.23457e+06") as 0.
void TstPromocao::idsDeSeteDigitos()
{
    const int id = 1234567;
    QJsonObject secao = menus().at(0).toObject();
    secao.insert("id_menu", id);
    Servico s;
    s.srv.responder("GET", caminhoMenu, 200, QJsonArray{secao});
    s.srv.responderPrefix("GET", prefixoHH,
                          FakeRest::Reply::json(QJsonArray{
                                  linhaHH("Calabresa", "", "", 19.9, 25, 65, id),
                                  linhaHH("Mussarela", "", "", 0, 25, 0, 82)}));
    Promocao dlg;
    abrir(dlg);
    QCOMPARE(s.caminhosHH(), QStringList{prefixoHH + "1234567/3/2/"});
    Vigia vigia;

    clicarLinha(dlg, "Calabresa");
    w<QPushButton>(dlg, "pushButton_gravar_hh")->click();
    clicarLinha(dlg, "Mussarela");
    w<QPushButton>(dlg, "pushButton_copiarHH")->click();
    selecionar(dlg, {{"Calabresa", 3}});
    w<QPushButton>(dlg, "pushButton_colarHH")->click();

    QList<int> ids;
    for (const QJsonObject &corpo : s.gravacoes())
        ids << corpo.value("id_preco").toInt();
    QCOMPARE(ids, (QList<int>{id, id}));
    QCOMPARE(vigia.textos().last(), QStringLiteral("Gravação de Dados Ok!!!"));
}

// A size chosen while the list of the previous choice is read is listed at
// the next tick.
void TstPromocao::filtroMudadoDuranteRecargaLenta()
{
    Servico s;
    Promocao dlg;
    mostrar(dlg);
    escolher(w<QComboBox>(dlg, "comboBox_menuHH"), 1);
    escolher(w<QComboBox>(dlg, "comboBox_tipoHH"), 1);
    auto *tamanho = w<QComboBox>(dlg, "comboBox_tamanhoHH");
    escolher(tamanho, 1);
    s.srv.responderPrefix("GET", prefixoHH + "12/3/2/", [&](const FakeRest::Request &) {
        escolher(tamanho, 2);   // "Broto", while "Grande" is being read
        return FakeRest::Reply::json(linhasHH());
    });
    s.srv.responderPrefix("GET", prefixoHH + "12/3/1/",
                          FakeRest::Reply::json(QJsonArray{linhasHH().at(1)}));
    tick(dlg);
    QCOMPARE(w<QTableView>(dlg, "tableView_hh")->model()->rowCount(), 3);

    tick(dlg);
    QCOMPARE(s.caminhosHH(), (QStringList{prefixoHH + "12/3/2/", prefixoHH + "12/3/1/"}));
    QCOMPARE(w<QTableView>(dlg, "tableView_hh")->model()->rowCount(), 1);
}

void TstPromocao::filtroDeNavegacaoRecusado()
{
    Servico s;
    Promocao dlg;
    abrir(dlg);
    s.srv.clearRequests();
    Vigia vigia;
    w<QLineEdit>(dlg, "lineEdit_filtrarHH")->setText(QStringLiteral(".."));
    w<QPushButton>(dlg, "pushButton_filtrarHH")->click();
    tick(dlg);

    QCOMPARE(vigia.caixas.size(), 1);
    QCOMPARE(vigia.caixas.at(0), Modal::caixa(QMessageBox::Critical, "Erro",
                                              "O filtro não pode ser \".\" nem \"..\""));
    QCOMPARE(s.srv.count(), 0);
}

QTEST_MAIN(TstPromocao)
#include "tst_promocao.moc"
