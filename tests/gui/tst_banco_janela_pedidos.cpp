// ctest: RESOURCE_LOCK broker
// The database edition's main window: the order list (S2 into the table
// with its delegates, and the new-order alarm it raises), opening an order
// and the item manager, the texts received on "logs" and the two publishers.
// Test MariaDB and RabbitMQ; the published texts are checked by a consumer
// of the test's own.

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "balcao/brokerlogs.h"
#include "bancojanela.h"
#include "brokerespiao.h"
#include "common/amqp/amqpclient.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "modal.h"
#include "widgets/delegates.h"

namespace {

QDateTime quarta(const QTime &hora)
{
    return QDateTime(QDate(2024, 5, 15), hora);
}

int lojaDoTeste()
{
    return 900000 + int(QCoreApplication::applicationPid() % 90000);
}

} // namespace

using Banco::MainWindowSonda;

class TestBancoJanelaPedidos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listaVazia();
    void lista();
    void alarme_data();
    void alarme();
    void recarregarTocaDeNovo();
    void falhaMantemLista();
    void lembrete();
    void mensagens_data();
    void mensagens();
    void fecharLojaPorMensagem();
    void publicadores_data();
    void publicadores();
    void abrirPedidoVazio();
    void abrirPedidoAprovar();
    void duploClique();
    void gerenciar();

private:
    std::unique_ptr<Banco::MainWindow> janelaOuvindo();
    bool entregar(MainWindowSonda &s, const QString &texto);

    std::unique_ptr<JanelaBancoFixture> fx;
    std::unique_ptr<BrokerEspiao> espiao;
};

void TestBancoJanelaPedidos::initTestCase()
{
    // Printing after an approval goes to a print server that is not there.
    qputenv("CUPS_SERVER", QByteArray("/nonexistent/cups.sock"));
    fx = std::make_unique<JanelaBancoFixture>("banco_janela_pedidos", lojaDoTeste());
    QVERIFY2(fx->preparar(), qPrintable(fx->erro()));
}

void TestBancoJanelaPedidos::init()
{
    fx->banco.apontarGlobais();
    QVERIFY(fx->banco.executar("DELETE FROM pedido"));
    QVERIFY(fx->banco.executar(
        QString("UPDATE status SET status=0, espera=30 WHERE id_pizzaria=%1").arg(fx->idLoja)));
    fixarRelogio(quarta(QTime(10, 21, 7)));
    espiao = std::make_unique<BrokerEspiao>();
    QString erro;
    QVERIFY2(espiao->conectar(&erro), qPrintable("broker de teste ausente: " + erro));
    internetOk = true;
    impressoras = QStringList{"ImpressoraNaoInstalada"};
}

void TestBancoJanelaPedidos::cleanup()
{
    espiao.reset();
}

std::unique_ptr<Banco::MainWindow> TestBancoJanelaPedidos::janelaOuvindo()
{
    auto w = fx->criarJanela();
    return fx->receptorPronto(w.get(), espiao.get()) ? std::move(w) : nullptr;
}

bool TestBancoJanelaPedidos::entregar(MainWindowSonda &s, const QString &texto)
{
    return s.entregar(espiao.get(), fx->idLoja, texto);
}

// No order in the last two days: no rows, the five headers, quiet.
void TestBancoJanelaPedidos::listaVazia()
{
    QVERIFY(fx->inserirPedido(agora().addDays(-3), 1));
    auto w = fx->criarJanela();
    MainWindowSonda s(w.get());
    auto *tabela = s.widget<QTableView>("tableView_pedidos");
    QCOMPARE(tabela->model(), s.modeloPedidos());
    QCOMPARE(s.modeloPedidos()->rowCount(), 0);
    const QStringList esperados{"Pedido", "Data", "Valor (R$)", "Desconto (R$)", "Status"};
    QCOMPARE(s.modeloPedidos()->columnCount(), esperados.size());
    for (int c = 0; c < esperados.size(); ++c)
        QCOMPARE(s.modeloPedidos()->headerData(c, Qt::Horizontal).toString(), esperados.at(c));
    QVERIFY(s.silencio());
    QCOMPARE(s.player()->state(), QMediaPlayer::StoppedState);
}

// The store's orders of the last two days, newest first, shown through the
// delegates.
void TestBancoJanelaPedidos::lista()
{
    const int velho = fx->inserirPedido(agora().addDays(-2).addSecs(-1), 1);
    const int a = fx->inserirPedido(agora().addDays(-2).addSecs(1), 3);
    const int b = fx->inserirPedido(agora().addSecs(-600), 2);
    const int outraLoja = fx->inserirPedido(agora().addSecs(-60), 1, fx->idLoja + 1);
    QVERIFY(velho && a && b && outraLoja);

    auto w = fx->criarJanela();
    MainWindowSonda s(w.get());
    QSqlQueryModel *m = s.modeloPedidos();
    QCOMPARE(m->rowCount(), 2);
    QCOMPARE(m->data(m->index(0, 0)).toInt(), b);
    QCOMPARE(m->data(m->index(1, 0)).toInt(), a);
    QCOMPARE(m->data(m->index(0, 1)).toLongLong(), agora().addSecs(-600).toSecsSinceEpoch());

    auto *tabela = s.widget<QTableView>("tableView_pedidos");
    QVERIFY(qobject_cast<DateFormatDelegate *>(tabela->itemDelegateForColumn(1)));
    QVERIFY(qobject_cast<NumberFormatDelegate *>(tabela->itemDelegateForColumn(2)));
    QVERIFY(qobject_cast<NumberFormatDelegate *>(tabela->itemDelegateForColumn(3)));
    QVERIFY(qobject_cast<StatusDelegate *>(tabela->itemDelegateForColumn(4)));
    QVERIFY(!tabela->itemDelegateForColumn(0));
    const QLocale local;
    auto texto = [&](int linha, int coluna) {
        return static_cast<QStyledItemDelegate *>(tabela->itemDelegateForColumn(coluna))
            ->displayText(m->data(m->index(linha, coluna)), local)
            .trimmed();
    };
    QCOMPARE(texto(0, 4), QString("CANCELADO"));
    QCOMPARE(texto(1, 4), QString("ENTREGUE"));
    QCOMPARE(texto(0, 1), agora().addSecs(-600).toString("dd/MM/yy hh:mm"));
    QCOMPARE(texto(0, 2), local.toString(54.9, 'f', 2));
    QVERIFY(s.silencio());

    // A reload replaces the delegates, it does not pile them up.
    QPointer<QAbstractItemDelegate> antigo = tabela->itemDelegateForColumn(4);
    s.atualizarlista();
    QVERIFY(antigo.isNull());
    QVERIFY(qobject_cast<StatusDelegate *>(tabela->itemDelegateForColumn(4)));
}

// The first new order of the list (status 0) raises the alarm; an old one
// does not.
void TestBancoJanelaPedidos::alarme_data()
{
    QTest::addColumn<QList<int>>("status");      // newest last
    QTest::addColumn<QList<int>>("idadeSegs");
    QTest::addColumn<bool>("silencio");

    QTest::newRow("um novo") << QList<int>{1, 0} << QList<int>{600, 60} << false;
    QTest::newRow("varios novos") << QList<int>{0, 3, 0} << QList<int>{900, 600, 60} << false;
    QTest::newRow("nenhum novo") << QList<int>{1, 2, 3, 4} << QList<int>{900, 600, 300, 60} << true;
    QTest::newRow("novo antigo") << QList<int>{0, 1} << QList<int>{3 * 86400, 60} << true;
}

void TestBancoJanelaPedidos::alarme()
{
    QFETCH(QList<int>, status);
    QFETCH(QList<int>, idadeSegs);
    QFETCH(bool, silencio);

    for (int i = 0; i < status.size(); ++i)
        QVERIFY(fx->inserirPedido(agora().addSecs(-idadeSegs.at(i)), status.at(i)));
    auto w = fx->criarJanela();
    MainWindowSonda s(w.get());
    QCOMPARE(s.silencio(), silencio);
    fx->somSemFim(s.player());
    s.atualizarlista();
    QCOMPARE(s.silencio(), silencio);
    QCOMPARE(s.player()->state(), silencio ? QMediaPlayer::StoppedState : QMediaPlayer::PlayingState);
}

// Every reload that finds a new order starts the sound again; once the
// order is handled the next reload leaves the window quiet.
void TestBancoJanelaPedidos::recarregarTocaDeNovo()
{
    const int novo = fx->inserirPedido(agora().addSecs(-60), 0);
    auto w = fx->criarJanela();
    MainWindowSonda s(w.get());
    QVERIFY(!s.silencio());
    fx->somSemFim(s.player());
    s.atualizarlista();
    QCOMPARE(s.player()->state(), QMediaPlayer::PlayingState);

    QVERIFY(fx->banco.executar(QString("UPDATE pedido SET status=1 WHERE id_pedido=%1").arg(novo)));
    s.atualizarlista();
    QVERIFY(s.silencio());
}

// No database: the list keeps its rows and the caption says so. A reload
// asked meanwhile waits: 5 s after the failure a tick probes the database,
// and the tick after the probe's answer reads the list.
void TestBancoJanelaPedidos::falhaMantemLista()
{
    const int pedido = fx->inserirPedido(agora().addSecs(-60), 1);
    auto w = fx->criarJanela();
    MainWindowSonda s(w.get());
    QCOMPARE(s.modeloPedidos()->rowCount(), 1);

    portaBanco = "1";
    s.atualizarlista();
    QCOMPARE(mensagemConexao, QString("Servidor não conectado!"));
    QCOMPARE(s.modeloPedidos()->rowCount(), 1);
    QCOMPARE(s.modeloPedidos()->data(s.modeloPedidos()->index(0, 0)).toInt(), pedido);
    s.AtualizaTela();
    QCOMPARE(s.widget<QLabel>("label_conexao")->text(), QString("Servidor não conectado!"));

    fx->banco.apontarGlobais();
    s.atualizarlista();
    QCOMPARE(mensagemConexao, QString("Servidor não conectado!"));
    avancarRelogio(5000);
    s.task();
    QVERIFY(s.sondaBancoEmCurso());
    QCOMPARE(mensagemConexao, QString("Servidor não conectado!"));
    avancarRelogio(1000);
    s.task();
    QCOMPARE(mensagemConexao, QString("Servidor conectado!"));
    QCOMPARE(s.widget<QLabel>("label_conexao")->text(), QString("Servidor conectado!"));
}

// While no listed order is new the ticks keep the player stopped (unless
// the alarm test runs); while one is, the sound is left alone.
void TestBancoJanelaPedidos::lembrete()
{
    auto w = janelaOuvindo();
    QVERIFY(w);
    MainWindowSonda s(w.get());
    fx->somSemFim(s.player());
    s.player()->play();
    s.task();
    QCOMPARE(s.player()->state(), QMediaPlayer::StoppedState);

    QVERIFY(fx->inserirPedido(agora().addSecs(-30), 0));
    s.atualizarlista();
    for (const QTime &hora : {QTime(10, 21, 8), QTime(10, 30, 0)}) {
        fixarRelogio(quarta(hora));
        s.task();
        QCOMPARE(s.player()->state(), QMediaPlayer::PlayingState);
        QVERIFY(!s.silencio());
    }
}

// The received texts, acted on by the next tick: only those of this store,
// each kind by its own rule; a "status" text of any store names the order
// whose dialog must close. A "statussite" sets the mode it carries, shown
// and acted on alike (this edition's own text means manual).
void TestBancoJanelaPedidos::mensagens_data()
{
    QTest::addColumn<QString>("texto");          // %1: this store, %2: another
    QTest::addColumn<int>("pedidoNovo");         // status of an order listed after the window read its list
    QTest::addColumn<int>("status");             // in memory right after the step (-1: not looked at)
    QTest::addColumn<bool>("manual");            // manual mode, its radio button checked
    QTest::addColumn<bool>("recarregou");
    QTest::addColumn<bool>("silencio");
    QTest::addColumn<int>("pedidoNomeado");     // 0: none

    QTest::newRow("statussite") << "statussite:%1:1:5" << 0 << 1 << true << false << false << 0;
    QTest::newRow("statussite do desk, manual") << "statussite:%1:0:1:40" << 0 << 0 << true << false << false << 0;
    QTest::newRow("statussite do desk, automático") << "statussite:%1:1:0:40" << 0 << 1 << false << false << false << 0;
    QTest::newRow("statussite curto") << "statussite:%1" << 0 << 0 << false << false << false << 0;
    QTest::newRow("statussite de outra loja") << "statussite:%2:1:5" << 0 << 0 << false << false << false << 0;
    QTest::newRow("aprovado") << "aprovado:%1" << 1 << -1 << false << true << true << 0;
    QTest::newRow("cancelado") << "cancelado:%1:77:2" << 2 << -1 << false << true << true << 0;
    QTest::newRow("pedido_novo") << "pedido_novo:%1" << 0 << -1 << false << true << false << 0;
    QTest::newRow("pedido_novo de outra loja") << "pedido_novo:%2" << 0 << -1 << false << false << false << 0;
    // An order handled at any desk: the list is read again, and decides the alarm.
    QTest::newRow("status") << "status:%1:1234:1" << 1 << -1 << false << true << true << 1234;
    QTest::newRow("status de outra loja") << "status:%2:1234:1" << 1 << -1 << false << false << false << 1234;
    QTest::newRow("instancia ignorada") << "instancia:%1:host:1" << 0 << -1 << false << false << false << 0;
    QTest::newRow("tipo desconhecido") << "xyz" << 0 << -1 << false << false << false << 0;
}

void TestBancoJanelaPedidos::mensagens()
{
    QFETCH(QString, texto);
    QFETCH(int, pedidoNovo);
    QFETCH(int, status);
    QFETCH(bool, manual);
    QFETCH(bool, recarregou);
    QFETCH(bool, silencio);
    QFETCH(int, pedidoNomeado);

    QVERIFY(fx->janelaFuncionamento(3, "00:00", "23:59"));
    auto w = janelaOuvindo();
    QVERIFY(w);
    MainWindowSonda s(w.get());
    QCOMPARE(s.modo(), 0);
    // An order that only a reload shows, and the alarm held on to show what
    // the text does to it.
    QVERIFY(fx->inserirPedido(agora().addSecs(-30), pedidoNovo));
    s.silencio() = false;
    s.status() = 0;

    const QString recebido = QString(texto)
                                 .replace("%1", QString::number(fx->idLoja))
                                 .replace("%2", QString::number(fx->idLoja + 1));
    const quint64 marca = BrokerLogs::marcaStatus();
    QVERIFY(entregar(s, recebido));
    s.tratarMensagens();
    QVERIFY(s.recebidos().isEmpty());
    if (status >= 0)
        QCOMPARE(s.status(), status);
    QCOMPARE(s.widget<QRadioButton>("radioButton_manual")->isChecked(), manual);
    QCOMPARE(s.widget<QRadioButton>("radioButton_auto")->isChecked(), !manual);
    QCOMPARE(s.modo(), manual ? 1 : 0);
    QCOMPARE(s.modeloPedidos()->rowCount(), recarregou ? 1 : 0);
    QCOMPARE(s.silencio(), silencio);
    QCOMPARE(BrokerLogs::marcaStatus() - marca, quint64(pedidoNomeado ? 1 : 0));
    QCOMPARE(BrokerLogs::statusDesde(pedidoNomeado, marca), pedidoNomeado != 0);
}

// "closeloja" from the close button comes back to this desk too: the store
// is written closed and the window closes.
void TestBancoJanelaPedidos::fecharLojaPorMensagem()
{
    auto w = janelaOuvindo();
    QVERIFY(w);
    MainWindowSonda s(w.get());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(fx->banco.executar(QString("UPDATE status SET status=1 WHERE id_pizzaria=%1").arg(fx->idLoja)));

    s.widget<QPushButton>("pushButton_fechar")->click();
    const QString texto = QString("closeloja:%1:0:4").arg(fx->idLoja);
    QVERIFY(espiao->esperarTexto(texto));
    QVERIFY(s.esperarRecebido(texto));
    s.task();
    QVERIFY(!w->isVisible());
    QCOMPARE(fx->linhaStatus().value("status").toInt(), 0);
}

// Both publishers' texts, seen on "logs" by an independent consumer: two
// texts handed over at once go out once each, in the order they were made,
// and nothing else is published.
void TestBancoJanelaPedidos::publicadores_data()
{
    QTest::addColumn<QString>("qual");
    QTest::addColumn<QStringList>("textos");

    QTest::newRow("site aberto") << "site1" << QStringList{"statussite:%1:0:5", "statussite:%1:1:5"};
    QTest::newRow("site fechado") << "site0" << QStringList{"statussite:%1:1:5", "statussite:%1:0:5"};
    QTest::newRow("fechar") << "fechar" << QStringList{"closeloja:%1:0:4", "closeloja:%1:0:4"};
    QTest::newRow("site, depois fechar") << "ambos" << QStringList{"statussite:%1:1:5", "closeloja:%1:0:4"};
}

void TestBancoJanelaPedidos::publicadores()
{
    QFETCH(QString, qual);
    QFETCH(QStringList, textos);

    auto w = fx->criarJanela();
    MainWindowSonda s(w.get());
    if (qual == "fechar") {
        s.enviarFecharLoja();
        s.enviarFecharLoja();
    } else if (qual == "ambos") {
        s.enviarSite(1);
        s.enviarFecharLoja();
    } else {
        s.enviarSite(qual == "site1" ? 0 : 1);
        s.enviarSite(qual == "site1" ? 1 : 0);
    }
    QStringList esperados;
    for (const QString &t : textos)
        esperados << t.arg(fx->idLoja);
    auto daLoja = [&] {
        QStringList l;
        for (const QString &t : espiao->recebidas()) {
            if (t.section(':', 1, 1) == QString::number(fx->idLoja))
                l << t;
        }
        return l;
    };
    QVERIFY(QTest::qWaitFor([&] {
        espiao->coletar(50);
        return daLoja().size() >= esperados.size();
    }, 10000));
    espiao->coletar(300);
    QCOMPARE(daLoja(), esperados);

    // The client stays after its texts and carries the next one.
    const QPointer<Amqp::Client> cliente = s.clienteEnvio();
    QVERIFY(cliente && cliente->isConnected());
    espiao->limpar();
    s.enviarSite(1);
    QVERIFY(espiao->esperarTexto(QString("statussite:%1:1:5").arg(fx->idLoja)));
    QCOMPARE(s.clienteEnvio(), cliente.data());
}

// The number field: empty reloads the list only; a number that is not an
// order still shows the (empty) dialog.
void TestBancoJanelaPedidos::abrirPedidoVazio()
{
    auto w = fx->criarJanela();
    MainWindowSonda s(w.get());
    QVERIFY(fx->inserirPedido(agora().addSecs(-60), 1));
    s.widget<QPushButton>("pushButton_numpedido")->click();
    QCOMPARE(s.modeloPedidos()->rowCount(), 1);

    QString classe;
    Modal::Caixa caixa;
    Modal::quandoAbrir([&](QWidget *d) {
        // The "not found" box comes first, inside ExibirPedido.
        caixa.vista = qobject_cast<QMessageBox *>(d) != nullptr;
        caixa.texto = caixa.vista ? static_cast<QMessageBox *>(d)->text() : QString();
        d->close();
        Modal::quandoAbrir([&](QWidget *p) {
            classe = QString::fromLatin1(p->metaObject()->className());
            p->close();
        });
    });
    s.widget<QLineEdit>("lineEdit_numpedido")->setText("999999");
    s.widget<QPushButton>("pushButton_numpedido")->click();
    QVERIFY(caixa.vista);
    QCOMPARE(caixa.texto, QString("Pedido não encontrado!!!"));
    QCOMPARE(classe, QString("Banco::Pedido"));
    QCOMPARE(s.widget<QLineEdit>("lineEdit_numpedido")->text(), QString());
}

// Approving a new order in the dialog quiets the window through its own
// flag, and the list that follows shows the new status.
void TestBancoJanelaPedidos::abrirPedidoAprovar()
{
    const int numero = fx->inserirPedido(agora().addSecs(-60), 0);
    auto w = fx->criarJanela();
    MainWindowSonda s(w.get());
    QVERIFY(!s.silencio());

    QString rotulo;
    Modal::quandoAbrir([&](QWidget *d) {
        rotulo = d->findChild<QLabel *>("label_numpedido")->text();
        Modal::clicarBotao("Sim");
        d->findChild<QPushButton *>("pushButton_aprovar")->click();
        d->close();
    });
    s.widget<QLineEdit>("lineEdit_numpedido")->setText(QString::number(numero));
    s.widget<QPushButton>("pushButton_numpedido")->click();

    QCOMPARE(rotulo, QString("Pedido: %1").arg(numero));
    QVERIFY(s.silencio());
    QCOMPARE(s.modeloPedidos()->data(s.modeloPedidos()->index(0, 4)).toInt(), 1);
    QCOMPARE(s.widget<QLineEdit>("lineEdit_numpedido")->text(), QString());
}

// A double click opens the row's order.
void TestBancoJanelaPedidos::duploClique()
{
    fx->inserirPedido(agora().addSecs(-120), 1);
    const int segundo = fx->inserirPedido(agora().addSecs(-60), 3);
    auto w = fx->criarJanela();
    MainWindowSonda s(w.get());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    auto *tabela = s.widget<QTableView>("tableView_pedidos");

    QString rotulo;
    Modal::quandoAbrir([&](QWidget *d) {
        rotulo = d->findChild<QLabel *>("label_numpedido")->text();
        d->close();
    });
    const QModelIndex celula = s.modeloPedidos()->index(0, 3);
    const QPoint ponto = tabela->visualRect(celula).center();
    QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(tabela->viewport(), Qt::LeftButton, {}, ponto);
    QTRY_COMPARE(rotulo, QString("Pedido: %1").arg(segundo));
    QCOMPARE(s.widget<QLineEdit>("lineEdit_numpedido")->text(), QString());
}

// The manager button opens the edition's item manager for the store.
void TestBancoJanelaPedidos::gerenciar()
{
    auto w = fx->criarJanela();
    MainWindowSonda s(w.get());
    QString classe;
    Modal::quandoAbrir([&](QWidget *d) {
        classe = QString::fromLatin1(d->metaObject()->className());
        d->close();
    });
    s.widget<QPushButton>("pushButton_gerenciar")->click();
    QCOMPARE(classe, QString("Banco::Gerenciar"));
}

QTEST_MAIN(TestBancoJanelaPedidos)
#include "tst_banco_janela_pedidos.moc"
