#pragma once

#include <QString>
#include <QStringList>

// The stand-in's own settings (an ini file, written by scripts/stack-start.sh
// for the local stack and by the tests for theirs). Nothing secret is built
// in: a missing credential makes the program refuse to start.
//
//   [http]    endereco=127.0.0.1  porta=8080  base=/prj
//             prazo=30   (s a connection has for each whole request)
//   [acesso]  usuario=...  senha=...  chaveApi=...     (what requests must carry)
//   [banco]   host=127.0.0.1  porta=3307  nome=desk_demo  usuario=...  senha=...
//   [broker]  host=127.0.0.1  porta=5673  vhost=desk  usuario=...  senha=...
//   [web]     atrasoAviso=8000   (ms from a status change to its notice)
struct ConfigServico {
    QString enderecoHttp = QStringLiteral("127.0.0.1");
    int portaHttp = 8080;
    QString base = QStringLiteral("/prj");
    int prazoHttp = 30;

    QString usuario;
    QString senha;
    QString chaveApi;

    QString hostBanco = QStringLiteral("127.0.0.1");
    int portaBanco = 3307;
    QString nomeBanco = QStringLiteral("desk_demo");
    QString usuarioBanco;
    QString senhaBanco;

    QString hostBroker = QStringLiteral("127.0.0.1");
    int portaBroker = 5673;
    QString vhostBroker = QStringLiteral("desk");
    QString usuarioBroker;
    QString senhaBroker;

    int atrasoAviso = 8000;

    // Reads the file; false with the reasons in `erros` when it is missing or
    // lacks a credential.
    bool ler(const QString &arquivo, QStringList *erros);
};
