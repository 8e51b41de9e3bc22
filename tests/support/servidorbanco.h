#pragma once

#include <QString>
#include <QtGlobal>

// A MariaDB server of a test's own, started by scripts/service-mariadb.sh in
// the folder <DESK_RUN_DIR>/<nome>, on a port the system hands out. A test
// can freeze it (SIGSTOP: the system still completes each connection, the
// server answers none, as a hung server does) and thaw it, which it must
// never do to the test server other tests share. Its user and password are
// the shared server's (TestEnv::dbUser, dbPassword). The destructor thaws it,
// stops it and removes its folder; a server that a killed run left behind,
// frozen or not, is stopped by the next start in the same folder.
class ServidorBanco
{
public:
    explicit ServidorBanco(const QString &nome);
    ~ServidorBanco();
    ServidorBanco(const ServidorBanco &) = delete;
    ServidorBanco &operator=(const ServidorBanco &) = delete;

    // False, with erro(), when the server did not start.
    bool iniciar();
    QString erro() const { return m_erro; }
    quint16 porta() const { return m_porta; }

    bool congelar();
    bool descongelar();
    // Stops the server, and starts it again on the same port and data.
    bool parar();
    bool retomar();

private:
    bool script(const QString &comando);
    // The server named in its pid file, while it runs with our data folder.
    qint64 pid() const;
    bool sinal(int numero);

    QString m_pasta;
    quint16 m_porta = 0;
    QString m_erro;
};
