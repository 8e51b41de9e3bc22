// The item editor: its lists, how it is filled, the flag boxes and what "Ok"
// checks and sends.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "common/globals.h"
#include "desk/editaritem.h"
#include "fakerest.h"
#include "modal.h"
#include "servicomenu.h"
#include "tela.h"

namespace {

using ServicoMenu::caminhoTamanho;
using ServicoMenu::caminhoTipo;
using ServicoMenu::loja;
using ServicoMenu::status;
using Tela::w;

const QString caminhoEdicao = QStringLiteral("/prj/api/itens/edititem");
const QString prefixoInsercao = QStringLiteral("/prj/api/itens/insitem/");
const QString prefixoCodigo = QStringLiteral("/prj/api/itens/checksku/");

// The entry the editor is opened on, as the item manager hands it over.
struct Entrada {
    int id = 51;                  // 0: duplicate, a new entry
    int mascara = 127;
    QString codigo = QStringLiteral("PDV1");
    QString nome = QStringLiteral("Calabresa");
    QString descricao = QStringLiteral("Calabresa e cebola");
    QString tipo = QStringLiteral("Salgada");
    QString tamanho = QStringLiteral("Grande");
    float preco = 7.5f;
    int idPrecoItem = 81;
    int idItemCardapio = 31;
    int semana = 65;
    int info = 0;
};

// The store's types and sizes, the code check and the saves.
struct Servico : ServicoMenu::Base {
    explicit Servico(bool codigoOcupado = false, bool gravacaoOk = true)
    {
        srv.responderPrefix("GET", prefixoCodigo, FakeRest::Reply::json(status(codigoOcupado)));
        srv.responder("PUT", caminhoEdicao, 200, status(gravacaoOk));
        srv.responderPrefix("POST", prefixoInsercao, FakeRest::Reply::json(status(gravacaoOk)));
    }

    QList<FakeRest::Request> gravacoes() const
    {
        return srv.requests("PUT", caminhoEdicao) + comPrefixo(prefixoInsercao);
    }
};

void abrir(EditarItem &ed, const Entrada &e)
{
    ed.iniciar(loja, e.id, 12, QStringLiteral("Pizzas"), e.mascara);
    ed.preencher(e.codigo, e.nome, e.descricao, e.tipo, e.tamanho, e.preco, e.idPrecoItem,
                 e.idItemCardapio, e.semana, e.info);
    ed.show();
}

QStringList textos(QComboBox *c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << QStringLiteral("%1=%2").arg(c->itemText(i)).arg(c->itemData(i).toInt());
    return r;
}

// Clicks "Ok" and answers the box it may show. The box, if any, opens inside
// the click, so watching only while the click runs leaves nothing pending for
// the next test.
Modal::Caixa ok(EditarItem &ed)
{
    Modal::Vigia vigia;
    w<QPushButton>(ed, "pushButton_ok")->click();
    return vigia.caixas.isEmpty() ? Modal::Caixa() : vigia.caixas.last();
}

} // namespace

class TstEditarItem : public QObject
{
    Q_OBJECT

private slots:
    // The menu section's name, as the service sends it, shows as text.
    void menuComoTexto()
    {
        Servico s;
        EditarItem ed;
        ed.iniciar(loja, 51, 12, QStringLiteral("<h1>PAGO</h1>"), 127);
        auto *rotulo = w<QLabel>(ed, "label_menu");
        QCOMPARE(rotulo->text(), QStringLiteral("<h1>PAGO</h1>"));
        QVERIFY(Tela::mostraLiteral(rotulo));
    }

    void slotsNaOrdem()
    {
        QCOMPARE(Tela::slotsAlemDe(EditarItem::staticMetaObject, QDialog::staticMetaObject),
                 (QStringList{"checarSku(int,QString)",
                              "gravarItem(int,int,QString,QString,QString,int,int,float,int,int,"
                              "int,int,int,int)",
                              "on_pushButton_preco_clicked()", "on_pushButton_ok_clicked()",
                              "on_checkBox_novidade_clicked(bool)",
                              "on_checkBox_oferta_clicked(bool)",
                              "on_checkBox_premium_clicked(bool)",
                              "on_checkBox_selespec_clicked(bool)"}));
    }

    void listasDoIniciar_data();
    void listasDoIniciar();
    void preencher_data();
    void preencher();
    void bandeiras_data();
    void bandeiras();
    void okRecusado_data();
    void okRecusado();
    void checagemDoCodigo_data();
    void checagemDoCodigo();
    void corpoDaEdicao();
    void corpoDaInsercao();
    void precoPeloKeypad_data();
    void precoPeloKeypad();
    void codigoDeNavegacaoRecusado_data();
    void codigoDeNavegacaoRecusado();
    void listasLidasDeNovoAteChegarem();
};

void TstEditarItem::listasDoIniciar_data()
{
    QTest::addColumn<bool>("listasOk");
    QTest::addColumn<QStringList>("tipos");
    QTest::addColumn<QStringList>("tamanhos");

    QTest::newRow("listas lidas") << true
                                  << QStringList{"Escolha Tipo...=0", "Salgada=3", "Doce=4"}
                                  << QStringList{"Escolha Tamanho...=0", "Grande=2", "Broto=1"};
    QTest::newRow("listas falham") << false << QStringList{"Escolha Tipo...=0"}
                                   << QStringList{"Escolha Tamanho...=0"};
}

void TstEditarItem::listasDoIniciar()
{
    QFETCH(bool, listasOk);
    QFETCH(QStringList, tipos);
    QFETCH(QStringList, tamanhos);

    Servico s;
    if (!listasOk) {
        s.srv.responder("GET", caminhoTipo, 500, QJsonObject{});
        s.srv.responder("GET", caminhoTamanho, 200, QByteArray("[]"));
    }
    EditarItem ed;
    QCOMPARE(w<QLabel>(ed, "label_menu")->text(), QStringLiteral("[Menu]"));
    ed.iniciar(loja, 51, 12, QStringLiteral("Pizzas"), 127);
    QCOMPARE(textos(w<QComboBox>(ed, "comboBox_tipo")), tipos);
    QCOMPARE(textos(w<QComboBox>(ed, "comboBox_tamanho")), tamanhos);
    QCOMPARE(w<QLabel>(ed, "label_menu")->text(), QStringLiteral("Pizzas"));
    QVERIFY(!ed.windowFlags().testFlag(Qt::Dialog));
}

void TstEditarItem::preencher_data()
{
    QTest::addColumn<int>("idItemCardapio");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<float>("preco");
    QTest::addColumn<int>("info");
    QTest::addColumn<QString>("sku");
    QTest::addColumn<int>("indiceTipo");
    QTest::addColumn<int>("indiceTamanho");
    QTest::addColumn<QString>("botaoPreco");
    QTest::addColumn<QList<bool>>("caixas");

    QTest::newRow("tudo encontrado") << 31 << "Doce" << "Broto" << 7.5f << 5 << "PDV1" << 2 << 2
                                     << "R$7.50" << QList<bool>{true, false, true, false};
    QTest::newRow("prompts do gerenciador") << 31 << "Escolha Tipo..." << "Escolha Tamanho..."
                                            << 12.5f << 10 << "PDV1" << 0 << 0 << "R$12.50"
                                            << QList<bool>{false, true, false, true};
    QTest::newRow("sem item, código some") << 0 << "Salgada" << "Grande" << 0.0f << 16 << "" << 1
                                           << 1 << "R$0.00"
                                           << QList<bool>{false, false, false, false};
    // Exact, case-sensitive match; an empty filter text matches nothing.
    QTest::newRow("sem correspondência") << 31 << "salgada" << "" << 7.5f << 0 << "PDV1" << -1
                                         << -1 << "R$7.50"
                                         << QList<bool>{false, false, false, false};
}

void TstEditarItem::preencher()
{
    QFETCH(int, idItemCardapio);
    QFETCH(QString, tipo);
    QFETCH(QString, tamanho);
    QFETCH(float, preco);
    QFETCH(int, info);
    QFETCH(QString, sku);
    QFETCH(int, indiceTipo);
    QFETCH(int, indiceTamanho);
    QFETCH(QString, botaoPreco);
    QFETCH(QList<bool>, caixas);

    Servico s;
    Entrada e;
    e.idItemCardapio = idItemCardapio;
    e.tipo = tipo;
    e.tamanho = tamanho;
    e.preco = preco;
    e.info = info;
    EditarItem ed;
    abrir(ed, e);

    QCOMPARE(w<QLineEdit>(ed, "lineEdit_sku")->text(), sku);
    QCOMPARE(w<QLineEdit>(ed, "lineEdit_nome")->text(), e.nome);
    QCOMPARE(w<QLineEdit>(ed, "lineEdit_descricao")->text(), e.descricao);
    QCOMPARE(w<QComboBox>(ed, "comboBox_tipo")->currentIndex(), indiceTipo);
    QCOMPARE(w<QComboBox>(ed, "comboBox_tamanho")->currentIndex(), indiceTamanho);
    QCOMPARE(w<QPushButton>(ed, "pushButton_preco")->text(), botaoPreco);
    const QList<bool> marcadas = {w<QCheckBox>(ed, "checkBox_novidade")->isChecked(),
                                  w<QCheckBox>(ed, "checkBox_oferta")->isChecked(),
                                  w<QCheckBox>(ed, "checkBox_premium")->isChecked(),
                                  w<QCheckBox>(ed, "checkBox_selespec")->isChecked()};
    QCOMPARE(marcadas, caixas);
}

void TstEditarItem::bandeiras_data()
{
    QTest::addColumn<int>("inicial");
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<int>("enviado");

    QTest::newRow("oferta marcada e desmarcada") << 0 << QStringList{"oferta", "oferta"} << 0;
    QTest::newRow("desmarcar oferta já marcada") << 3 << QStringList{"oferta"} << 1;
    QTest::newRow("bit 16 mantido") << 16 << QStringList{"novidade", "selespec", "premium"} << 29;
    QTest::newRow("bit 16 mantido ao desmarcar tudo")
            << 31 << QStringList{"novidade", "oferta", "premium", "selespec"} << 16;
    QTest::newRow("vai e volta com bit 16")
            << 18 << QStringList{"oferta", "premium", "oferta", "premium", "novidade"} << 19;
}

void TstEditarItem::bandeiras()
{
    QFETCH(int, inicial);
    QFETCH(QStringList, cliques);
    QFETCH(int, enviado);

    Servico s;
    Entrada e;
    e.info = inicial;
    EditarItem ed;
    abrir(ed, e);
    for (const QString &c : cliques)
        w<QCheckBox>(ed, qPrintable("checkBox_" + c))->click();
    const Modal::Caixa caixa = ok(ed);
    QVERIFY2(!caixa.vista, qPrintable(caixa.texto));

    const QList<FakeRest::Request> g = s.gravacoes();
    QCOMPARE(g.size(), 1);
    QCOMPARE(g.at(0).json().value("info_cardapio").toInt(-1), enviado);
}

void TstEditarItem::okRecusado_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("tipo");     // index to choose; -1 leaves the combo without entry
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<bool>("codigoOcupado");
    QTest::addColumn<bool>("gravacaoOk");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("gravacoes");

    QTest::newRow("nome vazio") << 51 << "" << 1 << 1 << false << true
                                << "Favor preencher nome do item" << 0;
    QTest::newRow("tipo no prompt") << 51 << "Calabresa" << 0 << 1 << false << true
                                    << "Favor selecionar tipo e/ou tamanho" << 0;
    QTest::newRow("tamanho no prompt") << 51 << "Calabresa" << 1 << 0 << false << true
                                       << "Favor selecionar tipo e/ou tamanho" << 0;
    QTest::newRow("tipo sem entrada") << 51 << "Calabresa" << -1 << 1 << false << true
                                      << "Favor selecionar tipo e/ou tamanho" << 0;
    QTest::newRow("tamanho sem entrada") << 51 << "Calabresa" << 1 << -1 << false << true
                                         << "Favor selecionar tipo e/ou tamanho" << 0;
    QTest::newRow("duplicar com código conhecido") << 0 << "Calabresa" << 1 << 1 << true << true
                                                    << "Código PDV já cadastrado" << 0;
    QTest::newRow("gravação falha") << 51 << "Calabresa" << 1 << 1 << false << false
                                    << "Erro na gravação de dados" << 1;
    QTest::newRow("inserção falha") << 0 << "Calabresa" << 1 << 1 << false << false
                                    << "Erro na gravação de dados" << 1;
}

void TstEditarItem::okRecusado()
{
    QFETCH(int, id);
    QFETCH(QString, nome);
    QFETCH(int, tipo);
    QFETCH(int, tamanho);
    QFETCH(bool, codigoOcupado);
    QFETCH(bool, gravacaoOk);
    QFETCH(QString, texto);
    QFETCH(int, gravacoes);

    Servico s(codigoOcupado, gravacaoOk);
    Entrada e;
    e.id = id;
    e.nome = nome;
    EditarItem ed;
    abrir(ed, e);
    w<QComboBox>(ed, "comboBox_tipo")->setCurrentIndex(tipo);
    w<QComboBox>(ed, "comboBox_tamanho")->setCurrentIndex(tamanho);

    const Modal::Caixa caixa = ok(ed);
    QCOMPARE(caixa, Modal::caixa(QMessageBox::Critical, "Seleção", texto));
    QCOMPARE(s.gravacoes().size(), gravacoes);
    QVERIFY(ed.isVisible());
    QCOMPARE(w<QLineEdit>(ed, "lineEdit_nome")->text(), nome);
}

void TstEditarItem::checagemDoCodigo_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("digitado");  // null: the code is left as filled
    QTest::addColumn<QStringList>("consultas");

    QTest::newRow("edição sem mudar o código") << 51 << QString() << QStringList();
    QTest::newRow("edição com código novo") << 51 << "PDV 9/A"
                                            << QStringList{prefixoCodigo + "7/PDV%209%2FA"};
    QTest::newRow("duplicar sem mudar o código") << 0 << QString()
                                                 << QStringList{prefixoCodigo + "7/PDV1"};
    QTest::newRow("duplicar com código vazio") << 0 << "" << QStringList();
    QTest::newRow("edição apagando o código") << 51 << "" << QStringList();
}

void TstEditarItem::checagemDoCodigo()
{
    QFETCH(int, id);
    QFETCH(QString, digitado);
    QFETCH(QStringList, consultas);

    Servico s;
    Entrada e;
    e.id = id;
    EditarItem ed;
    abrir(ed, e);
    if (!digitado.isNull())
        w<QLineEdit>(ed, "lineEdit_sku")->setText(digitado);
    const Modal::Caixa caixa = ok(ed);
    QVERIFY2(!caixa.vista, qPrintable(caixa.texto));

    QStringList feitas;
    for (const FakeRest::Request &q : s.comPrefixo(prefixoCodigo))
        feitas << q.path;
    QCOMPARE(feitas, consultas);
    QCOMPARE(s.gravacoes().size(), 1);
    QVERIFY(!ed.isVisible());
}

void TstEditarItem::corpoDaEdicao()
{
    Servico s;
    Entrada e;
    e.descricao.clear();
    e.info = 18;
    EditarItem ed;
    abrir(ed, e);
    w<QComboBox>(ed, "comboBox_tipo")->setCurrentIndex(2);
    w<QLineEdit>(ed, "lineEdit_sku")->setText(QStringLiteral("PDV1"));
    QVERIFY(!ok(ed).vista);

    // An empty description goes out as the name, and the form shows it.
    QCOMPARE(w<QLineEdit>(ed, "lineEdit_descricao")->text(), e.nome);
    const QList<FakeRest::Request> g = s.gravacoes();
    QCOMPARE(g.size(), 1);
    QCOMPARE(g.at(0).method, QByteArray("PUT"));
    QCOMPARE(g.at(0).path, caminhoEdicao);
    const QJsonObject corpo = g.at(0).json();
    const QJsonObject esperado{{"id_itemcardapio", 31}, {"nome_item", "Calabresa"},
                               {"descricao_item", "Calabresa"}, {"id_tipocardapio", 4},
                               {"id_precoitem", 81}, {"id_tamanho", 2}, {"preco", 7.5},
                               {"id", "PDV1"}, {"id_cardapio", 51}, {"info_cardapio", 18}};
    // Key order does not travel: Qt writes a JSON object's keys sorted.
    QCOMPARE(corpo.keys(), esperado.keys());
    QCOMPARE(corpo, esperado);
    QVERIFY(corpo.value("preco").isDouble());
    QVERIFY(corpo.value("id").isString());
}

void TstEditarItem::corpoDaInsercao()
{
    Servico s;
    Entrada e;
    e.id = 0;
    e.info = 4;
    EditarItem ed;
    abrir(ed, e);
    w<QLineEdit>(ed, "lineEdit_sku")->setText(QStringLiteral("AB/C 1"));
    w<QLineEdit>(ed, "lineEdit_descricao")->setText(QStringLiteral("Nova"));
    QVERIFY(!ok(ed).vista);

    const QList<FakeRest::Request> g = s.gravacoes();
    QCOMPARE(g.size(), 1);
    QCOMPARE(g.at(0).method, QByteArray("POST"));
    QCOMPARE(g.at(0).path, prefixoInsercao + "7/AB%2FC%201");
    const QJsonObject esperado{{"nome", "Calabresa"}, {"descricao", "Nova"}, {"tipo", 3},
                               {"tamanho", 2}, {"preco", 7.5}, {"id", "AB/C 1"}, {"menu", 12},
                               {"semana", 65}, {"mask_cardapio", 127}, {"info_cardapio", 4}};
    QCOMPARE(g.at(0).json(), esperado);
    QVERIFY(g.at(0).json().value("preco").isDouble());
}

void TstEditarItem::precoPeloKeypad_data()
{
    QTest::addColumn<QStringList>("teclas");  // the keypad is closed if they leave it open
    QTest::addColumn<QString>("botao");
    QTest::addColumn<double>("enviado");
    QTest::addColumn<bool>("invalido");       // the box "Valor inválido!" shows

    QTest::newRow("novo preço") << QStringList{"AC", "9", "Enter"} << "R$9.00" << 9.0 << false;
    // Exactly 12.3 as a JSON number, not the float's 12.300000190734863.
    QTest::newRow("12.3 sai como 12.3") << QStringList{"AC", "1", "2", "Dot", "3", "Enter"}
                                        << "R$12.30" << 12.3 << false;
    QTest::newRow("fechado sem Enter") << QStringList{"AC", "3"} << "R$7.50" << 7.5 << false;
    QTest::newRow("Enter falho e fechado") << QStringList{"AC", "Return", "Enter"} << "R$7.50"
                                           << 7.5 << true;
    QTest::newRow("preço negativo") << QStringList{"AC", "3", "Return", "Enter"} << "R$7.50" << 7.5
                                    << true;
}

void TstEditarItem::precoPeloKeypad()
{
    QFETCH(QStringList, teclas);
    QFETCH(QString, botao);
    QFETCH(double, enviado);
    QFETCH(bool, invalido);

    Servico s;
    EditarItem ed;
    abrir(ed, Entrada());
    bool teclado = false;
    QList<Modal::Caixa> caixas;
    {
        Modal::Vigia vigia;
        vigia.janela = [&](QWidget *janela) {
            teclado = janela->inherits("Keypad");
            for (const QString &t : teclas)
                w<QPushButton>(*janela, qPrintable("pushButtonKey" + t))->click();
            if (janela->isVisible())
                janela->close();
        };
        w<QPushButton>(ed, "pushButton_preco")->click();
        caixas = vigia.caixas;
    }
    QVERIFY(teclado);
    QCOMPARE(w<QPushButton>(ed, "pushButton_preco")->text(), botao);
    QCOMPARE(caixas, invalido ? QList<Modal::Caixa>{Modal::caixa(QMessageBox::Critical, "Erro",
                                                                 "Valor inválido!")}
                              : QList<Modal::Caixa>());

    QVERIFY(!ok(ed).vista);
    QCOMPARE(s.gravacoes().at(0).json().value("preco").toDouble(), enviado);
}

void TstEditarItem::codigoDeNavegacaoRecusado_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("edição com ..") << 51 << "..";
    QTest::newRow("duplicar com .") << 0 << ".";
}

// As a path segment "." and ".." would be taken for navigation (checksku/7/..
// reaches checksku): refused before any request.
void TstEditarItem::codigoDeNavegacaoRecusado()
{
    QFETCH(int, id);
    QFETCH(QString, codigo);

    Servico s;
    Entrada e;
    e.id = id;
    EditarItem ed;
    abrir(ed, e);
    s.srv.clearRequests();
    w<QLineEdit>(ed, "lineEdit_sku")->setText(codigo);
    QCOMPARE(ok(ed), Modal::caixa(QMessageBox::Critical, "Seleção",
                                  "O código não pode ser \".\" nem \"..\""));
    QCOMPARE(s.srv.count(), 0);
    QVERIFY(ed.isVisible());
}

// Opened while another request is in flight (a tick of the item manager),
// the editor's lists are refused at once; they are read again until they
// come, and the combos then take the entries it was filled with.
void TstEditarItem::listasLidasDeNovoAteChegarem()
{
    Servico s;
    EditarItem ed;
    apiOcupada = true;
    abrir(ed, Entrada());
    apiOcupada = false;
    auto *tipo = w<QComboBox>(ed, "comboBox_tipo");
    auto *tamanho = w<QComboBox>(ed, "comboBox_tamanho");
    QCOMPARE(textos(tipo), QStringList{"Escolha Tipo...=0"});
    QCOMPARE(s.srv.count(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(textos(tipo).size(), 3, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(textos(tamanho).size(), 3, 10000);
    QCOMPARE(tipo->currentText(), QStringLiteral("Salgada"));
    QCOMPARE(tamanho->currentText(), QStringLiteral("Grande"));
    QVERIFY(!ok(ed).vista);
    const QJsonObject corpo = s.gravacoes().value(0).json();
    QCOMPARE(corpo.value("id_tipocardapio").toInt(), 3);
    QCOMPARE(corpo.value("id_tamanho").toInt(), 2);

    // Read once each, and no more reading once both came.
    QCOMPARE(s.srv.requests("GET", caminhoTipo).size(), 1);
    QCOMPARE(s.srv.requests("GET", caminhoTamanho).size(), 1);
    for (QTimer *t : ed.findChildren<QTimer *>())
        QVERIFY(!t->isActive());
}

QTEST_MAIN(TstEditarItem)
#include "tst_editaritem.moc"
