#include "agenteprograma.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>

#include <functional>

#include "bancojanela.h"
#include "common/amqp/amqpclient.h"
#include "common/relogio.h"
#include "deskfixture.h"
#include "processodesk.h"
#include "r210324fixture.h"
#include "requests210324/globaisr210324.h"

namespace AgentePrograma {

namespace {

const char opcao[] = "--programa";

// What the agent needs of a window, whichever program it belongs to.
struct Janela {
    SondaJanela &sonda;
    std::function<void()> task;
    std::function<void()> prior; // empty: the program has no fast loop
    std::function<bool()> alarme;
    int passoMs; // the pace of "rodar"
    int supervisorMs;
};

QJsonObject estado(Janela &j)
{
    SondaJanela &s = j.sonda;
    return QJsonObject{
        {"loja", s.idPizzaria()},
        {"status", s.status()},
        {"modo", s.modo()},
        {"manual", s.widget<QRadioButton>("radioButton_manual")->isChecked()},
        {"automatico", s.widget<QRadioButton>("radioButton_auto")->isChecked()},
        {"botaoStatus", s.widget<QAbstractButton>("pushButton_status")->text()},
        {"funcionamento", s.widget<QLabel>("label_funcionamento")->text()},
        {"alarme", j.alarme()},
        {"recebidos", QJsonArray::fromStringList(s.recebidos())},
        {"recepcao", s.clienteRecepcao() && s.clienteRecepcao()->isConnected()},
        {"linhas", AgenteStdin::linhas(s.widget<QTableView>("tableView_pedidos")->model())},
    };
}

// Time passes at the program's pace; the texts that came meanwhile are
// taken in before each step, as the event loop would between two ticks. A
// last step shorter than the pace makes the time exactly `ms`, so programs of
// different paces can run side by side.
void rodarPor(Janela &j, qint64 ms, qint64 &desdeSupervisor)
{
    for (qint64 feito = 0; feito < ms;) {
        const qint64 passo = qMin<qint64>(j.passoMs, ms - feito);
        feito += passo;
        QCoreApplication::processEvents();
        avancarRelogio(passo);
        if (j.prior)
            j.prior();
        desdeSupervisor += passo;
        if (desdeSupervisor >= j.supervisorMs) {
            desdeSupervisor -= j.supervisorMs;
            j.task();
        }
    }
}

int servir(Janela j)
{
    qint64 desdeSupervisor = 0;
    AgenteStdin agente([&](const QString &verbo, const QString &arg) {
        if (verbo == QLatin1String("task")) {
            j.task();
            desdeSupervisor = 0;
        } else if (verbo == QLatin1String("prior")) {
            if (j.prior)
                j.prior();
        } else if (verbo == QLatin1String("rodar")) {
            rodarPor(j, arg.toLongLong(), desdeSupervisor);
        } else if (verbo == QLatin1String("relogio")) {
            fixarRelogio(QDateTime::fromMSecsSinceEpoch(arg.toLongLong()));
        } else if (verbo == QLatin1String("clicar")) {
            auto *botao = j.sonda.widget<QAbstractButton>(qPrintable(arg));
            if (!botao) {
                AgenteStdin::responder({{"erro", "botão desconhecido: " + arg}});
                return;
            }
            botao->click();
        } else if (verbo == QLatin1String("sair")) {
            AgenteStdin::responder({{"ok", true}});
            QCoreApplication::exit(0);
            return;
        } else if (verbo != QLatin1String("estado")) {
            AgenteStdin::responder({{"erro", "comando desconhecido: " + verbo}});
            return;
        }
        AgenteStdin::responder(estado(j));
    });
    AgenteStdin::responder({{"pronto", true}});
    return QApplication::exec();
}

} // namespace

QStringList argumentos(const QString &programa, const QString &pasta, qint64 relogioMs)
{
    return {QString::fromLatin1(opcao), programa, pasta, QString::number(relogioMs)};
}

bool pedido(int argc, char *argv[])
{
    return argc == 5 && qstrcmp(argv[1], opcao) == 0;
}

int intervaloSupervisor(const QString &programa)
{
    return programa == QLatin1String("desk") ? 5000 : 1000;
}

int rodar(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QString programa = QString::fromLocal8Bit(argv[2]);
    QDir::setCurrent(QString::fromLocal8Bit(argv[3]));
    fixarRelogio(QDateTime::fromMSecsSinceEpoch(QByteArray(argv[4]).toLongLong()));

    if (programa == QLatin1String("desk")) {
        // Logged in by its first fast tick, as main() leaves it.
        MainWindow w;
        MainWindowSonda s(&w);
        s.pararTimers();
        w.startReceiver();
        w.show();
        return servir({s, [&s] { s.task(); }, [&s] { s.taskPrior(); }, [&s] { return s.alarme(); },
                       300, intervaloSupervisor(programa)});
    }
    if (programa == QLatin1String("db")) {
        Banco::MainWindow w;
        Banco::MainWindowSonda s(&w);
        s.timer().stop();
        w.startReceiver();
        w.show();
        return servir({s,
                       [&s] { s.task(); },
                       {},
                       [&s] { return !s.silencio(); },
                       1000,
                       intervaloSupervisor(programa)});
    }
    R210324::MainWindow w;
    MainWindowR210324Sonda s(&w);
    s.timerTask().stop();
    w.startReceiver();
    w.show();
    return servir({s,
                   [&s] { s.task(); },
                   {},
                   [] { return R210324::alarme; },
                   1000,
                   intervaloSupervisor(programa)});
}

} // namespace AgentePrograma
