#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <thread>

// A port on 127.0.0.1 that takes connections and never says a word, as a
// database host that stopped answering. The system completes each client's
// connection, nothing reads or writes on it. After `limiteMs` the port
// closes, which resets the waiting clients, so that a client without time
// limits of its own fails the test instead of holding it for ever.
class ServidorMudo
{
public:
    explicit ServidorMudo(int limiteMs = 45000);
    ~ServidorMudo();
    ServidorMudo(const ServidorMudo &) = delete;
    ServidorMudo &operator=(const ServidorMudo &) = delete;

    bool escutando() const { return m_porta != 0; }
    quint16 porta() const { return m_porta; }

private:
    void fechar();

    int m_fd = -1;
    quint16 m_porta = 0;
    std::mutex m_mutex;
    std::condition_variable m_fim;
    bool m_terminar = false;
    std::thread m_vigia;
};
