#pragma once

#include <QObject>
#include <QTcpServer>

// The port of a server that is down, as its clients meet it, with each of
// their attempts counted: every connection is taken and closed at once,
// before a byte is said. Serves from the event loop of the test, which
// ProcessoDesk keeps turning while a program in another process answers.
class PortaContada : public QObject
{
    Q_OBJECT

public:
    // Listens on 127.0.0.1:`porta` (a server's own, stopped meanwhile).
    explicit PortaContada(quint16 porta, QObject *parent = nullptr);

    bool escutando() const { return m_servidor.isListening(); }
    QString erro() const { return m_servidor.errorString(); }
    int tentativas() const { return m_tentativas; }
    void fechar() { m_servidor.close(); }

private:
    QTcpServer m_servidor;
    int m_tentativas = 0;
};
