#include "filaimpressao.h"

#include "testenv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace Cups {

QString pasta()
{
    return TestEnv::pastaExecucao() + QStringLiteral("/cups");
}

void apontarServidor()
{
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        qputenv("CUPS_SERVER", (pasta() + QStringLiteral("/cups.sock")).toLocal8Bit());
}

QString executar(const QString &programa, const QStringList &args, int *codigo)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    p.waitForFinished(20000);
    if (codigo)
        *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

} // namespace Cups

FilaImpressao::FilaImpressao(const QString &prefixo)
    : m_nome(prefixo + QString::number(QCoreApplication::applicationPid())),
      m_arquivo(Cups::pasta() + QStringLiteral("/out/") + m_nome + QStringLiteral(".pdf"))
{
}

FilaImpressao::~FilaImpressao()
{
    if (m_criada)
        Cups::executar(QStringLiteral("lpadmin"), {QStringLiteral("-x"), m_nome});
    QFile::remove(m_arquivo);
}

bool FilaImpressao::criar(QString *erro)
{
    int codigo = 0;
    const QString estado = Cups::executar(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &codigo);
    if (!estado.contains(QLatin1String("scheduler is running"))) {
        *erro = QStringLiteral("servidor CUPS de teste ausente: ") + estado;
        return false;
    }
    QFile::remove(m_arquivo);
    const QString saida = Cups::executar(
        QStringLiteral("lpadmin"),
        {QStringLiteral("-p"), m_nome, QStringLiteral("-E"), QStringLiteral("-v"),
         QStringLiteral("file://") + m_arquivo, QStringLiteral("-P"),
         Cups::pasta() + QStringLiteral("/conf/recibo-pdf.ppd")},
        &codigo);
    m_criada = true;
    if (codigo != 0) {
        *erro = QStringLiteral("lpadmin: ") + saida;
        return false;
    }
    return true;
}

int FilaImpressao::concluidos() const
{
    return Cups::executar(QStringLiteral("lpstat"),
                          {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), m_nome})
        .count(QRegularExpression(QStringLiteral("^") + m_nome + QStringLiteral("-\\d+"),
                                  QRegularExpression::MultilineOption));
}

bool FilaImpressao::esperarUmTrabalho(int antes, QString *erro) const
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        if (concluidos() > antes
            && Cups::executar(QStringLiteral("lpstat"), {QStringLiteral("-o"), m_nome}).trimmed().isEmpty())
            break;
        QTest::qWait(100);
    }
    const int agora = concluidos();
    if (agora == antes + 1)
        return true;
    *erro = QStringLiteral("trabalhos concluídos: %1 (antes %2)").arg(agora).arg(antes);
    return false;
}
