// ctest: RESOURCE_LOCK broker
#include <QtTest>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>

#include <memory>

#include "agenteprograma.h"
#include "brokerespiao.h"
#include "processodesk.h"
#include "tst_e2efixture.h"

// Every desk of a store agrees on the store and on its orders, whichever
// build it is: the stand-in of the ordering service on the real MariaDB and
// the test RabbitMQ, and the three programs as scripts/run-desk.sh opens
// them side by side, each the real main window in a process of its own
// (agenteprograma.h) whose pinned clock the test moves on at the program's
// own pace. The store is 7, the demo store, whose texts on the shared broker
// only tests that hold its lock publish; its status row is what every
// program reads and writes, through the stand-in or, in the database
// edition, directly.

namespace {

const int loja = 7;

const QStringList nomes{"desk", "db", "r210324"};

bool algumComeca(const QJsonArray &textos, const QString &inicio)
{
    for (const QJsonValue &t : textos) {
        if (t.toString().startsWith(inicio))
            return true;
    }
    return false;
}

// The texts after the first that starts with `inicio` (none when no text does).
QStringList depoisDe(const QStringList &textos, const QString &inicio)
{
    for (int i = 0; i < textos.size(); ++i) {
        if (textos.at(i).startsWith(inicio))
            return textos.mid(i + 1);
    }
    return {};
}

} // namespace

class TstE2eLoja : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServicoLocal> servico;
    std::unique_ptr<BrokerEspiao> espiao;
    // The programs start at noon today, well inside the store's all-day shifts.
    const qint64 relogio = QDateTime(QDate::currentDate(), QTime(12, 0, 7)).toMSecsSinceEpoch();
    int pastas = 0;

    // The store as a test begins: its status row open or closed with no close
    // ever written (ts_close 0), no order new, and shifts all day on every
    // day, or on every day but today.
    bool prepararLoja(int status, bool turnosHoje)
    {
        const ServicoLocal::Turnos diaInteiro{{"00:00", "23:59"}};
        return servico->prepararLoja(loja, status, diaInteiro,
                                     turnosHoje ? diaInteiro : ServicoLocal::Turnos());
    }

    QVariant linha(const char *coluna)
    {
        return servico->valor(
            QString("select %1 from status where id_pizzaria=%2").arg(coluna).arg(loja));
    }

    // A program started with its clock pinned at `relogioMs` (the tests'
    // noon unless given).
    bool iniciar(ProcessoDesk &p, const QString &nome, QString *erro, qint64 relogioMs = 0)
    {
        const QString pasta = QString("%1/%2-%3").arg(servico->pasta(), nome).arg(++pastas);
        return servico->prepararPasta(pasta, erro, {}, {}, nome)
               && p.iniciar(pasta,
                            AgentePrograma::argumentos(nome, pasta, relogioMs ? relogioMs : relogio),
                            erro);
    }

    static QJsonObject rodar(ProcessoDesk &p, int ms)
    {
        return p.comando(QString("rodar %1").arg(ms));
    }

    // The store as a program shows it and acts on it: the status, the
    // button's caption, and the mode both as the member and as the radio
    // button checked.
    static bool mostra(const QJsonObject &e, const VistaPrograma &p, int status, int modo, QString *erro)
    {
        const bool ok = e.value("status").toInt() == status
                        && e.value("botaoStatus").toString() == (status ? p.aberta : p.fechada)
                        && e.value("modo").toInt() == modo
                        && e.value("manual").toBool() == (modo == 1)
                        && e.value("automatico").toBool() == (modo == 0);
        if (!ok)
            *erro = QString("%1 mostra %2")
                        .arg(p.nome,
                             QString::fromUtf8(QJsonDocument(e).toJson(QJsonDocument::Compact)));
        return ok;
    }

private slots:
    void initTestCase()
    {
        espiao = std::make_unique<BrokerEspiao>();
        QString erro;
        QVERIFY2(espiao->conectar(&erro), qPrintable(erro));
        servico = std::make_unique<ServicoLocal>(QStringLiteral("loja"));
        QVERIFY2(servico->preparar(&erro), qPrintable(erro));
        QVERIFY2(servico->iniciar(&erro), qPrintable(erro));
    }

    void cleanupTestCase()
    {
        espiao.reset();
        servico.reset();
    }

    // A program that starts while the store is open never closes it, nor
    // tells another desk it is closed: inside a shift (automatic mode), and
    // on a day without shifts after staff opened it by hand (manual mode).
    // The first 15 s of its run, its status row checked after every
    // supervisor tick; a close written even for a moment leaves ts_close set.
    void inicioNaoFecha_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("turnos");
        for (const QString &nome : nomes) {
            QTest::newRow(qPrintable(nome + ", dentro do turno")) << nome << true;
            QTest::newRow(qPrintable(nome + ", dia sem turno, aberta à mão")) << nome << false;
        }
    }

    void inicioNaoFecha()
    {
        QFETCH(QString, nome);
        QFETCH(bool, turnos);
        const VistaPrograma prog = vistaPrograma(nome);
        QVERIFY(prepararLoja(1, turnos));
        espiao->coletar(300);
        espiao->limpar();

        ProcessoDesk p;
        QString erro;
        QVERIFY2(iniciar(p, nome, &erro), qPrintable(erro));
        const int tique = AgentePrograma::intervaloSupervisor(nome);
        QJsonObject e;
        for (int ms = tique; ms <= 15000; ms += tique) {
            e = rodar(p, tique);
            QVERIFY2(linha("status").toInt() == 1,
                     qPrintable(QString("%1 ms: %2").arg(ms).arg(p.log())));
        }
        QCOMPARE(linha("ts_close").toLongLong(), 0);
        QVERIFY2(mostra(e, prog, 1, turnos ? 0 : 1, &erro), qPrintable(erro));

        espiao->coletar(300);
        const QJsonArray ouvidos = QJsonArray::fromStringList(espiao->recebidas());
        QVERIFY2(!algumComeca(ouvidos, QString("statussite:%1:0:").arg(loja)),
                 qPrintable(espiao->recebidas().join(' ')));
        // The desk tells its mode at log-in, with the store's status and the
        // waiting time the service holds (40 minutes in the demo data).
        if (nome == QLatin1String("desk"))
            QVERIFY2(ouvidos.contains(
                         QString("statussite:%1:1:%2:40").arg(loja).arg(turnos ? 0 : 1)),
                     qPrintable(espiao->recebidas().join(' ')));
        p.parar();
    }

    // Two programs of different builds side by side, both in automatic mode
    // inside the shift with the store open: staff close the store by hand at
    // the first (manual mode, then the status button), and it stays closed
    // at both through three supervisor ticks of each, both in the manual
    // mode they show; then staff open it by hand there, and it stays open.
    void maoValeNosDois_data()
    {
        QTest::addColumn<QString>("primeiro");
        QTest::addColumn<QString>("segundo");
        for (const QString &a : nomes) {
            for (const QString &b : nomes) {
                if (a != b)
                    QTest::newRow(qPrintable(a + " à mão, " + b + " segue")) << a << b;
            }
        }
    }

    void maoValeNosDois()
    {
        QFETCH(QString, primeiro);
        QFETCH(QString, segundo);
        const VistaPrograma progA = vistaPrograma(primeiro);
        const VistaPrograma progB = vistaPrograma(segundo);
        QVERIFY(prepararLoja(1, true));

        ProcessoDesk a, b;
        QString erro;
        QVERIFY2(iniciar(a, primeiro, &erro), qPrintable(erro));
        QVERIFY2(iniciar(b, segundo, &erro), qPrintable(erro));
        // A round: both run for the desk's supervisor interval.
        const int volta = AgentePrograma::intervaloSupervisor("desk");
        rodar(a, volta);
        rodar(b, volta);
        QVERIFY(receptoresOuvindo(espiao.get(), {&a, &b}, loja, QString("rodar %1").arg(volta)));
        QVERIFY2(mostra(a.estado(), progA, 1, 0, &erro), qPrintable(erro));
        QVERIFY2(mostra(b.estado(), progB, 1, 0, &erro), qPrintable(erro));

        for (const int novo : {0, 1}) {
            espiao->coletar(300);
            espiao->limpar();
            if (!a.estado().value("manual").toBool())
                a.comando("clicar radioButton_manual");
            a.comando("clicar pushButton_status");
            const QString texto = QString("statussite:%1:%2:").arg(loja).arg(novo);
            QVERIFY2(b.esperar(
                         [&](const QJsonObject &e) {
                             return algumComeca(e.value("recebidos").toArray(), texto);
                         },
                         10000),
                     qPrintable(b.log()));
            // The second first: it acts on the text before the first pushes
            // or writes the change itself.
            for (int volta1 = 1; volta1 <= 3; ++volta1) {
                const QJsonObject eb = rodar(b, volta);
                const QJsonObject ea = rodar(a, volta);
                const QString quando =
                    QString("volta %1 depois de %2: ").arg(volta1).arg(novo ? "abrir" : "fechar");
                QVERIFY2(linha("status").toInt() == novo, qPrintable(quando + "linha de status"));
                QVERIFY2(mostra(ea, progA, novo, 1, &erro), qPrintable(quando + erro));
                QVERIFY2(mostra(eb, progB, novo, 1, &erro), qPrintable(quando + erro));
            }
            // Nobody told the store the other way after it.
            espiao->coletar(300);
            const QStringList depois = depoisDe(espiao->recebidas(), texto);
            QVERIFY2(!algumComeca(QJsonArray::fromStringList(depois),
                                  QString("statussite:%1:%2:").arg(loja).arg(1 - novo)),
                     qPrintable(espiao->recebidas().join(' ')));
        }
        a.parar();
        b.parar();
    }

    // An order approved at the database edition (which writes it itself, so
    // the service tells nothing) and announced there with "status": a
    // program of the store reads its list within one supervisor tick, and
    // the order is no longer new nor ringing. The same text for another
    // store has it read nothing: the order stays listed as new.
    void statusDeUmPedido_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("lojaDoTexto");
        for (const QString &nome : nomes) {
            QTest::newRow(qPrintable(nome + ", desta loja")) << nome << loja;
            QTest::newRow(qPrintable(nome + ", de outra loja")) << nome << 8;
        }
    }

    void statusDeUmPedido()
    {
        QFETCH(QString, nome);
        QFETCH(int, lojaDoTexto);
        const VistaPrograma prog = vistaPrograma(nome);
        QVERIFY(prepararLoja(1, true));

        ProcessoDesk p;
        QString erro;
        QVERIFY2(iniciar(p, nome, &erro), qPrintable(erro));
        const int tique = AgentePrograma::intervaloSupervisor(nome);
        rodar(p, tique);
        QVERIFY(receptoresOuvindo(espiao.get(), {&p}, loja, QString("rodar %1").arg(tique)));

        QString saida;
        const int pedido = servico->novoPedido(loja, &saida);
        QVERIFY2(pedido > 0, qPrintable(saida));
        // Placed at the program's start, as its pinned clock reads time.
        QSqlQuery q(servico->banco());
        QVERIFY(q.exec(QString("update pedido set data=%1 where id_pedido=%2")
                           .arg(relogio / 1000)
                           .arg(pedido)));
        QVERIFY2(p.esperarRecebido(QString("pedido_novo:%1").arg(loja), 10000),
                 qPrintable(p.log()));
        QJsonObject e = rodar(p, tique);
        QCOMPARE(ProcessoDesk::lista(e, prog.colunaStatus).value(pedido), prog.novo);
        QVERIFY(e.value("alarme").toBool());

        QVERIFY(q.exec(QString("update pedido set status=1 where id_pedido=%1").arg(pedido)));
        const QString marca = QString("marca:%1:%2").arg(loja).arg(pedido);
        QVERIFY(espiao->publicar(QString("status:%1:%2:1").arg(lojaDoTexto).arg(pedido).toUtf8()));
        QVERIFY(espiao->publicar(marca.toUtf8()));
        QVERIFY2(p.esperarRecebido(marca, 10000), qPrintable(p.log()));

        e = rodar(p, tique);
        const bool daLoja = lojaDoTexto == loja;
        QCOMPARE(ProcessoDesk::lista(e, prog.colunaStatus).value(pedido),
                 daLoja ? prog.aprovado : prog.novo);
        QCOMPARE(e.value("alarme").toBool(), !daLoja);
        p.parar();
    }

    // The build 210324 in automatic mode follows every shift of the day, not
    // only its last: started inside the first of two, it keeps the store
    // open for its first 15 s, closes it at that shift's end and opens it at
    // the second's start.
    void doisTurnos210324()
    {
        const ServicoLocal::Turnos dois{{"12:00", "14:00"}, {"18:00", "23:00"}};
        QVERIFY(servico->prepararLoja(loja, 1, dois, dois));
        QVERIFY(servico->registrarMudancas(loja));
        const QDate dia = QDate::currentDate();
        const auto em = [&dia](int h, int m, int s) {
            return QDateTime(dia, QTime(h, m, s)).toMSecsSinceEpoch();
        };
        const int antes = servico->mudancas();

        ProcessoDesk p;
        QString erro;
        QVERIFY2(iniciar(p, "r210324", &erro, em(13, 13, 0)), qPrintable(erro));
        QJsonObject e;
        for (int segundo = 1; segundo <= 15; ++segundo)
            e = rodar(p, 1000);
        QCOMPARE(servico->mudancas(), antes);
        QCOMPARE(linha("ts_close").toLongLong(), 0);
        QCOMPARE(e.value("funcionamento").toString(),
                 QString("Automático (Abertura: 12:00 Fechamento: 14:00)"));

        p.comando(QString("relogio %1").arg(em(14, 0, 5)));
        rodar(p, 1000);
        e = rodar(p, 1000);
        QCOMPARE(linha("status").toInt(), 0);
        QCOMPARE(e.value("botaoStatus").toString(), QString("FECHADO"));

        p.comando(QString("relogio %1").arg(em(18, 0, 5)));
        rodar(p, 1000);
        e = rodar(p, 1000);
        QCOMPARE(linha("status").toInt(), 1);
        QCOMPARE(e.value("botaoStatus").toString(), QString("ABERTO"));
        QCOMPARE(servico->mudancas(), antes + 2);
        p.parar();
    }

    // The three programs side by side for one store, through changes that
    // no text announces to every desk: a hand close, "Automático" clicked at
    // each program, a restart of each, a shift that ends. Within 6 s of each
    // step every program shows the status the service holds (its status and
    // its status button), and the status row changes at most once a step.
    void roteiroDeMudancas()
    {
        // One shift today, from before the start to half past noon.
        const ServicoLocal::Turnos turno{{"11:00", "12:30"}};
        QVERIFY(servico->prepararLoja(loja, 1, turno, turno));
        QVERIFY(servico->registrarMudancas(loja));
        qint64 agoraMs = relogio;

        QMap<QString, ProcessoDesk *> progs;
        ProcessoDesk desk, db, r210324;
        progs.insert("desk", &desk);
        progs.insert("db", &db);
        progs.insert("r210324", &r210324);
        QString erro;
        for (const QString &nome : nomes)
            QVERIFY2(iniciar(*progs.value(nome), nome, &erro), qPrintable(erro));

        // Time passes alike for the three, a second a round, in their own
        // paces.
        const int volta = 1000;
        const auto rodarTodos = [&] {
            for (const QString &nome : nomes)
                rodar(*progs.value(nome), volta);
            agoraMs += volta;
        };
        const auto ouvindo = [&] {
            QList<ProcessoDesk *> todos = progs.values();
            const bool ok =
                receptoresOuvindo(espiao.get(), todos, loja, QString("rodar %1").arg(volta));
            agoraMs += volta;
            return ok;
        };
        for (int segundo = 0; segundo < 6; ++segundo)
            rodarTodos();
        QVERIFY(ouvindo());

        const auto mostramOServico = [&](const QString &passo) {
            const int servicoStatus = linha("status").toInt();
            for (const QString &nome : nomes) {
                const QJsonObject e = progs.value(nome)->estado();
                const VistaPrograma vista = vistaPrograma(nome);
                if (e.value("status").toInt() != servicoStatus
                    || e.value("botaoStatus").toString()
                           != (servicoStatus ? vista.aberta : vista.fechada)) {
                    qWarning("%s: a linha tem %d, %s mostra %s", qPrintable(passo), servicoStatus,
                             qPrintable(nome),
                             QJsonDocument(e).toJson(QJsonDocument::Compact).constData());
                    return false;
                }
            }
            return true;
        };
        // A step: its action, then 6 s for every program to show the
        // service's status, and 5 s more in which nothing may move it back.
        const auto passo = [&](const QString &nome, int esperado, const std::function<void()> &acao) {
            const int antes = servico->mudancas();
            acao();
            for (int segundo = 0; segundo < 6; ++segundo)
                rodarTodos();
            if (linha("status").toInt() != esperado) {
                qWarning("%s: a linha tem %d", qPrintable(nome), linha("status").toInt());
                return false;
            }
            if (!mostramOServico(nome))
                return false;
            for (int segundo = 0; segundo < 5; ++segundo)
                rodarTodos();
            const int mudou = servico->mudancas() - antes;
            if (mudou > 1 || linha("status").toInt() != esperado) {
                qWarning("%s: a linha mudou %d vezes", qPrintable(nome), mudou);
                return false;
            }
            return true;
        };
        const auto clicar = [&](const QString &nome, const char *botao) {
            progs.value(nome)->comando(QString("clicar %1").arg(botao));
        };
        // A text a program published has reached every program before time
        // goes on, as it does in a moment when they run side by side.
        const auto todosOuvem = [&](const QString &inicio) {
            for (ProcessoDesk *p : progs) {
                const bool ouviu = p->esperar(
                    [&](const QJsonObject &e) {
                        return algumComeca(e.value("recebidos").toArray(), inicio);
                    },
                    10000);
                if (!ouviu)
                    qWarning("%s não chegou: %s", qPrintable(inicio), qPrintable(p->log()));
            }
        };
        const auto fecharAMao = [&](const QString &nome) {
            return [&, nome] {
                if (!progs.value(nome)->estado().value("manual").toBool())
                    clicar(nome, "radioButton_manual");
                clicar(nome, "pushButton_status");
                todosOuvem(QString("statussite:%1:0:").arg(loja));
            };
        };
        const auto reiniciar = [&](const QString &nome) {
            return [&, nome] {
                progs.value(nome)->parar();
                QString falha;
                if (!iniciar(*progs.value(nome), nome, &falha, agoraMs))
                    qWarning("%s não reiniciou: %s", qPrintable(nome), qPrintable(falha));
            };
        };

        QVERIFY(mostramOServico("início"));
        QVERIFY(passo("fechada à mão no desk", 0, fecharAMao("desk")));
        QVERIFY(passo("Automático no desk-db", 1, [&] { clicar("db", "radioButton_auto"); }));
        QVERIFY(passo("fechada à mão no desk", 0, fecharAMao("desk")));
        QVERIFY(passo("Automático no desk-r210324", 1,
                      [&] { clicar("r210324", "radioButton_auto"); }));
        QVERIFY(passo("fechada à mão no desk", 0, fecharAMao("desk")));
        // The desk tells the status the shift gives, not the one it leaves.
        espiao->coletar(300);
        espiao->limpar();
        QVERIFY(passo("Automático no desk", 1, [&] {
            clicar("desk", "radioButton_auto");
            todosOuvem(QString("statussite:%1:1:0:").arg(loja));
        }));
        espiao->coletar(300);
        QVERIFY2(espiao->recebidas().contains(QString("statussite:%1:1:0:40").arg(loja)),
                 qPrintable(espiao->recebidas().join(' ')));
        QVERIFY2(!espiao->recebidas().contains(QString("statussite:%1:0:0:40").arg(loja)),
                 qPrintable(espiao->recebidas().join(' ')));

        // A restart chooses automatic mode (the day has a shift), which opens
        // a store closed by hand; the desks in manual mode see it by reading.
        for (const QString &nome : {QString("db"), QString("r210324"), QString("desk")}) {
            const QString quemFecha = nome == QLatin1String("desk") ? "r210324" : "desk";
            QVERIFY(passo("fechada à mão no " + quemFecha, 0, fecharAMao(quemFecha)));
            QVERIFY(passo("reinício do " + nome, 1, reiniciar(nome)));
            QVERIFY(ouvindo());
        }

        // The desk's restart told its automatic mode to every desk; the shift
        // ends a second on.
        for (const QString &nome : nomes)
            progs.value(nome)->comando(
                QString("relogio %1").arg(QDateTime(QDate::currentDate(), QTime(12, 29, 59))
                                              .toMSecsSinceEpoch()));
        QVERIFY(passo("fim do turno", 0, [] {}));
        for (ProcessoDesk *p : progs)
            p->parar();
    }
};

int main(int argc, char *argv[])
{
    if (AgentePrograma::pedido(argc, argv))
        return AgentePrograma::rodar(argc, argv);
    QApplication app(argc, argv);
    TstE2eLoja tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_e2e_loja.moc"
