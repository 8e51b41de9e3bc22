// The database edition's item editor against the test MariaDB: its lists and
// filling, the Ok checks, the code check and the save in one transaction.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include "common/bancodados.h"
#include "dbedition/editaritem.h"
#include "modal.h"
#include "tst_banco_menu_fixture.h"

using namespace BancoMenu;

namespace {

const QString inicioS14 = QStringLiteral("select precoitem.id_precoitem from cardapio");

// The editor as the manager opens it: for cardapio 1 (id != 0, an edit of
// "Margherita" Grande, code P01) or for a copy of it (id 0).
struct Editor {
    QSqlDatabase db;
    Banco::EditarItem dlg;

    explicit Editor(int id)
    {
        conectarBanco(QStringLiteral("editor"), db);
        dlg.iniciar(loja, id, 1, QStringLiteral("Pizzas"), 5, &db);
        dlg.preencher(QStringLiteral("P01"), QStringLiteral("Margherita"),
                      QStringLiteral("Molho, muçarela e manjericão"), QStringLiteral("Salgada"),
                      QStringLiteral("Grande"), 45.0f, 1, 1);
        dlg.show();
    }

    QLineEdit *campo(const char *nome) { return w<QLineEdit>(dlg, nome); }
    QComboBox *combo(const char *nome) { return w<QComboBox>(dlg, nome); }

    void digitar(const char *nome, const QString &texto)
    {
        campo(nome)->setText(texto);
    }

    // Ok; a message box it shows is answered and recorded. The box opens
    // inside the click, so the watcher lives only as long as the click: one
    // left waiting after a save without a box would answer the next test's
    // box into this one's dead record.
    Modal::Caixa ok()
    {
        Modal::Vigia vigia;
        w<QPushButton>(dlg, "pushButton_ok")->click();
        return vigia.caixas.isEmpty() ? Modal::Caixa() : vigia.caixas.last();
    }
};

// Rows of the three tables an item lives in, and the text of entry 1 over
// them, to see that a failed save left everything as it was.
QString estado(BancoTeste &banco)
{
    return banco.valor("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM item_cardapio), "
                       "(SELECT COUNT(*) FROM precoitem), (SELECT COUNT(*) FROM cardapio), "
                       "i.nome_item, i.descricao_item, i.id_tipocardapio, p.id_tamanho, p.preco, "
                       "p.id, c.id_tamanho) FROM cardapio c JOIN precoitem p ON "
                       "c.id_precoitem=p.id_precoitem JOIN item_cardapio i ON "
                       "p.id_itemcardapio=i.id_itemcardapio WHERE c.id_cardapio=1")
            .toString();
}

} // namespace

class TstBancoMenuEditar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuComoTexto();
    void iniciarEPreencher();
    void preencherSemPar_data();
    void preencherSemPar();
    void okRecusa_data();
    void okRecusa();
    void codigo_data();
    void codigo();
    void gravarNovo();
    void gravarEdicao();
    void falhaDesfazTudo_data();
    void falhaDesfazTudo();
    void conexaoPerdida_data();
    void conexaoPerdida();
    void precoPeloTeclado_data();
    void precoPeloTeclado();

private:
    BancoTeste banco{QStringLiteral("banco_menu_editar")};
};

void TstBancoMenuEditar::initTestCase()
{
    QVERIFY2(banco.criar(), qPrintable(banco.erro()));
}

void TstBancoMenuEditar::init()
{
    QVERIFY2(semear(banco), qPrintable(banco.erro()));
}

void TstBancoMenuEditar::cleanup()
{
    observarConfirmacao({});
    QVERIFY2(banco.executar("DROP TRIGGER IF EXISTS recusa"), qPrintable(banco.erro()));
}

// The menu section's name, as the database holds it, shows as text.
void TstBancoMenuEditar::menuComoTexto()
{
    QSqlDatabase db;
    conectarBanco(QStringLiteral("editor"), db);
    Banco::EditarItem dlg;
    dlg.iniciar(loja, 1, 1, QStringLiteral("<h1>PAGO</h1>"), 5, &db);
    auto *rotulo = w<QLabel>(dlg, "label_menu");
    QCOMPARE(rotulo->text(), QStringLiteral("<h1>PAGO</h1>"));
    QVERIFY(Tela::mostraLiteral(rotulo));
}

void TstBancoMenuEditar::iniciarEPreencher()
{
    Editor e(1);
    QCOMPARE(w<QLabel>(e.dlg, "label_menu")->text(), QStringLiteral("Pizzas"));
    QStringList tipos;
    for (int i = 0; i < e.combo("comboBox_tipo")->count(); ++i)
        tipos << e.combo("comboBox_tipo")->itemText(i) + '='
                        + e.combo("comboBox_tipo")->itemData(i).toString();
    QCOMPARE(tipos, (QStringList{"Escolha Tipo...=0", "Salgada=1", "Doce=2", "Refrigerante=3"}));
    QCOMPARE(e.combo("comboBox_tamanho")->count(), 4);
    QCOMPARE(e.combo("comboBox_tamanho")->itemText(0), QStringLiteral("Escolha Tamanho..."));

    QCOMPARE(e.campo("lineEdit_sku")->text(), QStringLiteral("P01"));
    QCOMPARE(e.campo("lineEdit_nome")->text(), QStringLiteral("Margherita"));
    QCOMPARE(e.campo("lineEdit_descricao")->text(), QStringLiteral("Molho, muçarela e manjericão"));
    QCOMPARE(e.combo("comboBox_tipo")->currentText(), QStringLiteral("Salgada"));
    QCOMPARE(e.combo("comboBox_tamanho")->currentText(), QStringLiteral("Grande"));
    QCOMPARE(w<QPushButton>(e.dlg, "pushButton_preco")->text(), QStringLiteral("R$45.00"));
    QVERIFY(e.dlg.findChildren<QCheckBox *>().isEmpty());
    QCOMPARE(e.dlg.objectName(), QStringLiteral("EditarItem"));
}

void TstBancoMenuEditar::preencherSemPar_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("indice");
    QTest::newRow("igual") << "Doce" << 2;
    QTest::newRow("caixa diferente") << "doce" << -1;
    QTest::newRow("de outra loja") << "Sanduíche" << -1;
}

void TstBancoMenuEditar::preencherSemPar()
{
    QFETCH(QString, tipo);
    QFETCH(int, indice);
    Editor e(1);
    e.dlg.preencher("P01", "Margherita", "", tipo, "Grande", 45.0f, 1, 1);
    QCOMPARE(e.combo("comboBox_tipo")->currentIndex(), indice);
}

void TstBancoMenuEditar::okRecusa_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("descricao");  // what the description field shows afterwards

    QTest::newRow("sem nome") << "" << 1 << 1 << "Favor preencher nome do item" << "";
    QTest::newRow("tipo no convite") << "Napolitana" << 0 << 1
                                     << "Favor selecionar tipo e/ou tamanho" << "Napolitana";
    QTest::newRow("tamanho no convite") << "Napolitana" << 1 << 0
                                        << "Favor selecionar tipo e/ou tamanho" << "Napolitana";
    // A type that filling could not match is refused like the prompt.
    QTest::newRow("tipo sem entrada") << "Napolitana" << -1 << 1
                                      << "Favor selecionar tipo e/ou tamanho" << "Napolitana";
}

void TstBancoMenuEditar::okRecusa()
{
    QFETCH(QString, nome);
    QFETCH(int, tipo);
    QFETCH(int, tamanho);
    QFETCH(QString, texto);
    QFETCH(QString, descricao);

    Editor e(1);
    e.digitar("lineEdit_nome", nome);
    e.campo("lineEdit_descricao")->clear();
    e.combo("comboBox_tipo")->setCurrentIndex(tipo);
    e.combo("comboBox_tamanho")->setCurrentIndex(tamanho);
    const QString antes = estado(banco);

    EspiaoSql espiao;
    const Modal::Caixa caixa = e.ok();
    QCOMPARE(caixa, Modal::caixa(QMessageBox::Critical, "Seleção", texto));
    QCOMPARE(e.campo("lineEdit_descricao")->text(), descricao);
    QVERIFY(espiao.comandos.isEmpty());
    QVERIFY(e.dlg.isVisible());
    QCOMPARE(estado(banco), antes);
}

void TstBancoMenuEditar::codigo_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("consultado");
    QTest::addColumn<bool>("gravado");

    QTest::newRow("edição sem mudar o código") << 1 << "P01" << false << true;
    QTest::newRow("edição para código da loja") << 1 << "P02" << true << false;
    QTest::newRow("edição para código de outra loja") << 1 << "P09" << true << true;
    QTest::newRow("edição para código novo") << 1 << "P20" << true << true;
    QTest::newRow("cópia com o código copiado") << 0 << "P01" << true << false;
    QTest::newRow("cópia sem código") << 0 << "" << false << true;
    QTest::newRow("cópia com código novo") << 0 << "P20" << true << true;
}

void TstBancoMenuEditar::codigo()
{
    QFETCH(int, id);
    QFETCH(QString, codigo);
    QFETCH(bool, consultado);
    QFETCH(bool, gravado);

    Editor e(id);
    e.digitar("lineEdit_sku", codigo);
    EspiaoSql espiao;
    const Modal::Caixa caixa = e.ok();

    const QList<EspiaoSql::Comando> s14 = espiao.comecandoCom(inicioS14);
    QCOMPARE(s14.size(), consultado ? 1 : 0);
    if (consultado)
        QCOMPARE(s14.at(0).valores.value(":sku").toString(), codigo);
    QCOMPARE(caixa.vista, !gravado);
    if (!gravado) {
        QCOMPARE(caixa.texto, QStringLiteral("Código de Item já cadastrado"));
        QVERIFY(e.dlg.isVisible());
        QCOMPARE(espiao.comandos.size(), 1);
    } else {
        QVERIFY(!e.dlg.isVisible());
        QCOMPARE(banco.valor(QStringLiteral("SELECT COUNT(*) FROM cardapio c JOIN precoitem p ON "
                                            "c.id_precoitem=p.id_precoitem WHERE "
                                            "c.id_pizzaria=7 AND p.id='%1'")
                                     .arg(codigo))
                         .toInt(),
                 1);
    }
}

void TstBancoMenuEditar::gravarNovo()
{
    Editor e(0);
    e.digitar("lineEdit_sku", "P20");
    e.digitar("lineEdit_nome", "Napolitana");
    e.campo("lineEdit_descricao")->clear();
    e.combo("comboBox_tipo")->setCurrentIndex(2);
    e.combo("comboBox_tamanho")->setCurrentIndex(2);
    const Modal::Caixa caixa = e.ok();
    QVERIFY(!caixa.vista);
    QVERIFY(!e.dlg.isVisible());

    // A new item, a price row for it and an entry on the section, each tied
    // to the key of the one before; the description is the name.
    QCOMPARE(banco.valor("SELECT CONCAT_WS('|', i.id_pizzaria, i.nome_item, i.descricao_item, "
                         "i.id_tipocardapio, i.caixa, p.id_tamanho, p.preco, p.desconto, "
                         "c.id_pizzaria, c.id_menu, c.id_tamanho, c.ativo, c.dia_semana, "
                         "c.info_cardapio, c.mask_cardapio) FROM precoitem p JOIN item_cardapio i "
                         "ON p.id_itemcardapio=i.id_itemcardapio JOIN cardapio c ON "
                         "c.id_precoitem=p.id_precoitem WHERE p.id='P20'")
                     .toString(),
             QStringLiteral("7|Napolitana|Napolitana|2|0|2|45.00|0.00|7|1|2|1|127|0|5"));
    QCOMPARE(contar(banco, "item_cardapio"), 6);
    QCOMPARE(contar(banco, "cardapio"), 7);
}

void TstBancoMenuEditar::gravarEdicao()
{
    Editor e(1);
    e.digitar("lineEdit_sku", "P01X");
    e.digitar("lineEdit_nome", "Marguerita");
    e.digitar("lineEdit_descricao", "Clássica");
    e.combo("comboBox_tipo")->setCurrentIndex(2);
    e.combo("comboBox_tamanho")->setCurrentIndex(2);
    Modal::teclar({"AC", "4", "8", "Dot", "5", "Enter"});
    w<QPushButton>(e.dlg, "pushButton_preco")->click();
    const Modal::Caixa caixa = e.ok();
    QVERIFY(!caixa.vista);
    QVERIFY(!e.dlg.isVisible());

    // Name, description, type, size, price and code change; the entry keeps
    // its section, mask, days and flags.
    QCOMPARE(estado(banco), QStringLiteral("5|6|6|Marguerita|Clássica|2|2|48.50|P01X|2"));
    QCOMPARE(banco.valor("SELECT CONCAT_WS('|', id_menu, mask_cardapio, dia_semana, "
                         "info_cardapio, ativo) FROM cardapio WHERE id_cardapio=1")
                     .toString(),
             QStringLiteral("1|5|127|3|1"));
}

void TstBancoMenuEditar::falhaDesfazTudo_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("gatilho");

    QTest::newRow("item novo, primeira inclusão") << 0 << "BEFORE INSERT ON item_cardapio";
    QTest::newRow("item novo, segunda inclusão") << 0 << "BEFORE INSERT ON precoitem";
    QTest::newRow("item novo, terceira inclusão") << 0 << "BEFORE INSERT ON cardapio";
    QTest::newRow("edição, primeira alteração") << 1 << "BEFORE UPDATE ON item_cardapio";
    QTest::newRow("edição, segunda alteração") << 1 << "BEFORE UPDATE ON precoitem";
    QTest::newRow("edição, terceira alteração") << 1 << "BEFORE UPDATE ON cardapio";
}

void TstBancoMenuEditar::falhaDesfazTudo()
{
    QFETCH(int, id);
    QFETCH(QString, gatilho);
    const Recusa recusa = Recusa::gatilho(gatilho);
    QVERIFY2(banco.executar(recusa.recusar), qPrintable(banco.erro()));
    const QString antes = estado(banco);

    Editor e(id);
    e.digitar("lineEdit_sku", "P20");
    e.digitar("lineEdit_nome", "Napolitana");
    const Modal::Caixa caixa = e.ok();
    QCOMPARE(caixa, Modal::caixa(QMessageBox::Critical, "Seleção", "Erro na gravação de dados"));
    QVERIFY(e.dlg.isVisible());
    QCOMPARE(e.campo("lineEdit_nome")->text(), QStringLiteral("Napolitana"));
    QCOMPARE(estado(banco), antes);

    // The connection is usable afterwards: no transaction was left open.
    QVERIFY(banco.executar(recusa.aceitar));
    QVERIFY(!e.ok().vista);
    QCOMPARE(banco.valor("SELECT COUNT(*) FROM precoitem WHERE id='P20'").toInt(), 1);
}

// The editor's connection is lost before the save begins or just before its
// commit: the save fails as a whole, with the message, and the editor stays
// open. Without a transaction not one write of the save may run.
void TstBancoMenuEditar::conexaoPerdida_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("naConfirmacao");
    QTest::newRow("item novo, antes da transação") << 0 << false;
    QTest::newRow("edição, antes da transação") << 1 << false;
    QTest::newRow("item novo, na confirmação") << 0 << true;
    QTest::newRow("edição, na confirmação") << 1 << true;
}

void TstBancoMenuEditar::conexaoPerdida()
{
    QFETCH(int, id);
    QFETCH(bool, naConfirmacao);
    const QString antes = estado(banco);
    Editor e(id);
    e.digitar("lineEdit_sku", "P20");
    e.digitar("lineEdit_nome", "Napolitana");
    QSqlQuery q(e.db);
    QVERIFY(q.exec("SELECT CONNECTION_ID()") && q.next());
    const QString matar = QStringLiteral("KILL %1").arg(q.value(0).toLongLong());
    bool matou = false;
    if (naConfirmacao)
        observarConfirmacao([&](QSqlDatabase &) { matou = banco.executar(matar); });
    else
        matou = banco.executar(matar);

    EspiaoSql espiao;
    const Modal::Caixa caixa = e.ok();
    QVERIFY2(matou, qPrintable(banco.erro()));
    QCOMPARE(caixa, Modal::caixa(QMessageBox::Critical, "Seleção", "Erro na gravação de dados"));
    QVERIFY(e.dlg.isVisible());
    QCOMPARE(e.campo("lineEdit_nome")->text(), QStringLiteral("Napolitana"));
    QCOMPARE(estado(banco), antes);
    QCOMPARE(banco.valor("SELECT COUNT(*) FROM precoitem WHERE id='P20'").toInt(), 0);
    if (!naConfirmacao) {
        const QString escrita = id == 0 ? "INSERT INTO" : "update";
        QCOMPARE(espiao.comecandoCom(escrita).size(), 0);
    }
}

void TstBancoMenuEditar::precoPeloTeclado_data()
{
    QTest::addColumn<QStringList>("teclas");  // empty: closed without Enter
    QTest::addColumn<QString>("texto");
    QTest::newRow("novo preço") << QStringList{"AC", "7", "Dot", "5", "Enter"} << "R$7.50";
    QTest::newRow("fechado sem Enter") << QStringList() << "R$45.00";
    QTest::newRow("Enter falho e fechado") << QStringList{"AC", "Return", "Enter"} << "R$45.00";
}

void TstBancoMenuEditar::precoPeloTeclado()
{
    QFETCH(QStringList, teclas);
    QFETCH(QString, texto);
    Editor e(1);
    Modal::Teclado teclado;
    Modal::teclar(teclas, &teclado);
    // A failed Enter wrote 0 into the entry: the box shows, the price stays.
    Modal::Caixa caixa;
    const bool falho = teclas.contains(QStringLiteral("Return"));
    if (falho)
        Modal::responderCaixa(&caixa);
    w<QPushButton>(e.dlg, "pushButton_preco")->click();
    QCOMPARE(teclado.visor, 45.0);
    QCOMPARE(w<QPushButton>(e.dlg, "pushButton_preco")->text(), texto);
    QCOMPARE(caixa, falho ? Modal::caixa(QMessageBox::Critical, "Erro", "Valor inválido!")
                          : Modal::Caixa());
}

QTEST_MAIN(TstBancoMenuEditar)
#include "tst_banco_menu_editar.moc"
