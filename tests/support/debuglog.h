#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the debug lines, and apart from them the warnings, written while
// it lives (they still reach the previous handler, so QTest::ignoreMessage
// keeps working).
class DebugLog
{
public:
    DebugLog();
    ~DebugLog();
    DebugLog(const DebugLog &) = delete;
    DebugLog &operator=(const DebugLog &) = delete;

    QStringList lines() const { return m_lines; }
    QStringList linesStartingWith(const QString &start) const;
    QStringList warnings() const { return m_warnings; }
    void clear()
    {
        m_lines.clear();
        m_warnings.clear();
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &msg);
    QStringList m_lines;
    QStringList m_warnings;
    QtMessageHandler m_previous = nullptr;
    DebugLog *m_outer = nullptr;
};
