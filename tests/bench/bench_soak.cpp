// Soak run: one of the three programs (desk, desk-db, desk-r210324) runs for
// a given number of minutes against the local stack, idle or through a
// scripted busy evening, while its resident memory (VmRSS) is sampled every
// 30 s. Prints the samples and the slope in KB per minute after a warm-up
// (least squares over the samples from the end of the warm-up on). Goal:
// under 10 KB a minute over 60 minutes, idle and busy, for each program.
//
//   bash scripts/stack-start.sh                       (once; read from $DESK_RUN_DIR/stack)
//   ./tests/bench_soak desk [--minutos 60] [--ocioso] [--aquecimento 5] [--amostra 30]
//   ./tests/bench_soak desk-db --minutos 12           (a short run while developing)
//   ./tests/bench_soak desk --envolver "heaptrack -o /tmp/desk"   (under a profiler)
//   ./tests/bench_soak desk --binarios /tmp/outra-build   (another build of the program)
//
// Each run logs in as a store of its own, copied from the demo store 7 (shifts
// all day, its menu), so that runs side by side never hear each other's store
// texts: for them those are other stores' traffic. The busy evening, per
// minute: a new order at second 5 ("desk-servico --novo-pedido", which also
// publishes "pedido_novo"); at second 25 it is approved ("status" and
// "aprovado"; every fifth one is cancelled instead); at second 45 the order
// approved a minute before goes out for delivery; at second 0 another desk of
// the store sends its heartbeat; every 10 s a text of another store; every
// five minutes another desk switches the store open or closed ("statussite").
// Idle: none of that, only the program's own timers (and whatever other
// runs or desks publish on the broker, which is other stores' traffic).
//
// The program runs offscreen with a silent sound sink unless the environment
// says otherwise; its log goes to programa.log in its working folder
// ($DESK_RUN_DIR/soak/<program>-<mode>-<store>). The copied stores stay in the
// demo database until scripts/stack-start.sh loads it afresh.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QPointF>
#include <QProcess>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QVector>

#include <signal.h>

#include "bancada.h"
#include "common/amqp/amqpclient.h"
#include "testenv.h"

namespace {

QTextStream &saida()
{
    static QTextStream s(stdout);
    s.setCodec("UTF-8");
    return s;
}

// The local stack as scripts/stack-start.sh wrote it down in servico.ini.
struct Pilha {
    QString ini;
    QString hostBanco;
    int portaBanco = 0;
    QString nomeBanco;
    QString usuarioBanco;
    QString senhaBanco;
    QString hostBroker;
    int portaBroker = 0;
    QString vhost;
    QString usuarioBroker;
    QString senhaBroker;

    bool ler(QString *erro)
    {
        ini = TestEnv::pastaExecucao() + QStringLiteral("/stack/servico.ini");
        if (!QFile::exists(ini)) {
            *erro = QStringLiteral("%1 não existe: suba a pilha com scripts/stack-start.sh").arg(ini);
            return false;
        }
        QSettings s(ini, QSettings::IniFormat);
        s.setIniCodec("UTF-8");
        hostBanco = s.value("banco/host").toString();
        portaBanco = s.value("banco/porta").toInt();
        nomeBanco = s.value("banco/nome").toString();
        usuarioBanco = s.value("banco/usuario").toString();
        senhaBanco = s.value("banco/senha").toString();
        hostBroker = s.value("broker/host").toString();
        portaBroker = s.value("broker/porta").toInt();
        vhost = s.value("broker/vhost").toString();
        usuarioBroker = s.value("broker/usuario").toString();
        senhaBroker = s.value("broker/senha").toString();
        return true;
    }
};

// What sets the three programs apart here.
struct Alvo {
    const char *nome;
    const char *programa;   // as the stand-in's --gravar-config names it
    bool statusSiteCurto;   // "statussite:<loja>:<status>:5" of the older builds
};

const Alvo alvos[] = {
    {"desk", "desk", false},
    {"desk-db", "db", true},
    {"desk-r210324", "r210324", true},
};

const QString senhaLoja = QStringLiteral("pizza123");

bool executar(QSqlQuery &q, const QString &sql, QString *erro)
{
    if (q.exec(sql))
        return true;
    *erro = q.lastError().text() + QStringLiteral(" em: ") + sql;
    return false;
}

// A store of its own for this run, copied from the demo store 7 with its
// owner, status, shifts and menu (ids moved by a per-store offset); its id,
// or 0 with `erro`.
int copiarLoja(QSqlDatabase db, QString *erro)
{
    QSqlQuery q(db);
    const QString login = QStringLiteral("soak-%1-%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QDateTime::currentMSecsSinceEpoch());
    if (!executar(q, QStringLiteral("INSERT INTO usuarios (login, senha, nivel, nome_user) "
                                    "VALUES ('%1', MD5('%2'), 2, 'Soak')").arg(login, senhaLoja), erro))
        return 0;
    const int dono = q.lastInsertId().toInt();
    if (!executar(q, QStringLiteral("INSERT INTO pizzaria (owner_pizzaria, twitter, nome_da_pizzaria, "
                                    "endereco, bairro, cidade, fone1, cnpj) SELECT %1, twitter, "
                                    "CONCAT(nome_da_pizzaria, ' (soak)'), endereco, bairro, cidade, "
                                    "fone1, cnpj FROM pizzaria WHERE id_pizzaria=7").arg(dono), erro))
        return 0;
    const int loja = q.lastInsertId().toInt();
    if (loja <= 0) {
        *erro = QStringLiteral("a loja 7 da demonstração não está no banco");
        return 0;
    }
    const qint64 k = qint64(loja) * 100000;
    const QStringList copias = {
        QStringLiteral("UPDATE usuarios SET login='soak%1' WHERE id_user=%2").arg(loja).arg(dono),
        QStringLiteral("INSERT INTO status (id_pizzaria, status, espera, takeoff) "
                       "SELECT %1, 0, espera, takeoff FROM status WHERE id_pizzaria=7").arg(loja),
        QStringLiteral("INSERT INTO funcionamento (id_pizzaria, dia_semana, hora_inicio, hora_final) "
                       "SELECT %1, dia_semana, hora_inicio, hora_final FROM funcionamento "
                       "WHERE id_pizzaria=7").arg(loja),
        QStringLiteral("INSERT INTO menu (id_menu, id_pizzaria, item_menu, mascara, max_sel, min_sel, "
                       "opcional) SELECT id_menu+%2, %1, item_menu, mascara, max_sel, min_sel, opcional "
                       "FROM menu WHERE id_pizzaria=7").arg(loja).arg(k),
        QStringLiteral("INSERT INTO tipocardapio (id_tipocardapio, id_pizzaria, tipocardapio) "
                       "SELECT id_tipocardapio+%2, %1, tipocardapio FROM tipocardapio "
                       "WHERE id_pizzaria=7").arg(loja).arg(k),
        QStringLiteral("INSERT INTO tamanho (id_tamanho, id_pizzaria, nome) SELECT id_tamanho+%2, %1, "
                       "nome FROM tamanho WHERE id_pizzaria=7").arg(loja).arg(k),
        QStringLiteral("INSERT INTO item_cardapio (id_itemcardapio, id_pizzaria, nome_item, "
                       "descricao_item, id_tipocardapio, caixa) SELECT id_itemcardapio+%2, %1, "
                       "nome_item, descricao_item, id_tipocardapio+%2, caixa FROM item_cardapio "
                       "WHERE id_pizzaria=7").arg(loja).arg(k),
        QStringLiteral("INSERT INTO precoitem (id_precoitem, id_itemcardapio, id_tamanho, preco, "
                       "desconto, id) SELECT p.id_precoitem+%1, p.id_itemcardapio+%1, "
                       "p.id_tamanho+%1, p.preco, p.desconto, p.id FROM precoitem p INNER JOIN "
                       "item_cardapio i ON p.id_itemcardapio=i.id_itemcardapio "
                       "WHERE i.id_pizzaria=7").arg(k),
        QStringLiteral("INSERT INTO cardapio (id_cardapio, id_pizzaria, id_menu, id_precoitem, "
                       "id_tamanho, ativo, dia_semana, info_cardapio, mask_cardapio) SELECT "
                       "id_cardapio+%2, %1, id_menu+%2, id_precoitem+%2, id_tamanho+%2, ativo, "
                       "dia_semana, info_cardapio, mask_cardapio FROM cardapio "
                       "WHERE id_pizzaria=7").arg(loja).arg(k),
    };
    for (const QString &sql : copias) {
        if (!executar(q, sql, erro))
            return 0;
    }
    return loja;
}

// Copies made side by side lock the same rows of store 7 and the server
// kills one of them as a deadlock: runs started together take turns.
int copiarLojaSozinho(QSqlDatabase db, QString *erro)
{
    QSqlQuery vez(db);
    if (!executar(vez, QStringLiteral("SELECT GET_LOCK('bench_soak', 60)"), erro))
        return 0;
    const int loja = copiarLoja(db, erro);
    vez.exec(QStringLiteral("SELECT RELEASE_LOCK('bench_soak')"));
    return loja;
}

// The program's working folder as scripts/stack-start.sh makes the stack's:
// desk.ini and a config.conf of the program's layout for the store, written
// by the stand-in, and the images and sound of the stack's desk folder.
bool montarPasta(const QString &pasta, const Alvo &alvo, const Pilha &pilha, int loja, QString *erro)
{
    QDir(pasta).removeRecursively();
    QProcess servico;
    servico.setProcessChannelMode(QProcess::MergedChannels);
    servico.start(TestEnv::binaryDir() + QStringLiteral("/desk-servico"),
                  {QStringLiteral("--config"), pilha.ini, QStringLiteral("--gravar-config"), pasta,
                   QStringLiteral("--programa"), QLatin1String(alvo.programa), QStringLiteral("--usuario"),
                   QStringLiteral("soak%1").arg(loja), QStringLiteral("--senha"), senhaLoja,
                   QStringLiteral("--impressoras"), QStringLiteral("Recibo1:")});
    if (!servico.waitForFinished(30000) || servico.exitStatus() != QProcess::NormalExit
        || servico.exitCode() != 0) {
        *erro = QStringLiteral("desk-servico --gravar-config: ") + QString::fromUtf8(servico.readAll())
                + servico.errorString();
        return false;
    }
    const QString origem = TestEnv::pastaExecucao() + QStringLiteral("/stack/desk");
    for (const char *sub : {"images", "sound"}) {
        const QString de = origem + '/' + QLatin1String(sub), para = pasta + '/' + QLatin1String(sub);
        if (!QDir().mkpath(para)) {
            *erro = QStringLiteral("não foi possível criar ") + para;
            return false;
        }
        for (const QString &f : QDir(de).entryList(QDir::Files)) {
            if (!QFile::copy(de + '/' + f, para + '/' + f)) {
                *erro = QStringLiteral("não foi possível copiar %1/%2").arg(de, f);
                return false;
            }
        }
    }
    return true;
}

// Under a wrapper (a profiler) the program is a descendant of the process
// started: the first one by the program's name, else the process started.
qint64 pidDoPrograma(qint64 raiz, const QString &nome)
{
    QMultiHash<qint64, qint64> filhos;
    QHash<qint64, QString> nomes;
    for (const QString &d : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = d.toLongLong(&ok);
        if (!ok)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        const int abre = stat.indexOf('('), fecha = stat.lastIndexOf(')');
        if (abre < 0 || fecha < abre)
            continue;
        nomes.insert(pid, QString::fromLocal8Bit(stat.mid(abre + 1, fecha - abre - 1)));
        filhos.insert(stat.mid(fecha + 2).split(' ').value(1).toLongLong(), pid);
    }
    QVector<qint64> fila{raiz};
    for (int i = 0; i < fila.size(); ++i) {
        if (i > 0 && nome.startsWith(nomes.value(fila.at(i))))
            return fila.at(i);
        fila += filhos.values(fila.at(i)).toVector();
    }
    return raiz;
}

// Least-squares slope of RSS (KB) against time (minutes).
double inclinacao(const QVector<QPointF> &pontos)
{
    const int n = pontos.size();
    if (n < 2)
        return 0;
    double mx = 0, my = 0;
    for (const QPointF &p : pontos) {
        mx += p.x();
        my += p.y();
    }
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0;
    for (const QPointF &p : pontos) {
        sxy += (p.x() - mx) * (p.y() - my);
        sxx += (p.x() - mx) * (p.x() - mx);
    }
    return sxx > 0 ? sxy / sxx : 0;
}

// The busy evening around one store, second by second (see the top).
class Noite : public QObject
{
public:
    Noite(const Pilha &pilha, const Alvo &alvo, int loja, QSqlDatabase db)
        : m_pilha(pilha), m_alvo(alvo), m_loja(loja), m_db(db)
    {
        m_cliente.setHost(pilha.hostBroker);
        m_cliente.setPort(quint16(pilha.portaBroker));
        m_cliente.setVirtualHost(pilha.vhost);
        m_cliente.setUsername(pilha.usuarioBroker);
        m_cliente.setPassword(pilha.senhaBroker);
        m_cliente.setAutoReconnect(true, 1000);
        connect(&m_cliente, &Amqp::Client::connected, this, [this] {
            m_logs = m_cliente.createExchange(QStringLiteral("logs"));
            m_logs->declare(Amqp::Exchange::FanOut);
        });
        m_cliente.connectToHost();
    }

    // Runs what falls in second `s` of the evening.
    void segundo(int s)
    {
        const int minuto = s / 60, noMinuto = s % 60;
        if (noMinuto == 0) {
            // Another desk of the store, on another computer, three ticks of its second 0.
            for (int i = 0; i < 3; ++i)
                publicar(QStringLiteral("instancia:%1:outro-caixa:%2").arg(m_loja).arg(m_inicioOutro));
        }
        if (noMinuto == 5)
            novoPedido();
        if (noMinuto == 25 && m_novo > 0) {
            const bool cancela = m_pedidos % 5 == 0;
            mudarPedido(m_novo, cancela ? 2 : 1);
            publicar(QStringLiteral("%1:%2").arg(cancela ? "cancelado" : "aprovado").arg(m_loja));
            if (!cancela)
                m_aprovado = m_novo;
            m_novo = 0;
        }
        if (noMinuto == 45 && m_aprovadoAntes > 0) {
            mudarPedido(m_aprovadoAntes, 3);
            m_aprovadoAntes = 0;
        }
        if (noMinuto == 50) {
            m_aprovadoAntes = m_aprovado;
            m_aprovado = 0;
        }
        if (noMinuto % 10 == 7)
            publicar(textoOutraLoja(s / 10));
        if (minuto % 5 == 2 && noMinuto == 35) {
            m_aberta = !m_aberta;
            publicar(m_alvo.statusSiteCurto
                         ? QStringLiteral("statussite:%1:%2:5").arg(m_loja).arg(int(m_aberta))
                         : QStringLiteral("statussite:%1:%2:1:%3").arg(m_loja).arg(int(m_aberta)).arg(30 + minuto % 20));
        }
    }

    QString resumo() const
    {
        return QStringLiteral("%1 pedidos, %2 mudanças de status, %3 textos publicados (%4 recusados)")
            .arg(m_pedidos).arg(m_mudancas).arg(m_publicados).arg(m_recusados);
    }

private:
    void publicar(const QString &texto)
    {
        if (m_logs && m_logs->publish(texto))
            ++m_publicados;
        else
            ++m_recusados;
    }

    QString textoOutraLoja(int vez) const
    {
        const int outra = m_loja + 100000;
        switch (vez % 5) {
        case 0: return QStringLiteral("pedido_novo:%1").arg(outra);
        case 1: return QStringLiteral("status:%1:%2:1").arg(outra).arg(900000 + vez);
        case 2: return QStringLiteral("statussite:%1:1:0:35").arg(outra);
        case 3: return QStringLiteral("instancia:%1:outra-loja:1700000000000").arg(outra);
        default: return QStringLiteral("aprovado:%1").arg(outra);
        }
    }

    void novoPedido()
    {
        auto *p = new QProcess(this);
        connect(p, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, [this, p] {
            const QString texto = QString::fromUtf8(p->readAllStandardOutput());
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("pedido (\\d+) criado")).match(texto);
            if (m.hasMatch()) {
                m_novo = m.captured(1).toInt();
                ++m_pedidos;
            } else {
                saida() << "novo pedido falhou: " << texto << QString::fromUtf8(p->readAllStandardError()) << Qt::endl;
            }
            p->deleteLater();
        });
        p->start(TestEnv::binaryDir() + QStringLiteral("/desk-servico"),
                 {QStringLiteral("--config"), m_pilha.ini, QStringLiteral("--novo-pedido"), QString::number(m_loja)});
    }

    // Another desk of the store changed the order: the service has it, and
    // every desk of the store hears "status".
    void mudarPedido(int pedido, int status)
    {
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("UPDATE pedido SET status=:status WHERE id_pedido=:pedido"));
        q.bindValue(QStringLiteral(":status"), status);
        q.bindValue(QStringLiteral(":pedido"), pedido);
        if (!q.exec())
            saida() << "status do pedido " << pedido << ": " << q.lastError().text() << Qt::endl;
        ++m_mudancas;
        publicar(QStringLiteral("status:%1:%2:%3").arg(m_loja).arg(pedido).arg(status));
    }

    Pilha m_pilha;
    Alvo m_alvo;
    int m_loja;
    QSqlDatabase m_db;
    Amqp::Client m_cliente;
    Amqp::Exchange *m_logs = nullptr;
    const qint64 m_inicioOutro = QDateTime::currentMSecsSinceEpoch() - 3600000;
    int m_novo = 0;           // the order of this minute, until it is handled
    int m_aprovado = 0;       // approved this minute
    int m_aprovadoAntes = 0;  // approved the minute before: it goes out now
    bool m_aberta = true;
    int m_pedidos = 0;
    int m_mudancas = 0;
    int m_publicados = 0;
    int m_recusados = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    // The program inherits the offscreen platform and the silent sound sink,
    // unless the environment names others, and the run's print server
    // (CUPS_SERVER, set before main).
    prepararBancada();
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Memória residente de um programa ao longo de uma noite."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("programa"), QStringLiteral("desk, desk-db ou desk-r210324"));
    p.addOptions({
        {QStringLiteral("minutos"), QStringLiteral("Duração (60)."), QStringLiteral("n"), QStringLiteral("60")},
        {QStringLiteral("ocioso"), QStringLiteral("Sem a noite movimentada: só os timers do programa.")},
        {QStringLiteral("aquecimento"), QStringLiteral("Minutos antes da inclinação (5)."), QStringLiteral("n"),
         QStringLiteral("5")},
        {QStringLiteral("amostra"), QStringLiteral("Segundos entre amostras (30)."), QStringLiteral("s"),
         QStringLiteral("30")},
        {QStringLiteral("envolver"), QStringLiteral("Comando à frente do programa (um profiler)."),
         QStringLiteral("comando")},
        {QStringLiteral("binarios"), QStringLiteral("Pasta do programa (a de compilação), para comparar versões."),
         QStringLiteral("pasta"), TestEnv::binaryDir()},
    });
    p.process(app);

    const QString nome = p.positionalArguments().value(0);
    const Alvo *alvo = nullptr;
    for (const Alvo &a : alvos) {
        if (nome == QLatin1String(a.nome))
            alvo = &a;
    }
    if (!alvo) {
        saida() << "bench_soak: diga o programa: desk, desk-db ou desk-r210324" << Qt::endl;
        return 2;
    }
    const bool ocioso = p.isSet(QStringLiteral("ocioso"));
    const double minutos = qMax(1.0, p.value(QStringLiteral("minutos")).toDouble());
    const double aquecimento = qBound(0.0, p.value(QStringLiteral("aquecimento")).toDouble(), minutos);
    const int amostraS = qMax(1, p.value(QStringLiteral("amostra")).toInt());

    QString erro;
    Pilha pilha;
    if (!pilha.ler(&erro)) {
        saida() << "bench_soak: " << erro << Qt::endl;
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("soak"));
    db.setHostName(pilha.hostBanco);
    db.setPort(pilha.portaBanco);
    db.setDatabaseName(pilha.nomeBanco);
    db.setUserName(pilha.usuarioBanco);
    db.setPassword(pilha.senhaBanco);
    if (!db.open()) {
        saida() << "bench_soak: banco da pilha: " << db.lastError().text() << Qt::endl;
        return 1;
    }
    const int loja = copiarLojaSozinho(db, &erro);
    const QString pasta = QStringLiteral("%1/soak/%2-%3-%4")
                              .arg(TestEnv::pastaExecucao(), nome, ocioso ? "ocioso" : "movimento").arg(loja);
    if (!loja || !montarPasta(pasta, *alvo, pilha, loja, &erro)) {
        saida() << "bench_soak: " << erro << Qt::endl;
        return 1;
    }

    QProcess programa;
    programa.setWorkingDirectory(pasta);
    programa.setProcessChannelMode(QProcess::MergedChannels);
    programa.setStandardOutputFile(pasta + QStringLiteral("/programa.log"));
    QStringList comando = QProcess::splitCommand(p.value(QStringLiteral("envolver")));
    comando << p.value(QStringLiteral("binarios")) + '/' + nome;
    programa.start(comando.takeFirst(), comando);
    if (!programa.waitForStarted(10000)) {
        saida() << "bench_soak: " << nome << " não iniciou: " << programa.errorString() << Qt::endl;
        return 1;
    }

    qint64 pid = programa.processId();
    if (!p.value(QStringLiteral("envolver")).isEmpty()) {
        const bool achou = QTest::qWaitFor(
            [&] { return (pid = pidDoPrograma(programa.processId(), nome)) != programa.processId(); }, 10000);
        if (!achou)
            saida() << "bench_soak: " << nome << " não apareceu sob o comando; a amostra é a do comando" << Qt::endl;
    }

    saida() << "bench_soak: " << nome << (ocioso ? " ocioso" : " com a noite movimentada") << ", loja "
            << loja << ", " << minutos << " min, amostra a cada " << amostraS << " s, aquecimento "
            << aquecimento << " min" << Qt::endl
            << "  pasta " << pasta << Qt::endl
            << "  min     RSS (KB)" << Qt::endl;

    QScopedPointer<Noite> noite(ocioso ? nullptr : new Noite(pilha, *alvo, loja, db));
    QElapsedTimer relogio;
    relogio.start();
    QVector<QPointF> amostras;
    int proximo = 0;   // the next second of the run to play and maybe sample
    bool caiu = false;
    QEventLoop laco;
    QTimer passo;
    QObject::connect(&passo, &QTimer::timeout, &laco, [&] {
        for (const int decorrido = int(relogio.elapsed() / 1000); proximo <= decorrido; ++proximo) {
            if (noite)
                noite->segundo(proximo);
            if (proximo == 0 || proximo % amostraS != 0)
                continue;
            const qint64 kb = memoriaResidenteKb(pid);
            if (kb < 0) {
                caiu = true;
                laco.quit();
                return;
            }
            amostras.append(QPointF(proximo / 60.0, double(kb)));
            saida() << QString::asprintf("  %6.1f  %9lld", proximo / 60.0, kb) << Qt::endl;
        }
        if (relogio.elapsed() >= qint64(minutos * 60000))
            laco.quit();
    });
    passo.start(200);
    laco.exec();

    if (programa.state() != QProcess::NotRunning) {
        // A wrapper does not pass the signal on: the program itself is asked
        // to end, and the wrapper then ends with it.
        if (pid != programa.processId())
            ::kill(pid_t(pid), SIGTERM);
        else
            programa.terminate();
        if (!programa.waitForFinished(10000))
            programa.kill();
        programa.waitForFinished(5000);
    }
    if (caiu) {
        saida() << "bench_soak: " << nome << " terminou antes do fim (veja " << pasta
                << "/programa.log)" << Qt::endl;
        return 1;
    }

    QVector<QPointF> depois;
    for (const QPointF &a : qAsConst(amostras)) {
        if (a.x() >= aquecimento)
            depois.append(a);
    }
    const double kbMin = inclinacao(depois);
    if (noite)
        saida() << "  noite: " << noite->resumo() << Qt::endl;
    if (!depois.isEmpty()) {
        saida() << QString::asprintf("  RSS de %.0f a %.0f KB entre %.1f e %.1f min",
                                     depois.first().y(), depois.last().y(), depois.first().x(),
                                     depois.last().x())
                << Qt::endl;
    }
    saida() << QString::asprintf("bench_soak: %s %s: %.1f KB/min depois de %.0f min (%d amostras; meta: abaixo de 10)",
                                 qPrintable(nome), ocioso ? "ocioso" : "movimento", kbMin, aquecimento,
                                 int(depois.size()))
            << Qt::endl;
    return 0;
}
