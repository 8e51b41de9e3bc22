#include <QtTest>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <QScopeGuard>

#include <type_traits>

#include "modal.h"
#include "requests210324/editaritemr210324.h"
#include "requests210324/gerenciarr210324.h"
#include "requests210324/promocaor210324.h"
#include "tst_gerenciar_fixture.h"
#include "tst_promocao_fixture.h"
#include "widgets/delegates.h"

Q_DECLARE_METATYPE(const QMetaObject *)

namespace {

const QString caminhoStatus = QStringLiteral("/prj/api/itens/statusbyid");
const QString caminhoGravarHH210324 = QStringLiteral("/prj/api/itens/happyhourbyid/7");

QString itens(int menu, int status)
{
    return GerenciarTeste::prefixoItens + QStringLiteral("%1/0/0/%2/").arg(menu).arg(status);
}

bool algumTimerAtivo(QObject &dlg)
{
    for (QTimer *t : dlg.findChildren<QTimer *>())
        if (t->isActive())
            return true;
    return false;
}

void clicarItem(GerenciarComum &dlg, const QString &codigo)
{
    auto *view = GerenciarTeste::w<QTableView>(dlg, "tableView_ativos");
    const int r = GerenciarTeste::linhaDoCodigo(view, codigo);
    if (r < 0)
        QFAIL("item não listado");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, GerenciarTeste::centro(view, r, 1));
}

// The editor is filled without flags: preencher has no tenth argument.
template<class T, class = void>
struct PreencheBandeiras : std::false_type {};
template<class T>
struct PreencheBandeiras<T, std::void_t<decltype(std::declval<T &>().preencher(
                                "", "", "", "", "", 1.0f, 1, 1, 1, 1))>> : std::true_type {};
static_assert(!PreencheBandeiras<R210324::EditarItem>::value);
static_assert(PreencheBandeiras<EditarItem>::value);

} // namespace

// The menu dialogs as the build 210324 runs them.
class TstMenu210324 : public QObject
{
    Q_OBJECT

private slots:
    // Each dialog's slots in the order the build declares them: the desk's
    // lists without the tick, the reload flag and the item flags.
    void slotsInOrder_data()
    {
        QTest::addColumn<const QMetaObject *>("classe");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("item manager")
            << &R210324::Gerenciar::staticMetaObject
            << QStringList{"lerOVMenuItensbyStatus(int,int,int,int,QString,QString)",
                           "AtualizaPreco(int,float)",
                           "AtualizaAtivo(int,int)",
                           "on_pushButton_pausar_clicked()",
                           "on_comboBox_menu_activated(QString)",
                           "on_comboBox_tamanho_activated(QString)",
                           "on_comboBox_tipo_activated(QString)",
                           "on_pushButton_filtro_clicked()",
                           "on_tableView_ativos_doubleClicked(QModelIndex)",
                           "on_pushButton_venda_clicked()",
                           "on_pushButton_item_clicked()",
                           "on_tableView_ativos_clicked(QModelIndex)",
                           "on_pushButton_editar_clicked()",
                           "on_pushButton_promocoes_clicked()"};
        QTest::newRow("promotions")
            << &R210324::Promocao::staticMetaObject
            << QStringList{"lerFeriadoOnline(int,QString)",
                           "lerItensOnlinebyHH(int,int,int,QString,QString)",
                           "on_tabWidget_tabBarClicked(int)",
                           "on_pushButton_inserir_clicked()",
                           "on_calendarWidget_feriado_clicked(QDate)",
                           "showFeriado()",
                           "on_tableView_feriado_doubleClicked(QModelIndex)",
                           "on_comboBox_menuHH_activated(int)",
                           "mostrarItens()",
                           "on_comboBox_tipoHH_activated(int)",
                           "on_comboBox_tamanhoHH_activated(int)",
                           "on_pushButton_filtrarHH_clicked()",
                           "on_tableView_hh_clicked(QModelIndex)",
                           "on_pushButton_inihh_clicked()",
                           "on_pushButton_fimhh_clicked()",
                           "on_pushButton_precopromo_clicked()",
                           "on_pushButton_gravar_hh_clicked()",
                           "on_pushButton_copiarHH_clicked()",
                           "on_pushButton_colarHH_clicked()",
                           "mostrarDataHora()"};
        QTest::newRow("item editor")
            << &R210324::EditarItem::staticMetaObject
            << QStringList{"checarSku(int,QString)",
                           "gravarItem(int,int,QString,QString,QString,int,int,float,int,int,int,"
                           "int,int)",
                           "on_pushButton_preco_clicked()",
                           "on_pushButton_ok_clicked()"};
    }
    void slotsInOrder()
    {
        QFETCH(const QMetaObject *, classe);
        QFETCH(QStringList, esperados);
        QCOMPARE(Tela::slotsAlemDe(*classe, QDialog::staticMetaObject), esperados);
    }

    // The editor's form has no flag boxes and no row for them.
    void editorFormHasNoFlags()
    {
        R210324::EditarItem editor;
        QVERIFY(editor.findChildren<QCheckBox *>().isEmpty());
        QVERIFY(!editor.findChild<QHBoxLayout *>("horizontalLayout"));
        QCOMPARE(editor.objectName(), QStringLiteral("EditarItem"));
        for (const char *nome : {"label_menu", "lineEdit_sku", "lineEdit_nome", "pushButton_ok",
                                 "lineEdit_descricao", "comboBox_tipo", "comboBox_tamanho",
                                 "pushButton_preco"})
            QVERIFY2(editor.findChild<QWidget *>(nome), nome);
    }

    // The dialogs talk through this build's client, which has no busy flag:
    // the desk's flag, even left set, refuses no read and no write.
    void theDesksBusyFlagStopsNothing()
    {
        const auto livre = qScopeGuard([] { apiOcupada = false; });
        {
            using namespace GerenciarTeste;
            Servico s;
            apiOcupada = true;
            s.srv.responder("PUT", caminhoStatus, FakeRest::Reply::json(QJsonObject{{"status", true}}));
            s.srv.responderPrefix("GET", QStringLiteral("/prj/api/itens/checksku/"),
                                  FakeRest::Reply::json(QJsonObject{{"status", false}}));
            s.srv.responderPrefix("POST", QStringLiteral("/prj/api/itens/insitem/"),
                                  FakeRest::Reply::json(QJsonObject{{"status", true}}));
            R210324::Gerenciar dlg;
            mostrar(dlg);
            QCOMPARE(w<QComboBox>(dlg, "comboBox_menu")->count(), 3);
            escolher(w<QComboBox>(dlg, "comboBox_menu"), 1);
            escolher(w<QComboBox>(dlg, "comboBox_tipo"), 1);
            escolher(w<QComboBox>(dlg, "comboBox_tamanho"), 1);
            QCOMPARE(modeloDe(w<QTableView>(dlg, "tableView_ativos"))->rowCount(), 5);
            clicarItem(dlg, QStringLiteral("PDV1"));
            Modal::Vigia vigia;
            w<QPushButton>(dlg, "pushButton_pausar")->click();
            QCOMPARE(s.puts(caminhoStatus).size(), 1);

            int tipos = 0;
            vigia.janela = [&tipos](QWidget *janela) {
                if (auto *ed = qobject_cast<R210324::EditarItem *>(janela)) {
                    tipos = ed->findChild<QComboBox *>("comboBox_tipo")->count();
                    ed->findChild<QLineEdit *>("lineEdit_sku")->setText(QStringLiteral("PDV1-B"));
                    ed->findChild<QPushButton *>("pushButton_ok")->click();
                }
            };
            w<QPushButton>(dlg, "pushButton_item")->click();
            QCOMPARE(tipos, 3);
            QCOMPARE(s.srv.requests("GET", QStringLiteral("/prj/api/itens/checksku/7/PDV1-B")).size(), 1);
            QCOMPARE(s.srv.requests("POST", QStringLiteral("/prj/api/itens/insitem/7/PDV1-B")).size(), 1);
            QVERIFY(vigia.caixas.isEmpty());
        }
        {
            using namespace PromocaoTeste;
            Servico s;
            apiOcupada = true;
            s.srv.responder("PUT", caminhoGravarHH210324, 200, status(true));
            R210324::Promocao dlg;
            mostrar(dlg);
            QCOMPARE(s.srv.requests("GET", caminhoFeriado).size(), 1);
            QCOMPARE(s.caminhosHH().size(), 1);
            clicarLinha(dlg, QStringLiteral("Calabresa"));
            Vigia vigia;
            w<QPushButton>(dlg, "pushButton_gravar_hh")->click();
            QCOMPARE(s.srv.requests("PUT", caminhoGravarHH210324).size(), 1);
            QTRY_COMPARE(vigia.textos(), QStringList{QStringLiteral("Gravação de dados Ok!")});
        }
    }

    void managerLoadsWhenOpenedAndReloadsBothTablesAtOnce()
    {
        using namespace GerenciarTeste;
        Servico s;
        R210324::Gerenciar dlg;
        mostrar(dlg);

        QCOMPARE(w<QComboBox>(dlg, "comboBox_menu")->count(), 3);
        QCOMPARE(w<QComboBox>(dlg, "comboBox_tipo")->count(), 3);
        QCOMPARE(w<QComboBox>(dlg, "comboBox_tamanho")->count(), 3);
        QVERIFY(!algumTimerAtivo(dlg));
        QVERIFY(s.caminhosItens().isEmpty());

        escolher(w<QComboBox>(dlg, "comboBox_menu"), 1);
        QCOMPARE(s.caminhosItens(), (QStringList{itens(12, 1), itens(12, 0)}));
        // The prompt entry too: no menu section is waited for.
        escolher(w<QComboBox>(dlg, "comboBox_menu"), 0);
        QCOMPARE(s.caminhosItens().mid(2), (QStringList{itens(0, 1), itens(0, 0)}));
        w<QPushButton>(dlg, "pushButton_filtro")->click();
        QCOMPARE(s.caminhosItens().size(), 6);

        auto *ativos = w<QTableView>(dlg, "tableView_ativos");
        auto *pausados = w<QTableView>(dlg, "tableView_pausados");
        QCOMPARE(modeloDe(ativos)->columnCount(), 13);   // no "Ícones"
        QCOMPARE(modeloDe(ativos)->rowCount(), 5);
        QCOMPARE(modeloDe(pausados)->rowCount(), 5);
        QVERIFY(qobject_cast<WeekDayDelegate *>(ativos->itemDelegateForColumn(4)));
        QVERIFY(!pausados->itemDelegateForColumn(4));
        for (int c = 7; c <= 12; ++c)
            QVERIFY(ativos->isColumnHidden(c) && pausados->isColumnHidden(c));
    }

    // The prompt's own text goes to the editor, which has no flag boxes; an
    // edit reloads both tables at once and keeps the selected item.
    void editKeepsTheSelection()
    {
        using namespace GerenciarTeste;
        Servico s;
        R210324::Gerenciar dlg;
        mostrar(dlg);
        escolher(w<QComboBox>(dlg, "comboBox_menu"), 1);
        escolher(w<QComboBox>(dlg, "comboBox_menu"), 0);
        clicarItem(dlg, QStringLiteral("PDV2"));

        for (int vez = 0; vez < 2; ++vez) {
            s.srv.clearRequests();
            Editor e;
            lerEFecharEditor(&e);
            w<QPushButton>(dlg, "pushButton_editar")->click();
            QVERIFY2(e.aberto, "a edição mantém a linha selecionada");
            QCOMPARE(e.menu, QStringLiteral("Escolha Menu..."));
            QCOMPARE(e.caixas, 0);
            QCOMPARE(s.caminhosItens(), (QStringList{itens(0, 1), itens(0, 0)}));
        }
    }

    void savedItemCarriesNoFlags()
    {
        using namespace GerenciarTeste;
        Servico s;
        s.srv.responderPrefix("GET", QStringLiteral("/prj/api/itens/checksku/"),
                              FakeRest::Reply::json(QJsonObject{{"status", false}}));
        s.srv.responderPrefix("POST", QStringLiteral("/prj/api/itens/insitem/"),
                              FakeRest::Reply::json(QJsonObject{{"status", true}}));
        R210324::Gerenciar dlg;
        mostrar(dlg);
        escolher(w<QComboBox>(dlg, "comboBox_menu"), 1);
        escolher(w<QComboBox>(dlg, "comboBox_tipo"), 1);
        escolher(w<QComboBox>(dlg, "comboBox_tamanho"), 1);
        clicarItem(dlg, QStringLiteral("PDV3"));

        Modal::quandoAbrir([](QWidget *janela) {
            auto *ed = qobject_cast<R210324::EditarItem *>(janela);
            if (!ed)
                return;
            ed->findChild<QLineEdit *>("lineEdit_sku")->setText(QStringLiteral("PDV3-B"));
            ed->findChild<QPushButton *>("pushButton_ok")->click();
            if (ed->isVisible())
                ed->close();
        });
        w<QPushButton>(dlg, "pushButton_item")->click();

        const QList<FakeRest::Request> gravados =
            s.srv.requests("POST", QStringLiteral("/prj/api/itens/insitem/7/PDV3-B"));
        QCOMPARE(gravados.size(), 1);
        QCOMPARE(gravados.at(0).json().value("mask_cardapio").toInt(), 127);
        QVERIFY(!gravados.at(0).json().contains("info_cardapio"));
    }

    // While pause runs the controls stay enabled, and a second pause does
    // nothing; success reloads both tables at once.
    void pauseIsGuardedByTheDialog()
    {
        using namespace GerenciarTeste;
        Servico s;
        s.srv.responder("PUT", caminhoStatus,
                        FakeRest::Reply::json(QJsonObject{{"status", true}}, 200, 300));
        R210324::Gerenciar dlg;
        mostrar(dlg);
        escolher(w<QComboBox>(dlg, "comboBox_menu"), 1);
        clicarItem(dlg, QStringLiteral("PDV1"));
        s.srv.clearRequests();

        bool botoesLigados = false;
        QTimer::singleShot(100, [&] {
            botoesLigados = w<QPushButton>(dlg, "pushButton_pausar")->isEnabled()
                            && w<QComboBox>(dlg, "comboBox_menu")->isEnabled();
            w<QPushButton>(dlg, "pushButton_pausar")->click();
        });
        w<QPushButton>(dlg, "pushButton_pausar")->click();

        QVERIFY(botoesLigados);
        QCOMPARE(s.puts(caminhoStatus).size(), 1);
        QCOMPARE(s.puts(caminhoStatus).at(0).json().value("id_cardapio").toInt(), 51);
        QCOMPARE(s.caminhosItens(), (QStringList{itens(12, 1), itens(12, 0)}));
    }

    void promotionsLoadEverythingWhenOpened()
    {
        using namespace PromocaoTeste;
        Servico s;
        R210324::Promocao dlg;
        dlg.iniciar(loja);

        QCOMPARE(s.srv.requests("GET", caminhoFeriado).size(), 1);
        auto *menu = w<QComboBox>(dlg, "comboBox_menuHH");
        QCOMPARE(menu->count(), 2);
        QCOMPARE(menu->currentText(), QStringLiteral("Pizzas"));
        QCOMPARE(w<QComboBox>(dlg, "comboBox_tipoHH")->currentText(), QStringLiteral("Salgada"));
        QCOMPARE(w<QComboBox>(dlg, "comboBox_tamanhoHH")->currentText(), QStringLiteral("Grande"));
        QCOMPARE(s.caminhosHH(), QStringList{prefixoHH + "12/3/2/"});
        auto *view = w<QTableView>(dlg, "tableView_hh");
        QVERIFY(!qobject_cast<QSortFilterProxyModel *>(view->model()));
        QCOMPARE(view->model()->rowCount(), 3);
        QVERIFY(w<QTabWidget>(dlg, "tabWidget")->isTabEnabled(0));
        QVERIFY(!algumTimerAtivo(dlg));
    }

    void promotionChangesReloadAtOnce()
    {
        using namespace PromocaoTeste;
        Servico s;
        R210324::Promocao dlg;
        mostrar(dlg);
        s.srv.clearRequests();

        escolher(w<QComboBox>(dlg, "comboBox_tamanhoHH"), 1);
        QCOMPARE(s.caminhosHH(), QStringList{prefixoHH + "12/3/1/"});
        w<QLineEdit>(dlg, "lineEdit_filtrarHH")->setText(QStringLiteral("cala"));
        w<QPushButton>(dlg, "pushButton_filtrarHH")->click();
        QCOMPARE(s.caminhosHH().value(1), prefixoHH + "12/3/1/cala");
        // The holidays were read when the dialog opened; the tab adds nothing.
        clicarAba(dlg, 2);
        QVERIFY(s.srv.requests("GET", caminhoFeriado).isEmpty());
    }

    void promotionSaveGoesToThisBuildsEndpoint()
    {
        using namespace PromocaoTeste;
        Servico s;
        s.srv.responder("PUT", caminhoGravarHH210324, 200, status(true));
        R210324::Promocao dlg;
        mostrar(dlg);
        clicarLinha(dlg, QStringLiteral("Calabresa"));
        s.srv.clearRequests();

        Vigia vigia;
        w<QPushButton>(dlg, "pushButton_gravar_hh")->click();

        const QList<FakeRest::Request> gravados = s.srv.requests("PUT", caminhoGravarHH210324);
        QCOMPARE(gravados.size(), 1);
        const QJsonObject corpo = gravados.at(0).json();
        QCOMPARE(corpo.value("id").toInt(), 81);
        QCOMPARE(corpo.value("preco").toString(), QStringLiteral("19.90"));
        QCOMPARE(corpo.value("diasemana").toInt(), 65);
        QVERIFY(!corpo.contains("id_preco"));
        QVERIFY(s.gravacoes().isEmpty());
        QCOMPARE(s.caminhosHH().size(), 1);
        QTRY_COMPARE(vigia.caixas.size(), 1);
        QCOMPARE(vigia.caixas.at(0), Modal::caixa(QMessageBox::Information, "Salvar Dados",
                                                  "Gravação de dados Ok!"));
    }

    // Without a busy flag a choice can be made while both tables load: the
    // tables end with the last choice, not with the answers still waited for.
    void aChoiceMadeWhileTheTablesLoadIsWhatStaysListed()
    {
        using namespace GerenciarTeste;
        Servico s;
        R210324::Gerenciar dlg;
        mostrar(dlg);
        auto *menu = w<QComboBox>(dlg, "comboBox_menu");
        s.srv.responder("GET", itens(12, 1), [&](const FakeRest::Request &) {
            escolher(menu, 2);   // "Bebidas", while "Pizzas" is being read
            return FakeRest::Reply::json(GerenciarTeste::itens(5));
        });
        s.srv.responderPrefix("GET", prefixoItens + "13/",
                              FakeRest::Reply::json(GerenciarTeste::itens(2)));
        // One key: escolher() would walk back to "Pizzas" after the change.
        QTest::keyClick(menu, Qt::Key_Down);

        // Both tables are read again once the first reload is over.
        QCOMPARE(s.caminhosItens().size(), 4);
        QCOMPARE(s.caminhosItens().mid(2), (QStringList{itens(13, 1), itens(13, 0)}));
        QCOMPARE(modeloDe(w<QTableView>(dlg, "tableView_ativos"))->rowCount(), 2);
        QCOMPARE(modeloDe(w<QTableView>(dlg, "tableView_pausados"))->rowCount(), 2);
    }

    // The list shows its rows without a sorting layer: a saved or pasted row
    // is still read from its JSON, so an id of a million and more is sent as
    // it is.
    void promotionRowsSendTheirOwnIds()
    {
        using namespace PromocaoTeste;
        const int id = 1234567;
        Servico s;
        s.srv.responder("PUT", caminhoGravarHH210324, 200, status(true));
        s.srv.responderPrefix("GET", prefixoHH,
                              FakeRest::Reply::json(QJsonArray{
                                      linhaHH("Calabresa", "", "", 19.9, 25, 65, id),
                                      linhaHH("Mussarela", "", "", 0, 25, 0, 82)}));
        R210324::Promocao dlg;
        mostrar(dlg);
        Vigia vigia;
        clicarLinha(dlg, QStringLiteral("Calabresa"));
        w<QPushButton>(dlg, "pushButton_gravar_hh")->click();
        clicarLinha(dlg, QStringLiteral("Mussarela"));
        w<QPushButton>(dlg, "pushButton_copiarHH")->click();
        auto *view = w<QTableView>(dlg, "tableView_hh");
        view->clearSelection();
        view->selectionModel()->select(view->model()->index(linhaDe(dlg, "Calabresa"), 3),
                                       QItemSelectionModel::Select);
        w<QPushButton>(dlg, "pushButton_colarHH")->click();

        QList<int> ids;
        for (const FakeRest::Request &q : s.srv.requests("PUT", caminhoGravarHH210324))
            ids << q.json().value("id").toInt();
        QCOMPARE(ids, (QList<int>{id, id}));
        QCOMPARE(vigia.textos().last(), QStringLiteral("Gravação de Dados Ok!!!"));
    }
};

QTEST_MAIN(TstMenu210324)
#include "tst_menu210324.moc"
