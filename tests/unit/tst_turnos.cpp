#include <QtTest>

#include "balcao/turnos.h"

// Which days' shift lists a desk reads as its date moves: Turnos::Agenda with
// a reader that records the week days asked for and names each list after it.
class TstTurnos : public QObject
{
    Q_OBJECT

private slots:
    void agenda_data()
    {
        QTest::addColumn<QList<int>>("passos");      // days after Wed 15 May 2024
        QTest::addColumn<QList<int>>("lidos");       // week days read, in order
        QTest::addColumn<QString>("hoje");
        QTest::addColumn<QString>("ontem");

        // Log-in on Wednesday (day 3) read its list already.
        QTest::newRow("same day: only the day before, once")
            << QList<int>{0, 0} << QList<int>{2} << "3" << "2";
        QTest::newRow("next day: the new day, yesterday kept")
            << QList<int>{0, 1} << QList<int>{2, 4} << "4" << "3";
        QTest::newRow("two days on: both read")
            << QList<int>{0, 2} << QList<int>{2, 5, 4} << "5" << "4";
        QTest::newRow("clock set back a day: both read")
            << QList<int>{0, -1} << QList<int>{2, 2, 1} << "2" << "1";
        QTest::newRow("Sunday to Monday")
            << QList<int>{4, 5} << QList<int>{7, 6, 1} << "1" << "7";
    }
    void agenda()
    {
        QFETCH(QList<int>, passos);
        QFETCH(QList<int>, lidos);
        QFETCH(QString, hoje);
        QFETCH(QString, ontem);

        const QDate quarta(2024, 5, 15);
        QList<int> pedidos;
        auto ler = [&pedidos](int dia, QString &lista) {
            pedidos << dia;
            lista = QString::number(dia);
            return true;
        };
        Turnos::Agenda agenda;
        QString listaHoje = QStringLiteral("3");
        QString listaOntem;
        agenda.lido(quarta);
        for (int dias : passos)
            agenda.acompanhar(quarta.addDays(dias), listaHoje, listaOntem, ler);
        QCOMPARE(pedidos, lidos);
        QCOMPARE(listaHoje, hoje);
        QCOMPARE(listaOntem, ontem);
    }

    // A list that cannot be read, the new day's or the day before's, is read
    // again on the next call, and only until it is read.
    void leituraFalhaTentaDeNovo_data()
    {
        QTest::addColumn<int>("falhaDia");   // the week day whose read fails once
        QTest::addColumn<QList<int>>("lidos");
        QTest::addColumn<QString>("hoje");
        QTest::addColumn<QString>("ontem");
        // Thursday 00:30, logged in after midnight: Wednesday's list is read
        // on the first tick.
        QTest::newRow("the day before") << 3 << QList<int>{3, 3} << "4" << "3";
        QTest::newRow("nothing fails") << 0 << QList<int>{3} << "4" << "3";
    }
    void leituraFalhaTentaDeNovo()
    {
        QFETCH(int, falhaDia);
        QFETCH(QList<int>, lidos);
        QFETCH(QString, hoje);
        QFETCH(QString, ontem);
        const QDate quinta(2024, 5, 16);
        QList<int> pedidos;
        auto ler = [&](int dia, QString &lista) {
            pedidos << dia;
            const bool falha = dia == falhaDia;
            falhaDia = 0;
            lista = falha ? QString() : QString::number(dia);
            return !falha;
        };
        Turnos::Agenda agenda;
        QString listaHoje = QStringLiteral("4");
        QString listaOntem;
        agenda.lido(quinta);
        for (int tique = 0; tique < 5; ++tique)
            QVERIFY(!agenda.acompanhar(quinta, listaHoje, listaOntem, ler));
        QCOMPARE(pedidos, lidos);
        QCOMPARE(listaHoje, hoje);
        QCOMPARE(listaOntem, ontem);
    }

    void novoDiaFalhaTentaDeNovo()
    {
        const QDate quarta(2024, 5, 15);
        QList<int> pedidos;
        bool falha = true;
        auto ler = [&](int dia, QString &lista) {
            pedidos << dia;
            lista = falha ? QString() : QString::number(dia);
            return !falha;
        };
        Turnos::Agenda agenda;
        QString listaHoje = QStringLiteral("3");
        QString listaOntem = QStringLiteral("2");
        agenda.lido(quarta);
        QVERIFY(agenda.acompanhar(quarta.addDays(1), listaHoje, listaOntem, ler));
        QCOMPARE(listaOntem, QStringLiteral("3"));
        QVERIFY(listaHoje.isEmpty());
        falha = false;
        QVERIFY(agenda.acompanhar(quarta.addDays(1), listaHoje, listaOntem, ler));
        QVERIFY(!agenda.acompanhar(quarta.addDays(1), listaHoje, listaOntem, ler));
        QCOMPARE(pedidos, (QList<int>{4, 4}));
        QCOMPARE(listaHoje, QStringLiteral("4"));
        QCOMPARE(listaOntem, QStringLiteral("3"));
    }

    // A shift placed on a date holds the instants one whole second inside it.
    void atual_data()
    {
        QTest::addColumn<QDateTime>("instante");
        QTest::addColumn<bool>("aberto");
        const QDate terca(2024, 5, 14);
        QTest::newRow("00:30 of the next day") << QDateTime(terca.addDays(1), QTime(0, 30)) << true;
        QTest::newRow("01:59:59 of the next day") << QDateTime(terca.addDays(1), QTime(1, 59, 59)) << true;
        QTest::newRow("02:00 of the next day") << QDateTime(terca.addDays(1), QTime(2, 0)) << false;
        QTest::newRow("18:00:01 of the day") << QDateTime(terca, QTime(18, 0, 1)) << true;
        QTest::newRow("00:30 of the day") << QDateTime(terca, QTime(0, 30)) << false;
    }
    void atual()
    {
        QFETCH(QDateTime, instante);
        QFETCH(bool, aberto);
        const QDate terca(2024, 5, 14);
        const QJsonDocument noite(QJsonArray{QJsonObject{{"hora_inicio", "18:00"}, {"hora_final", "02:00"}}});
        QDateTime inicio, fim;
        QCOMPARE(Turnos::atual(noite, terca, instante, &inicio, &fim), aberto);
        if (aberto) {
            QCOMPARE(inicio, QDateTime(terca, QTime(18, 0)));
            QCOMPARE(fim, QDateTime(terca.addDays(1), QTime(2, 0)));
        } else {
            QVERIFY(!inicio.isValid() && !fim.isValid());
        }
    }
};

QTEST_GUILESS_MAIN(TstTurnos)
#include "tst_turnos.moc"
