// The promotions dialog's holidays tab: the list on a tab click, adding a
// day with its description, deleting by double click.

#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "tst_promocao_fixture.h"

using namespace PromocaoTeste;

namespace {

// The month grid's cell showing `dia` of the shown month.
QPoint celulaDoDia(QCalendarWidget *cal, int dia)
{
    auto *grade = cal->findChild<QTableView *>();
    QAbstractItemModel *m = grade->model();
    for (int r = 1; r < m->rowCount(); ++r)
        for (int c = 1; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toInt() == dia
                && !(r == 1 && dia > 20) && !(r > 4 && dia < 15))
                return grade->visualRect(m->index(r, c)).center();
    return {};
}

void clicarDia(Promocao &dlg, const QDate &dia)
{
    auto *cal = w<QCalendarWidget>(dlg, "calendarWidget_feriado");
    cal->setCurrentPage(dia.year(), dia.month());
    auto *grade = cal->findChild<QTableView *>();
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celulaDoDia(cal, dia.day()));
}

int linhaFeriado(QTableView *view, const QString &descricao)
{
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 3).data().toString() == descricao)
            return r;
    return -1;
}

} // namespace

class TstPromocaoFeriados : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        apiOcupada = false;
        fixarRelogio(QDateTime());
    }

    void listaSoNoCliqueDaAba();
    void inserir_data();
    void inserir();
    void apagarPorDuploClique_data();
    void apagarPorDuploClique();
};

void TstPromocaoFeriados::listaSoNoCliqueDaAba()
{
    Servico s;
    Promocao dlg;
    mostrar(dlg);
    tick(dlg);
    QVERIFY(s.srv.requests("GET", caminhoFeriado).isEmpty());
    QCOMPARE(w<QLabel>(dlg, "label_data")->text(), QStringLiteral("[data]"));
    QCOMPARE(w<QCalendarWidget>(dlg, "calendarWidget_feriado")->selectedDate(), QDate(2022, 3, 5));

    clicarAba(dlg, 1);
    QVERIFY(s.srv.requests("GET", caminhoFeriado).isEmpty());

    clicarAba(dlg, 2);
    QCOMPARE(s.srv.requests("GET", caminhoFeriado).size(), 1);
    auto *view = w<QTableView>(dlg, "tableView_feriado");
    QCOMPARE(view->model()->rowCount(), 3);
    QVERIFY(view->isColumnHidden(0));
    QVERIFY(view->isColumnHidden(1));
    QCOMPARE(view->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Data"));
    QCOMPARE(view->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    QCOMPARE(view->model()->index(0, 2).data().toString(), QStringLiteral("25/12"));

    // Also a click on the tab already shown reloads.
    clicarAba(dlg, 2);
    QCOMPARE(s.srv.requests("GET", caminhoFeriado).size(), 2);

    // A failed read leaves the table empty, silently.
    s.srv.responder("GET", caminhoFeriado, 500, QJsonObject{{"message", "erro"}});
    clicarAba(dlg, 2);
    QCOMPARE(view->model()->rowCount(), 0);
}

void TstPromocaoFeriados::inserir_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QDate>("dia");          // clicked on the calendar; invalid: no click
    QTest::addColumn<bool>("aceita");
    QTest::addColumn<QString>("data");       // sent; empty: nothing sent
    QTest::addColumn<QString>("erro");       // box text; empty: none
    QTest::addColumn<QString>("rotulo");

    QTest::newRow("descrição vazia") << "" << QDate(2022, 12, 25) << true << "" << "Preencher descrição do feriado!!!" << "25/12";
    QTest::newRow("Natal em 25/12") << "Natal" << QDate(2022, 12, 25) << true << "25/12" << ""
                                    << "25/12";
    QTest::newRow("sem clicar no calendário: hoje") << "Aniversário da loja" << QDate() << true
                                                    << "05/03" << "" << "[data]";
    QTest::newRow("serviço recusa") << "Natal" << QDate(2022, 12, 25) << false << "25/12"
                                    << "Erro na atualização do site online!" << "25/12";
}

void TstPromocaoFeriados::inserir()
{
    QFETCH(QString, descricao);
    QFETCH(QDate, dia);
    QFETCH(bool, aceita);
    QFETCH(QString, data);
    QFETCH(QString, erro);
    QFETCH(QString, rotulo);

    Servico s;
    s.srv.responder("POST", caminhoFeriado, 200, status(aceita));
    Promocao dlg;
    mostrar(dlg);
    clicarAba(dlg, 2);
    if (dia.isValid())
        clicarDia(dlg, dia);
    QCOMPARE(w<QLabel>(dlg, "label_data")->text(), rotulo);
    w<QLineEdit>(dlg, "lineEdit_descricao")->setText(descricao);
    s.srv.clearRequests();
    Vigia vigia;

    w<QPushButton>(dlg, "pushButton_inserir")->click();

    const QList<FakeRest::Request> postados = s.srv.requests("POST", caminhoFeriado);
    if (data.isEmpty()) {
        QCOMPARE(s.srv.count(), 0);   // no reload either
    } else {
        QCOMPARE(postados.size(), 1);
        QCOMPARE(postados[0].json(), (QJsonObject{{"data", data}, {"descricao", descricao}}));
        QCOMPARE(postados[0].header("X-API-KEY"), QByteArray("chave-teste"));
        QCOMPARE(s.srv.requests("GET", caminhoFeriado).size(), 1);
    }
    QCOMPARE(vigia.textos(), erro.isEmpty() ? QStringList() : QStringList{erro});
    if (!erro.isEmpty()) {
        QCOMPARE(vigia.caixas[0].icone, QMessageBox::Critical);
        QCOMPARE(vigia.caixas[0].titulo, QStringLiteral("Erro"));
    }
    const bool limpo = !data.isEmpty() && aceita;
    QCOMPARE(w<QLineEdit>(dlg, "lineEdit_descricao")->text(), limpo ? QString() : descricao);
}

void TstPromocaoFeriados::apagarPorDuploClique_data()
{
    QTest::addColumn<QString>("feriado");
    QTest::addColumn<int>("coluna");
    QTest::addColumn<bool>("aceita");
    QTest::addColumn<QString>("data");

    QTest::newRow("Natal, célula da data") << "Natal" << 2 << true << "25/12";
    QTest::newRow("Natal, célula da descrição") << "Natal" << 3 << true << "25/12";
    QTest::newRow("Ceia, outro feriado no mesmo dia") << "Ceia" << 3 << true << "25/12";
    QTest::newRow("Ano Novo") << "Ano Novo" << 2 << true << "01/01";
    QTest::newRow("serviço recusa") << "Ano Novo" << 3 << false << "01/01";
}

void TstPromocaoFeriados::apagarPorDuploClique()
{
    QFETCH(QString, feriado);
    QFETCH(int, coluna);
    QFETCH(bool, aceita);
    QFETCH(QString, data);

    Servico s;
    s.srv.responder("PUT", caminhoFeriado, 200, status(aceita));
    Promocao dlg;
    mostrar(dlg);
    clicarAba(dlg, 2);
    s.srv.clearRequests();
    Vigia vigia;

    auto *view = w<QTableView>(dlg, "tableView_feriado");
    const QModelIndex celula = view->model()->index(linhaFeriado(view, feriado), coluna);
    duploClique(view, view->visualRect(celula).center());

    const QList<FakeRest::Request> apagados = s.srv.requests("PUT", caminhoFeriado);
    QCOMPARE(apagados.size(), 1);
    QCOMPARE(apagados[0].json(), (QJsonObject{{"data", data}}));
    QCOMPARE(s.srv.requests("GET", caminhoFeriado).size(), aceita ? 1 : 0);
    if (aceita) {
        QVERIFY(vigia.caixas.isEmpty());
    } else {
        QCOMPARE(vigia.caixas.size(), 1);
        QCOMPARE(vigia.caixas[0], Modal::caixa(QMessageBox::Critical, "Erro",
                                               "Erro na atualização do site online!"));
    }
}

QTEST_MAIN(TstPromocaoFeriados)
#include "tst_promocao_feriados.moc"
