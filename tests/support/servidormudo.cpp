#include "servidormudo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

ServidorMudo::ServidorMudo(int limiteMs)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0)
        return;
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endereco.sin_port = 0;
    socklen_t tamanho = sizeof endereco;
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) != 0
        || ::listen(m_fd, 128) != 0
        || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&endereco), &tamanho) != 0) {
        fechar();
        return;
    }
    m_porta = ntohs(endereco.sin_port);
    // The test's thread may be the one a client holds; the port closes from
    // here.
    m_vigia = std::thread([this, limiteMs] {
        std::unique_lock<std::mutex> trava(m_mutex);
        m_fim.wait_for(trava, std::chrono::milliseconds(limiteMs), [this] { return m_terminar; });
        fechar();
    });
}

ServidorMudo::~ServidorMudo()
{
    {
        const std::lock_guard<std::mutex> trava(m_mutex);
        m_terminar = true;
    }
    m_fim.notify_all();
    if (m_vigia.joinable())
        m_vigia.join();
    fechar();
}

void ServidorMudo::fechar()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
