#include "http/requisicaohttp.h"

namespace {

// The characters of a method or a header name.
bool simbolo(const QByteArray &texto)
{
    if (texto.isEmpty())
        return false;
    for (const char c : texto) {
        const bool letraOuDigito = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letraOuDigito && !QByteArray("!#$%&'*+-.^_`|~").contains(c))
            return false;
    }
    return true;
}

bool semControle(const QByteArray &texto)
{
    for (const char c : texto) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return false;
    }
    return true;
}

LeituraHttp falha(ErroHttp erro)
{
    LeituraHttp l;
    l.estado = LeituraHttp::Estado::Erro;
    l.erro = erro;
    return l;
}

bool linhaDePedido(const QByteArray &linha, RequisicaoHttp *req)
{
    const QList<QByteArray> partes = linha.split(' ');
    if (partes.size() != 3)
        return false;
    req->metodo = partes.at(0);
    req->alvo = partes.at(1);
    req->versao = partes.at(2);
    const int q = req->alvo.indexOf('?');
    req->caminho = q < 0 ? req->alvo : req->alvo.left(q);
    return simbolo(req->metodo) && !req->alvo.isEmpty() && semControle(req->alvo)
           && (req->versao == "HTTP/1.1" || req->versao == "HTTP/1.0");
}

// The body's size from the Content-Length headers: -1 when one is not a
// number or two differ, limite + 1 for any number past the limit.
qint64 tamanhoDoCorpo(const CabecalhosHttp &cabecalhos, int limite)
{
    qint64 tamanho = 0;
    bool visto = false;
    for (const auto &c : cabecalhos) {
        if (c.first.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        if (c.second.isEmpty())
            return -1;
        qint64 n = 0;
        for (const char d : c.second) {
            if (d < '0' || d > '9')
                return -1;
            n = qMin<qint64>(n * 10 + (d - '0'), qint64(limite) + 1);
        }
        if (visto && n != tamanho)
            return -1;
        tamanho = n;
        visto = true;
    }
    return tamanho;
}

} // namespace

QByteArray valorCabecalhoHttp(const CabecalhosHttp &cabecalhos, const QByteArray &nome)
{
    for (const auto &c : cabecalhos) {
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return c.second;
    }
    return QByteArray();
}

bool RequisicaoHttp::fecharDepois() const
{
    if (versao == "HTTP/1.0")
        return true;
    for (const QByteArray &opcao : cabecalho("Connection").split(',')) {
        if (opcao.trimmed().compare("close", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

LeituraHttp lerCabecaHttp(const QByteArray &dados, const LimitesHttp &limites)
{
    // Only the first bytes can hold the head's end; a long body or the
    // requests behind it are not searched.
    const int janela = qMin(dados.size(), limites.cabeca + 4);
    const int fim = QByteArray::fromRawData(dados.constData(), janela).indexOf("\r\n\r\n");
    if (fim < 0) {
        // The end could still start within the limit at the last 3 bytes.
        return dados.size() - 3 > limites.cabeca ? falha(ErroHttp::CabecaGrande) : LeituraHttp();
    }
    if (fim > limites.cabeca)
        return falha(ErroHttp::CabecaGrande);

    LeituraHttp l;
    RequisicaoHttp &req = l.requisicao;
    QList<QByteArray> linhas = dados.left(fim).split('\n');
    for (QByteArray &linha : linhas) {
        if (linha.endsWith('\r'))
            linha.chop(1);
    }
    if (!linhaDePedido(linhas.at(0), &req))
        return falha(ErroHttp::LinhaInvalida);
    for (int i = 1; i < linhas.size(); ++i) {
        const QByteArray &linha = linhas.at(i);
        const int dp = linha.indexOf(':');
        // No blank before the colon, and no CR but at the end: both let a
        // header be read one way here and another way by whatever stands in
        // front. Other bytes of a value are the client's, a zero included
        // (a credential with one is simply wrong).
        if (dp <= 0 || !simbolo(linha.left(dp)) || linha.contains('\r'))
            return falha(ErroHttp::CabecalhoInvalido);
        req.cabecalhos.append({linha.left(dp), linha.mid(dp + 1).trimmed()});
    }
    for (const auto &c : req.cabecalhos) {
        if (c.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            return falha(ErroHttp::CodificacaoNaoSuportada);
    }
    const qint64 corpo = tamanhoDoCorpo(req.cabecalhos, limites.corpo);
    if (corpo < 0)
        return falha(ErroHttp::TamanhoInvalido);
    if (corpo > limites.corpo)
        return falha(ErroHttp::CorpoGrande);

    l.estado = LeituraHttp::Estado::Pronta;
    l.tamanhoCabeca = fim + 4;
    l.tamanhoCorpo = int(corpo);
    return l;
}

LeituraHttp lerRequisicaoHttp(const QByteArray &dados, const LimitesHttp &limites)
{
    LeituraHttp l = lerCabecaHttp(dados, limites);
    if (l.estado != LeituraHttp::Estado::Pronta)
        return l;
    if (dados.size() < l.tamanho())
        return LeituraHttp();
    l.requisicao.corpo = dados.mid(l.tamanhoCabeca, l.tamanhoCorpo);
    return l;
}

int statusDoErroHttp(ErroHttp erro)
{
    switch (erro) {
    case ErroHttp::CabecaGrande: return 431;
    case ErroHttp::CorpoGrande: return 413;
    case ErroHttp::CodificacaoNaoSuportada: return 501;
    default: return 400;
    }
}

QByteArray textoStatusHttp(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}
