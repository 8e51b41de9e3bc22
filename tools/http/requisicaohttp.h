#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// Reading HTTP/1.1 requests from the bytes a client sent, for the two servers
// of this tree: the local stand-in of the ordering service and the tests' fake
// REST service. Just what the desk sends: a request line, header lines and a
// body by Content-Length; a chunked body is refused, not read.
//
// The functions are pure: they look at the start of a buffer and say what is
// there, so a server keeps its own buffer and may read the head, decide, and
// only then read the body. Bytes past a request belong to the next one.

using CabecalhosHttp = QList<QPair<QByteArray, QByteArray>>;

// The value of the first header of that name (case-insensitive), empty when none.
QByteArray valorCabecalhoHttp(const CabecalhosHttp &cabecalhos, const QByteArray &nome);

struct RequisicaoHttp {
    QByteArray metodo;
    QByteArray alvo;       // the request-line target as it came
    QByteArray caminho;    // the target without its query, still percent-encoded
    QByteArray versao;     // "HTTP/1.1" or "HTTP/1.0"
    CabecalhosHttp cabecalhos;   // in arrival order, values without surrounding blanks
    QByteArray corpo;

    QByteArray cabecalho(const QByteArray &nome) const { return valorCabecalhoHttp(cabecalhos, nome); }
    // The client ends the connection after this request's answer: it said
    // "Connection: close", or it speaks HTTP/1.0.
    bool fecharDepois() const;
};

enum class ErroHttp {
    Nenhum,
    LinhaInvalida,             // the request line is not "METHOD target HTTP/1.x"
    CabecalhoInvalido,         // a header line without "name:", or with a CR inside
    TamanhoInvalido,           // a Content-Length that is not a number, or two that differ
    CabecaGrande,              // the head runs past its limit
    CorpoGrande,               // the Content-Length is past the body's limit
    CodificacaoNaoSuportada,   // a Transfer-Encoding (chunked or other)
};

struct LimitesHttp {
    int cabeca = 64 * 1024;        // request line and headers, the blank line apart
    int corpo = 4 * 1024 * 1024;
};

struct LeituraHttp {
    enum class Estado { Incompleta, Pronta, Erro };
    Estado estado = Estado::Incompleta;
    ErroHttp erro = ErroHttp::Nenhum;
    RequisicaoHttp requisicao;
    int tamanhoCabeca = 0;   // bytes of the head, the blank line included
    int tamanhoCorpo = 0;    // the Content-Length

    int tamanho() const { return tamanhoCabeca + tamanhoCorpo; }
};

// The head of the request at the start of `dados`. Pronta once its blank line
// is in: the request without its body, and tamanhoCorpo bytes of body follow.
// Incompleta while the head may still end within the limit. A fault of the
// head is reported as soon as the whole head is in; one that no more bytes can
// mend (a head past its limit) as soon as it is seen.
LeituraHttp lerCabecaHttp(const QByteArray &dados, const LimitesHttp &limites = {});

// The whole request at the start of `dados`: Pronta once its head and its
// body are in, and then it takes tamanho() bytes.
LeituraHttp lerRequisicaoHttp(const QByteArray &dados, const LimitesHttp &limites = {});

// The status that refuses a request for this fault: 400, 413, 431 or 501.
int statusDoErroHttp(ErroHttp erro);

// The reason phrase of a status line ("OK", "Not Found", ...).
QByteArray textoStatusHttp(int status);
