#include <QtTest>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>

#include <memory>

#include "dbedition/pedido.h"
#include "desk/pedido.h"
#include "requests210324/pedidor210324.h"
#include "tst_e2efixture.h"

// The order dialogs of the three programs on the local stack: the stand-in
// of the ordering service over the real MariaDB with the demo data, `desk`
// and `desk-r210324` through the stand-in's REST API, `desk-db` on the
// database itself. Whatever program handles or shows an order, the others
// find the same order. No dialog is given a broker: what they announce is
// only logged.
class TstServicoPedido : public QObject
{
    Q_OBJECT

    static constexpr int loja = 7;

    std::unique_ptr<ServicoLocal> servico;
    bool quieto = false;

    // The program's order dialog of the demo store, loaded with `numero`,
    // its connection settings pointed at the stack as the program's
    // config.conf points them.
    std::unique_ptr<QDialog> abrir(const QString &programa, int numero)
    {
        if (programa == QLatin1String("db")) {
            servidorHost = TestEnv::dbHost();
            portaBanco = QString::number(TestEnv::dbPort());
            nomeBanco = servico->nomeBanco;
            usuarioBanco = TestEnv::dbUser();
            senhaBanco = TestEnv::dbPassword();
            auto p = std::make_unique<Banco::Pedido>();
            p->ExibirPedido(numero, loja, &quieto);
            return p;
        }
        servidorHost = QStringLiteral("localhost");
        if (programa == QLatin1String("r210324")) {
            auto p = std::make_unique<R210324::Pedido>();
            return p->ExibirPedido(numero, loja) ? std::move(p) : nullptr;
        }
        auto p = std::make_unique<Pedido>();
        return p->ExibirPedido(numero, loja, false) ? std::move(p) : nullptr;
    }

    QVariant coluna(const char *nome, int pedido)
    {
        return servico->valor(QStringLiteral("select %1 from pedido where id_pedido=%2")
                                  .arg(QLatin1String(nome))
                                  .arg(pedido));
    }

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        servico = std::make_unique<ServicoLocal>(QStringLiteral("pedido"));
        QString erro;
        QVERIFY2(servico->preparar(&erro), qPrintable(erro));
        QVERIFY2(servico->iniciar(&erro), qPrintable(erro));
        QVERIFY2(servico->apontarClienteRest(&erro), qPrintable(erro));
        internetOk = true;
    }

    void cleanupTestCase()
    {
        internetOk = false;
        servico.reset();
    }

    // "Entrega" marks the order out for delivery and leaves the customer's
    // note as it was, in every program.
    void entregaMantemANota_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::newRow("desk") << "desk";
        QTest::newRow("desk-r210324") << "r210324";
        QTest::newRow("desk-db") << "db";
    }

    void entregaMantemANota()
    {
        QFETCH(QString, programa);
        // The demo order 1001: approved, with the customer's note.
        const int pedido = 1001;
        const QString nota = QStringLiteral("Sem cebola, por favor");
        QSqlQuery q(servico->banco());
        q.prepare(
            QStringLiteral("update pedido set status=1, info_final=:nota where id_pedido=:pedido"));
        q.bindValue(QStringLiteral(":nota"), nota);
        q.bindValue(QStringLiteral(":pedido"), pedido);
        QVERIFY(q.exec());

        auto p = abrir(programa, pedido);
        QVERIFY(p);
        p->show();
        auto *entrega = p->findChild<QPushButton *>(QStringLiteral("pushButton_entrega"));
        QVERIFY(entrega->isEnabled());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("mensagem não enviada")));
        entrega->click();

        QCOMPARE(coluna("status", pedido).toInt(), 3);
        QCOMPARE(coluna("info_final", pedido).toString(), nota);
        QVERIFY(!entrega->isEnabled());
    }

    // The payment of the demo orders, on screen and on the receipt: the
    // database edition by its code (1 cash with the change, 4 the card
    // machine with the card brand, any other none), the REST programs by the
    // name the stand-in gives it.
    void pagamento_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<int>("pedido");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("recibo"); // the receipt's payment line; empty: none

        const QString dinheiro = QStringLiteral("Pagamento em Dinheiro Troco para R$ 100,00");
        const QString cartao = QStringLiteral("Máquina de Cartão: Visa");
        QTest::newRow("desk-db, dinheiro com troco") << "db" << 1001 << dinheiro << dinheiro;
        QTest::newRow("desk-db, máquina de cartão") << "db" << 1002 << cartao << cartao;
        QTest::newRow("desk-db, PIX") << "db" << 1003 << ""
                                      << "";
        QTest::newRow("desk, dinheiro com troco") << "desk" << 1001 << "DINHEIRO" << dinheiro;
        QTest::newRow("desk, máquina de cartão") << "desk" << 1002 << "MÁQUINA DE CARTÃO" << cartao;
        QTest::newRow("desk, PIX") << "desk" << 1003 << "PIX"
                                   << "TRANSFERÊNCIA PIX";
        QTest::newRow("desk-r210324, dinheiro com troco")
            << "r210324" << 1001 << "DINHEIRO" << dinheiro;
        QTest::newRow("desk-r210324, máquina de cartão")
            << "r210324" << 1002 << "MÁQUINA DE CARTÃO" << cartao;
    }

    void pagamento()
    {
        QFETCH(QString, programa);
        QFETCH(int, pedido);
        QFETCH(QString, rotulo);
        QFETCH(QString, recibo);

        auto p = abrir(programa, pedido);
        QVERIFY(p);
        QCOMPARE(p->findChild<QLabel *>(QStringLiteral("label_pagamento"))->text(), rotulo);
        const QString texto =
            p->findChild<QTextEdit *>(QStringLiteral("textEdit_teste"))->toPlainText();
        if (recibo.isEmpty()) {
            for (const char *forma : {"Dinheiro", "Cartão", "PIX"})
                QVERIFY2(!texto.contains(QLatin1String(forma)), qPrintable(texto));
        } else {
            QVERIFY2(texto.contains(recibo + QLatin1Char('\n')), qPrintable(texto));
        }
    }
};

QTEST_MAIN(TstServicoPedido)
#include "tst_servico_pedido.moc"
