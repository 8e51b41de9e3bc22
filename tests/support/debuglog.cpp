#include "debuglog.h"

namespace {
DebugLog *logAtual = nullptr;
}

DebugLog::DebugLog() : m_outer(logAtual)
{
    logAtual = this;
    m_previous = qInstallMessageHandler(&DebugLog::handler);
}

DebugLog::~DebugLog()
{
    qInstallMessageHandler(m_previous);
    logAtual = m_outer;
}

QStringList DebugLog::linesStartingWith(const QString &start) const
{
    QStringList r;
    for (const QString &l : m_lines)
        if (l.startsWith(start))
            r.append(l);
    return r;
}

void DebugLog::handler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    // Nested logs all see the line; the handler found before the outermost
    // one (QTest's) gets it once.
    QtMessageHandler anterior = nullptr;
    for (DebugLog *log = logAtual; log; log = log->m_outer) {
        if (type == QtDebugMsg)
            log->m_lines.append(msg);
        else if (type == QtWarningMsg)
            log->m_warnings.append(msg);
        anterior = log->m_previous;
    }
    if (anterior)
        anterior(type, context, msg);
}
