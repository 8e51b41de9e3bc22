// The order dialog as the build 210324 runs it, against the fake REST
// service: the earlier form of loading, labels, item table and receipt, the
// "not found" box, the one-second close check and the silenced alarm.

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>
#include <type_traits>

#include "balcao/brokerlogs.h"
#include "balcao/recibo.h"
#include "common/globals.h"
#include "desk/pedido.h"
#include "fakerest.h"
#include "modal.h"
#include "pedidofixture.h"
#include "pedidosonda.h"
#include "requests210324/globaisr210324.h"
#include "requests210324/pedidor210324.h"
#include "requests210324/recibor210324.h"
#include "tela.h"

using namespace PedidoTeste;

namespace {

// What the desk's order dialog offers and this build's does not: the alarm
// handed back, and loading with the alarm handed in.
template<class T, class = void>
struct DevolveAlarme : std::false_type {};
template<class T>
struct DevolveAlarme<T, std::void_t<decltype(std::declval<T &>().pendente())>> : std::true_type {};
template<class T, class = void>
struct RecebeAlarme : std::false_type {};
template<class T>
struct RecebeAlarme<T, std::void_t<decltype(std::declval<T &>().ExibirPedido(1, 2, true))>>
    : std::true_type {};

static_assert(!DevolveAlarme<R210324::Pedido>::value && !RecebeAlarme<R210324::Pedido>::value);
static_assert(DevolveAlarme<::Pedido>::value && RecebeAlarme<::Pedido>::value);

} // namespace

class TestPedido210324 : public QObject
{
    Q_OBJECT

    int loja = 0;
    int numero = 0;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakeRest> rest;
    std::unique_ptr<PedidoServico> srv;

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        loja = lojaDoProcesso(300000);
        numero = pedidoDoProcesso();
    }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        rest = std::make_unique<FakeRest>();
        QVERIFY(dir->isValid() && rest->isListening());
        QVERIFY(rest->useAsDevServer(dir->filePath("desk.ini")));
        rest->setChallenge(false);
        srv = std::make_unique<PedidoServico>(*rest, loja, numero);
        srv->cab.insert("fone", "41 3232-1010");
        chaveApi = "chave-teste";
        internetOk = true;
    }

    void cleanup()
    {
        srv.reset();
        rest.reset();
        dir.reset();
        R210324::alarme = false;
    }

    void constructionSilencesTheAlarm()
    {
        R210324::alarme = true;
        R210324::Pedido p;
        QVERIFY(!R210324::alarme);
        QCOMPARE(PedidoSonda(&p).timer().interval(), 1000);
        QVERIFY(PedidoSonda(&p).timer().isActive());
    }

    // The four of every order dialog, then the desk's own without
    // inserirEndereco: the receipt is built whole while loading.
    void slotsInOrder()
    {
        QCOMPARE(Tela::slotsAlemDe(R210324::Pedido::staticMetaObject, QDialog::staticMetaObject),
                 (QStringList{"start()", "spoolerTimeout()", "clientConnected()",
                              "exchangeDeclared()", "on_pushButton_aprovar_clicked()",
                              "AtualStatusPedido(int,int,int,QString)", "LerCliente(int,int)",
                              "LerPedido(int,int)", "on_pushButton_cancelar_clicked()",
                              "on_pushButton_imprimir_clicked()",
                              "on_pushButton_entrega_clicked()"}));
    }

    void loadsTheEarlierForm()
    {
        R210324::Pedido p;
        PedidoSonda s(&p);
        VigiaModal vigia;
        QVERIFY(p.ExibirPedido(numero, loja));
        QVERIFY2(!vigia.visto, "no loading box in this build");

        QCOMPARE(s.widget<QLabel>("label_fone")->text(), QStringLiteral("41 3232-1010 / 41 99999-0000"));
        QCOMPARE(s.widget<QLabel>("label_cpf")->text(), QStringLiteral("CPF:123.456.789-00"));
        QVERIFY2(!s.widget<QLabel>("label_complemento"), "the form has no complement");

        auto *tabela = s.widget<QTableWidget>("tableWidget_pedido");
        QCOMPARE(tabela->columnCount(), 5);
        QStringList titulos;
        for (int c = 0; c < tabela->columnCount(); ++c)
            titulos << tabela->horizontalHeaderItem(c)->text();
        QCOMPARE(titulos, (QStringList{"Qtde", "Menu", "Tamanho", "Item", "Obs."}));
        QCOMPARE(tabela->rowCount(), srv->linhas.size());
        QCOMPARE(tabela->item(0, 1)->text(), srv->linhas.at(0).toObject().value("item_menu").toString());

        const QJsonTableModel::Header header = s.header();
        QCOMPARE(header.size(), 10);
        QCOMPARE(header.at(1).value("title"), QStringLiteral("Categoria"));
        QCOMPARE(header.at(1).value("index"), QStringLiteral("item_menu"));
        for (const QJsonTableModel::Heading &h : header)
            QVERIFY(h.value("index") != QLatin1String("tipocardapio"));

        const QString recibo = Recibo::montarReciboAnterior(
            R210324::dadosDoRecibo(numero, srv->cab, srv->linhas));
        QCOMPARE(s.receipt(), recibo);
        QVERIFY(recibo.contains("41 3232-1010 / 41 99999-0000"));
        QVERIFY(!recibo.contains("<br>Entrega: "));
        QVERIFY(s.widget<QTextEdit>("textEdit_teste")->isReadOnly());
    }

    // What the customer typed is shown as those characters, never as markup.
    void markupShownAsText()
    {
        const QString pago = "<h1>PAGO</h1>";
        for (const char *chave : {"nome_user", "fone", "rua", "bairro", "cidade", "referencia",
                                  "info_final", "modopag", "cpf"})
            srv->cab.insert(chave, pago);
        R210324::Pedido p;
        PedidoSonda s(&p);
        QVERIFY(p.ExibirPedido(numero, loja));
        p.show();
        for (const char *n : {"label_nome", "label_fone", "label_rua", "label_bairro", "label_cidade",
                              "label_referencia", "label_obsfinal", "label_pagamento", "label_cpf"}) {
            auto *rotulo = s.widget<QLabel>(n);
            QVERIFY2(rotulo->text().contains(pago, Qt::CaseInsensitive), n);
            QVERIFY2(Tela::mostraLiteral(rotulo), n);
        }
    }

    void cpfOnlyWhenGiven()
    {
        srv->cab.insert("cpf", "");
        R210324::Pedido p;
        // The form's own text reads like an empty CPF; a mark shows whether
        // loading wrote the label at all.
        auto *cpf = PedidoSonda(&p).widget<QLabel>("label_cpf");
        cpf->setText(QStringLiteral("marca"));
        QVERIFY(p.ExibirPedido(numero, loja));
        QCOMPARE(cpf->text(), QStringLiteral("marca"));
    }

    // The dialog reads through this build's client: the desk's busy flag,
    // even left set, does not keep the order from loading.
    void theDesksBusyFlagStopsNothing()
    {
        apiOcupada = true;
        R210324::Pedido p;
        Modal::Vigia vigia;   // a "not found" box would otherwise wait
        const bool carregou = p.ExibirPedido(numero, loja);
        apiOcupada = false;
        QVERIFY(carregou);
        QCOMPARE(PedidoSonda(&p).itens().array().size(), srv->linhas.size());
    }

    void emptyHeaderSaysNotFound()
    {
        rest->responder("GET", srv->caminhoCabecalho(), FakeRest::Reply::raw("", 404));
        R210324::Pedido p;
        Modal::Caixa caixa;
        Modal::responderCaixa(&caixa);
        QVERIFY(!p.ExibirPedido(numero, loja));
        QCOMPARE(caixa, Modal::caixa(QMessageBox::Critical, "Pedido", "Pedido não encontrado!!!"));
        QVERIFY(rest->requests("GET", srv->caminhoItens()).isEmpty());
    }

    // A "status" text naming the order closes the dialog within a second.
    void closesWithinASecond()
    {
        R210324::Pedido p;
        QVERIFY(p.ExibirPedido(numero, loja));
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        BrokerLogs::registrarStatus(numero);
        QTRY_VERIFY_WITH_TIMEOUT(!p.isVisible(), 1500);
    }
};

QTEST_MAIN(TestPedido210324)
#include "tst_pedido210324.moc"
