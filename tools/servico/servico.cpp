#include "servico/servico.h"

#include "common/apirest.h"
#include "common/relogio.h"
#include "servico/avisos.h"
#include "servico/registro.h"

#include <QCryptographicHash>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using CamposJson::Tipo;

namespace {

const QString kConexao = QStringLiteral("servico");

RespostaHttp json(const QJsonDocument &d, int status = 200)
{
    RespostaHttp r;
    r.status = status;
    r.corpo = d.toJson(QJsonDocument::Compact);
    return r;
}

RespostaHttp json(const QJsonObject &o, int status = 200)
{
    return json(QJsonDocument(o), status);
}

RespostaHttp json(const QJsonArray &a)
{
    return json(QJsonDocument(a));
}

RespostaHttp resultado(bool ok, const QString &mensagem, int status = 200)
{
    return json(QJsonObject{{QStringLiteral("status"), ok}, {QStringLiteral("message"), mensagem}},
                status);
}

RespostaHttp invalido(const QString &mensagem)
{
    return resultado(false, mensagem, 400);
}

RespostaHttp lojaInvalida()
{
    return invalido(QStringLiteral("loja inválida"));
}

RespostaHttp naoEncontrado(const QString &mensagem)
{
    return resultado(false, mensagem, 404);
}

RespostaHttp falhaBanco(const QSqlError &erro)
{
    erros() << "banco: " << erro.text() << Qt::endl;
    // The server's strict mode refuses a text longer than its column (1406)
    // and a number out of its column's range (1264): the request's fault.
    const QString codigo = erro.nativeErrorCode();
    if (codigo == QLatin1String("1406"))
        return invalido(QStringLiteral("texto longo demais para o campo"));
    if (codigo == QLatin1String("1264"))
        return invalido(QStringLiteral("número fora do intervalo do campo"));
    return resultado(false, QStringLiteral("erro no banco de dados"), 500);
}

RespostaHttp falhaBanco(const QSqlQuery &q)
{
    return falhaBanco(q.lastError());
}

QSqlDatabase conexao()
{
    return QSqlDatabase::database(kConexao, false);
}

// Runs the statement: the answer that replaces the endpoint's own when the
// database fails or, given `semLinha`, when there is no row (404 with that
// message); otherwise the query stands on its first row.
std::optional<RespostaHttp> falhou(QSqlQuery &q, const QString &semLinha = QString())
{
    if (!q.exec())
        return falhaBanco(q);
    if (!semLinha.isNull() && !q.next())
        return naoEncontrado(semLinha);
    return std::nullopt;
}

// The answers of the three kinds of endpoint: every row, one row, a change.
RespostaHttp linhas(QSqlQuery q, const CamposJson::Campos &campos)
{
    if (auto r = falhou(q))
        return *r;
    QJsonArray lista;
    while (q.next())
        lista.append(CamposJson::objeto(q, campos));
    return json(lista);
}

RespostaHttp linha(QSqlQuery q, const CamposJson::Campos &campos, const QString &semLinha)
{
    if (auto r = falhou(q, semLinha))
        return *r;
    return json(CamposJson::objeto(q, campos));
}

RespostaHttp feito(QSqlQuery q, const QString &mensagem)
{
    if (auto r = falhou(q))
        return *r;
    return resultado(true, mensagem);
}

// A path number: plain decimal, as the desk writes it.
bool inteiro(const QString &texto, qint64 *valor)
{
    bool ok = false;
    *valor = texto.toLongLong(&ok);
    return ok;
}

bool inteiro(const QString &texto, int *valor)
{
    bool ok = false;
    *valor = texto.toInt(&ok);
    return ok;
}

// The path's leading numbers, in order; more segments may follow them.
template<class... T>
bool numeros(const QStringList &args, T *...valores)
{
    int i = 0;
    return args.size() >= int(sizeof...(valores)) && (inteiro(args.at(i++), valores) && ...);
}

// Exactly these numbers, nothing after them.
template<class... T>
bool soNumeros(const QStringList &args, T *...valores)
{
    return args.size() == int(sizeof...(valores)) && numeros(args, valores...);
}

// Equal bytes, in a time that depends neither on where they differ nor on
// their lengths (both sides are hashed first). Every byte counts, a zero
// byte included.
bool mesmosBytes(const QByteArray &a, const QByteArray &b)
{
    const QByteArray ha = QCryptographicHash::hash(a, QCryptographicHash::Sha256);
    const QByteArray hb = QCryptographicHash::hash(b, QCryptographicHash::Sha256);
    uint diferenca = 0;
    for (int i = 0; i < ha.size(); ++i)
        diferenca |= uint(uchar(ha.at(i)) ^ uchar(hb.at(i)));
    return diferenca == 0;
}

// The ranges of the numbers the stand-in takes, bounds included: what the
// desk itself keeps to where it checks (the keypad's prices and minutes),
// otherwise what the column means. A number outside its range, or one that
// is no number at all ("inf" and "nan" read as numbers from a text), is the
// request's fault: refused with 400 before anything is written.
struct Intervalo {
    qint64 minimo;
    qint64 maximo;
};
constexpr qint64 kMaiorInt = std::numeric_limits<int>::max();
constexpr Intervalo kId{1, kMaiorInt};
constexpr Intervalo kMinutos{0, 999};
constexpr Intervalo kStatusPedido{0, 4};
constexpr Intervalo kAtivo{0, 1};
// Bit 0 to bit 6, one a week day.
constexpr Intervalo kDiasDaSemana{0, 127};
// The desk keeps the bits the service uses beside its own four item flags.
constexpr Intervalo kBandeiras{0, kMaiorInt};
// Seconds since the epoch, up to 31/12/9999 23:59:59 UTC.
constexpr Intervalo kInstante{0, 253402300799};
// Prices are above 0 and below this, in the cents the columns keep.
constexpr double kPrecoMaximo = 100000;

bool dentro(qint64 n, const Intervalo &i)
{
    return n >= i.minimo && n <= i.maximo;
}

// A whole number within the range; a NaN fails every comparison.
bool dentro(double d, const Intervalo &i)
{
    return d >= double(i.minimo) && d <= double(i.maximo) && d == std::floor(d);
}

// Ids read from the path.
bool positivos(std::initializer_list<qint64> ids)
{
    return std::all_of(ids.begin(), ids.end(), [](qint64 id) { return dentro(id, kId); });
}

// Body values, with the JSON types the desk sends. A whole number is taken
// only within its range, which lies within its type: 5e9 is no int, and
// casting 1e300 to an integer is undefined.
template<class T>
bool campoInteiro(const QJsonObject &o, const char *chave, T *valor, const Intervalo &intervalo)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    if (!v.isDouble() || !dentro(v.toDouble(), intervalo))
        return false;
    *valor = T(v.toDouble());
    return true;
}

bool campoInt(const QJsonObject &o, const char *chave, int *valor, const Intervalo &intervalo)
{
    return campoInteiro(o, chave, valor, intervalo);
}

bool campoInt64(const QJsonObject &o, const char *chave, qint64 *valor, const Intervalo &intervalo)
{
    return campoInteiro(o, chave, valor, intervalo);
}

// A key the build 210324 does not send ("info_cardapio"): left out, it is
// std::nullopt; given, it must pass as in the newest build's requests.
bool campoIntOpcional(const QJsonObject &o, const char *chave, std::optional<int> *valor,
                      const Intervalo &intervalo)
{
    valor->reset();
    if (!o.contains(QLatin1String(chave)))
        return true;
    int v = 0;
    if (!campoInt(o, chave, &v, intervalo))
        return false;
    *valor = v;
    return true;
}

bool campoTexto(const QJsonObject &o, const char *chave, QString *valor)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    if (!v.isString())
        return false;
    // An empty text must not bind as NULL (the columns are NOT NULL).
    *valor = v.toString().isNull() ? QString("") : v.toString();
    return true;
}

// A whole number written as text ("1", "7").
bool campoTextoInt(const QJsonObject &o, const char *chave, int *valor, const Intervalo &intervalo)
{
    QString t;
    bool ok = false;
    const qint64 n = campoTexto(o, chave, &t) ? t.toLongLong(&ok) : 0;
    if (!ok || !dentro(n, intervalo))
        return false;
    *valor = int(n);
    return true;
}

enum class Forma { Numero, Texto };

// A price as a JSON number or as the text the desk writes ("12.50"), checked
// as it will be stored: rounded to cents, 0.004 is 0.00 and 99999.999 is
// 100000.00, both refused.
bool campoPreco(const QJsonObject &o, const char *chave, Forma forma, double *valor)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    bool ok = false;
    double preco = 0;
    if (forma == Forma::Numero) {
        ok = v.isDouble();
        preco = v.toDouble();
    } else if (v.isString()) {
        preco = v.toString().toDouble(&ok);
    }
    if (!ok || !std::isfinite(preco))
        return false;
    const double centavos = std::round(preco * 100);
    if (!(centavos > 0 && centavos < kPrecoMaximo * 100))
        return false;
    *valor = centavos / 100;
    return true;
}

// An order's line in the order lists.
const QString kSelectLinhaPedido = QStringLiteral(
    "select id_pedido, data, limite, valor, desconto, status from pedido ");
const CamposJson::Campos kLinhaPedido{
    {"id_pedido", Tipo::Int}, {"hora", Tipo::DiaHora},     {"limite", Tipo::Hora},
    {"val", Tipo::Dinheiro},  {"discount", Tipo::Dinheiro}, {"sts", Tipo::StatusLista},
};

} // namespace

Servico::Servico(const ConfigServico &cfg, Avisos *avisos, QObject *parent)
    : QObject(parent), m_cfg(cfg), m_avisos(avisos)
{
    rotas();
}

void Servico::rota(const char *metodo, const char *caminho, Tratador t)
{
    m_rotas.insert(QLatin1String(metodo) + QLatin1Char(' ') + QLatin1String(caminho), std::move(t));
}

void Servico::rota(const char *metodo, const char *caminho, Metodo m)
{
    rota(metodo, caminho, [this, m](const Chamada &c) { return (this->*m)(c); });
}

void Servico::rotaDaLoja(const char *caminho, const QString &sql, const CamposJson::Campos &campos,
                         const QString &semLinha)
{
    rota("GET", caminho, [this, sql, campos, semLinha](const Chamada &c) {
        int loja = 0;
        if (!soNumeros(c.args, &loja) || !positivos({loja}))
            return lojaInvalida();
        QSqlQuery q = consulta(sql, {{":loja", loja}});
        return semLinha.isNull() ? linhas(q, campos) : linha(q, campos, semLinha);
    });
}

void Servico::rotas()
{
    using C = const Chamada &;
    const QString lojaNaoEncontrada = QStringLiteral("loja não encontrada");

    rota("GET", "merchants/getid", &Servico::getId);
    // The desk reads these three as texts holding integers.
    rotaDaLoja("merchants/getstatus",
               QStringLiteral("select espera, status, ts_open, ts_close from status where id_pizzaria=:loja"),
               {{"espera", Tipo::Texto}, {"status", Tipo::Texto}, {"ts_open", Tipo::Texto},
                {"ts_close", Tipo::Texto}},
               lojaNaoEncontrada);
    rotaDaLoja("merchants/getstatus2",
               QStringLiteral("select espera, status, takeoff from status where id_pizzaria=:loja"),
               {{"espera", Tipo::Texto}, {"status", Tipo::Texto}, {"takeoff", Tipo::Texto}}, lojaNaoEncontrada);
    rota("GET", "merchants/getdiario", &Servico::getDiario);
    rotaDaLoja("merchants/lertokentelegram", QStringLiteral("select twitter from pizzaria where id_pizzaria=:loja"),
               {{"twitter", Tipo::Texto}}, lojaNaoEncontrada);
    rota("PUT", "merchants/status", &Servico::putStatusLoja);
    rota("PUT", "merchants/wait", [this](C c) { return putTempo(c, QStringLiteral("espera")); });
    rota("PUT", "merchants/takeoff", [this](C c) { return putTempo(c, QStringLiteral("takeoff")); });

    rota("GET", "orders/orderlist", &Servico::orderList);
    for (const char *caminho : {"orders/openorders", "orders/openordersV2"}) {
        rotaDaLoja(caminho,
                   kSelectLinhaPedido
                       + QStringLiteral("where id_pizzaria=:loja and status=0 order by id_pedido desc"),
                   kLinhaPedido);
    }
    rota("GET", "orders/userorder", &Servico::userOrder);
    rota("GET", "orders/readorder", &Servico::readOrder);
    rota("GET", "orders/checkopen", &Servico::checkOpen);
    rota("PUT", "orders/orderstatus", [this](C c) { return putStatusPedido(c, true); });
    rota("PUT", "orders/aproveorder", [this](C c) { return putStatusPedido(c, false); });

    rotaDaLoja("itens/menu",
               QStringLiteral("select item_menu, id_menu, mascara, max_sel, min_sel, opcional "
                              "from menu where id_pizzaria=:loja order by id_menu"),
               {{"item_menu", Tipo::Texto}, {"id_menu", Tipo::Int}, {"mascara", Tipo::Int},
                {"max_sel", Tipo::Int}, {"min_sel", Tipo::Int}, {"opcional", Tipo::Int}});
    rotaDaLoja("itens/lertipo",
               QStringLiteral("select tipocardapio, id_tipocardapio from tipocardapio "
                              "where id_pizzaria=:loja order by id_tipocardapio"),
               {{"tipocardapio", Tipo::Texto}, {"id_tipocardapio", Tipo::Int}});
    rotaDaLoja("itens/lertamanho",
               QStringLiteral("select nome, id_tamanho from tamanho where id_pizzaria=:loja order by id_tamanho"),
               {{"nome", Tipo::Texto}, {"id_tamanho", Tipo::Int}});
    rotaDaLoja("itens/feriado",
               QStringLiteral("select id_feriado, id_pizzaria, data, descricao from feriado where id_pizzaria=:loja "
                              "order by substring(data, 4, 2), substring(data, 1, 2), id_feriado"),
               {{"id_feriado", Tipo::Int}, {"id_pizzaria", Tipo::Int}, {"data", Tipo::Texto},
                {"descricao", Tipo::Texto}});
    rota("GET", "itens/leritensmenubyhh", &Servico::lerItensHH);
    rota("GET", "itens/checksku", &Servico::checkSku);
    rota("GET", "itens/complemento", [](C c) {
        // The demo menu has no complements (extra toppings); the store's list is empty.
        qint64 loja = 0;
        return soNumeros(c.args, &loja) && positivos({loja}) ? json(QJsonArray()) : lojaInvalida();
    });
    rota("GET", "itens/leritensmenu", [this](C c) { return lerItens(c, false, false); });
    rota("GET", "itens/leritensmenubystatus", [this](C c) { return lerItens(c, true, false); });
    rota("GET", "itens/leritensmenubystatus2", [this](C c) { return lerItens(c, true, true); });
    rota("PUT", "itens/pricebyid", &Servico::putPrecoId);
    rota("PUT", "itens/statusbyid", &Servico::putAtivoId);
    rota("PUT", "itens/edititem", &Servico::putEditarItem);
    rota("POST", "itens/insitem", &Servico::postInserirItem);
    // The build 210324 names the price record "id", on a path of its own.
    rota("PUT", "itens/happyhourbyidpreco", [this](C c) { return putHappyHour(c, "id_preco"); });
    rota("PUT", "itens/happyhourbyid", [this](C c) { return putHappyHour(c, "id"); });
    rota("PUT", "itens/pricebypdv", &Servico::putPrecoPdv);
    rota("PUT", "itens/statusbypdv", &Servico::putAtivoPdv);
    rota("POST", "itens/feriado", &Servico::postFeriado);
    rota("PUT", "itens/feriado", &Servico::putApagarFeriado);
}

RespostaHttp Servico::tratar(const RequisicaoHttp &req)
{
    const QString caminho = QString::fromUtf8(req.caminho);
    RespostaHttp r;
    const QString prefixo = m_cfg.base + QStringLiteral("/api/");

    if (caminho == QLatin1String("/")) {
        r.tipo = "text/html; charset=utf-8";
        r.corpo = "<html><body>desk-servico</body></html>\n";
    } else if (!caminho.startsWith(prefixo)) {
        r = naoEncontrado(QStringLiteral("caminho desconhecido"));
    } else if (!acessoRecusado(req, &r)) {
        QStringList segmentos = caminho.mid(prefixo.size()).split(QLatin1Char('/'));
        for (QString &s : segmentos)
            s = QUrl::fromPercentEncoding(s.toUtf8());
        Chamada c;
        QString chave = QString::fromLatin1(req.metodo) + QLatin1Char(' ');
        if (segmentos.size() >= 2) {
            chave += segmentos.at(0) + QLatin1Char('/') + segmentos.at(1);
            c.args = segmentos.mid(2);
        }
        const auto t = m_rotas.constFind(chave);
        if (t == m_rotas.constEnd()) {
            r = naoEncontrado(QStringLiteral("caminho desconhecido"));
        } else {
            QJsonParseError erro{};
            const QJsonDocument d = QJsonDocument::fromJson(req.corpo, &erro);
            if (!req.corpo.isEmpty() && !d.isObject())
                r = invalido(QStringLiteral("corpo JSON inválido"));
            else {
                c.corpo = d.object();
                garantirConexao();
                r = (*t)(c);
            }
        }
    }
    // The log-in path carries the hash that is the store's password.
    saida() << req.metodo << ' ' << textoParaRegistro(caminho) << ' ' << r.status << Qt::endl;
    return r;
}

bool Servico::podeLerCorpo(const RequisicaoHttp &cabecalho) const
{
    RespostaHttp r;
    return QString::fromUtf8(cabecalho.caminho).startsWith(m_cfg.base + QStringLiteral("/api/"))
           && !acessoRecusado(cabecalho, &r);
}

bool Servico::acessoRecusado(const RequisicaoHttp &req, RespostaHttp *r) const
{
    const QByteArray auth = req.cabecalho("Authorization");
    r->status = 401;
    if (auth.isEmpty()) {
        r->cabecalhos.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"desk-servico\"")));
        r->corpo = R"({"status":false,"message":"autenticação necessária"})";
        return true;
    }
    const QByteArray credenciais = auth.startsWith("Basic ")
                                       ? QByteArray::fromBase64(auth.mid(6).trimmed())
                                       : QByteArray();
    // Both are compared whatever the first gave, and any wrong part gets the
    // same answer: neither the time taken nor the text tells which was wrong.
    const bool certo = mesmosBytes(credenciais, m_cfg.usuario.toUtf8() + ':' + m_cfg.senha.toUtf8())
                       & mesmosBytes(req.cabecalho("X-API-KEY"), m_cfg.chaveApi.toUtf8());
    if (!certo) {
        r->corpo = R"({"status":false,"message":"credenciais da API incorretas"})";
        return true;
    }
    return false;
}

void Servico::garantirConexao()
{
    QSqlDatabase db = conexao();
    if (db.isOpen()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select 1")))
            return;
    }
    QString erro;
    if (!BancoServico::abrir(m_cfg, kConexao, &erro))
        erros() << erro << Qt::endl;
}

QSqlQuery Servico::consulta(const QString &sql, BancoServico::Valores valores)
{
    QSqlQuery q(conexao());
    q.prepare(sql);
    BancoServico::vincular(q, valores);
    return q;
}

// ------------------------------------------------------------------ merchants

RespostaHttp Servico::getId(const Chamada &c)
{
    // A user name with a slash arrives as more than one segment.
    if (c.args.size() < 2)
        return invalido(QStringLiteral("usuário e senha esperados"));
    const QString login = c.args.mid(0, c.args.size() - 1).join(QLatin1Char('/'));
    return linha(consulta(QStringLiteral(
                              "select z.id_pizzaria, z.nome_da_pizzaria, z.endereco, z.bairro, z.cidade, "
                              "z.fone1, z.cnpj from usuarios u inner join pizzaria z on u.id_user=z.owner_pizzaria "
                              "where u.login=:login and u.senha=:senha and u.nivel=2"),
                          {{":login", login}, {":senha", c.args.last().toLower()}}),
                 {{"id_pizzaria", Tipo::Int}, {"nome_da_pizzaria", Tipo::Texto}, {"endereco", Tipo::Texto},
                  {"bairro", Tipo::Texto}, {"cidade", Tipo::Texto}, {"fone1", Tipo::Texto}, {"cnpj", Tipo::Texto}},
                 QStringLiteral("usuário ou senha incorretos"));
}

RespostaHttp Servico::getDiario(const Chamada &c)
{
    int loja = 0, dia = 0;
    if (!soNumeros(c.args, &loja, &dia) || !positivos({loja}) || dia < 1 || dia > 7)
        return invalido(QStringLiteral("loja ou dia da semana (1 a 7) inválido"));
    // The desk counts 1 Monday .. 7 Sunday; the table 0 Sunday .. 6 Saturday.
    return linhas(consulta(QStringLiteral("select hora_inicio, hora_final, dia_semana from funcionamento "
                                          "where id_pizzaria=:loja and dia_semana=:dia order by hora_inicio asc"),
                           {{":loja", loja}, {":dia", dia % 7}}),
                  {{"hora_inicio", Tipo::Texto}, {"hora_final", Tipo::Texto}, {"dia_semana", Tipo::Int}});
}

RespostaHttp Servico::putStatusLoja(const Chamada &c)
{
    QString texto;
    int loja = 0;
    if (!campoTexto(c.corpo, "status", &texto) || !campoInt(c.corpo, "id_pizzaria", &loja, kId)
        || (texto != QLatin1String("OPEN") && texto != QLatin1String("CLOSED")))
        return invalido(QStringLiteral("esperado status OPEN ou CLOSED e id_pizzaria"));
    const bool abrir = texto == QLatin1String("OPEN");
    QSqlQuery existe = consulta(QStringLiteral("select 1 from status where id_pizzaria=:loja"), {{":loja", loja}});
    if (auto r = falhou(existe, QStringLiteral("loja não encontrada")))
        return *r;
    return feito(consulta(abrir ? QStringLiteral("update status set status=1, ts_open=:hora where id_pizzaria=:loja")
                                : QStringLiteral("update status set status=0, ts_close=:hora where id_pizzaria=:loja"),
                          {{":hora", agoraSecsSinceEpoch()}, {":loja", loja}}),
                 abrir ? QStringLiteral("loja aberta") : QStringLiteral("loja fechada"));
}

RespostaHttp Servico::putTempo(const Chamada &c, const QString &chave)
{
    int loja = 0, minutos = 0;
    if (!campoInt(c.corpo, "id", &loja, kId)
        || !campoInt(c.corpo, chave.toLatin1().constData(), &minutos, kMinutos))
        return invalido(QStringLiteral("esperados id e %1 (minutos, de 0 a 999)").arg(chave));
    // Only two fixed column names can reach the statement text.
    return feito(consulta(chave == QLatin1String("espera")
                              ? QStringLiteral("update status set espera=:minutos where id_pizzaria=:loja")
                              : QStringLiteral("update status set takeoff=:minutos where id_pizzaria=:loja"),
                          {{":minutos", minutos}, {":loja", loja}}),
                 QStringLiteral("tempo atualizado"));
}

// --------------------------------------------------------------------- orders

RespostaHttp Servico::orderList(const Chamada &c)
{
    int loja = 0;
    qint64 inicio = 0, fim = 0;
    if (!soNumeros(c.args, &loja, &inicio, &fim) || !positivos({loja}) || !dentro(inicio, kInstante)
        || !dentro(fim, kInstante))
        return invalido(QStringLiteral("esperados loja, início e fim"));
    return linhas(consulta(kSelectLinhaPedido
                               + QStringLiteral("where id_pizzaria=:loja and data between :inicio and :fim "
                                                "order by id_pedido desc"),
                           {{":loja", loja}, {":inicio", inicio}, {":fim", fim}}),
                  kLinhaPedido);
}

RespostaHttp Servico::userOrder(const Chamada &c)
{
    int loja = 0, pedido = 0;
    if (!soNumeros(c.args, &loja, &pedido) || !positivos({loja, pedido}))
        return invalido(QStringLiteral("esperados loja e pedido"));
    // Every value as a text: the desk reads the header's values as JSON strings.
    return linha(consulta(QStringLiteral(
                              "select p.status, u.nome_user, u.fone, e.fone, e.nome_endereco, e.rua, e.numero, "
                              "e.apto_num, e.complemento, e.bairro, e.cidade, e.referencia, p.info_final, p.valor, "
                              "p.desconto, p.taxa_entrega, p.modo_pag, p.cartao, b.descricao, p.troco_txt, p.cpf, "
                              "p.data, p.limite "
                              "from pedido p left join usuarios u on p.id_user=u.id_user "
                              "left join endereco e on p.id_endereco=e.id_endereco "
                              "left join bandeirascartao b on p.codcartao=b.codigo "
                              "where p.id_pizzaria=:loja and p.id_pedido=:pedido"),
                          {{":loja", loja}, {":pedido", pedido}}),
                 {
                     {"sts", Tipo::StatusCabecalho},   {"nome_user", Tipo::Texto},
                     {"userfone", Tipo::Texto},        {"fone", Tipo::Texto},
                     {"nome_endereco", Tipo::Texto},   {"rua", Tipo::Texto},
                     {"numero", Tipo::Texto},          {"apto_num", Tipo::Texto},
                     {"complemento", Tipo::Texto},     {"bairro", Tipo::Texto},
                     {"cidade", Tipo::Texto},          {"referencia", Tipo::Texto},
                     {"info_final", Tipo::Texto},      {"valor", Tipo::Dinheiro},
                     {"desconto", Tipo::Dinheiro},     {"taxa_entrega", Tipo::Dinheiro},
                     {"modopag", Tipo::Pagamento},     {"cartao", Tipo::Texto},
                     {"descricao", Tipo::Texto},       {"troco_txt", Tipo::Texto},
                     {"cpf", Tipo::Texto},             {"horario", Tipo::DataHora},
                     {"limite", Tipo::Hora},
                 },
                 QStringLiteral("pedido não encontrado"));
}

RespostaHttp Servico::readOrder(const Chamada &c)
{
    int loja = 0, pedido = 0;
    if (!soNumeros(c.args, &loja, &pedido) || !positivos({loja, pedido}))
        return invalido(QStringLiteral("esperados loja e pedido"));
    const BancoServico::Valores chave{{":loja", loja}, {":pedido", pedido}};
    QSqlQuery existe = consulta(
        QStringLiteral("select status from pedido where id_pizzaria=:loja and id_pedido=:pedido"), chave);
    if (auto r = falhou(existe, QStringLiteral("pedido não encontrado")))
        return *r;

    // Times as texts: the desk's table model writes numbers with six
    // significant digits, which would cut an epoch time.
    return linhas(consulta(QStringLiteral(
                               "select d.qty, m.item_menu, tm.nome, i.nome_item, d.max_item, d.info, d.tipo, "
                               "p.status, d.time, p.data, t.tipocardapio "
                               "from pedido_detalhe d inner join pedido p on d.id_pedido=p.id_pedido "
                               "left join cardapio c on d.id_cardapio=c.id_cardapio "
                               "left join menu m on c.id_menu=m.id_menu "
                               "left join precoitem pr on c.id_precoitem=pr.id_precoitem "
                               "left join item_cardapio i on pr.id_itemcardapio=i.id_itemcardapio "
                               "left join tipocardapio t on i.id_tipocardapio=t.id_tipocardapio "
                               "left join tamanho tm on pr.id_tamanho=tm.id_tamanho "
                               "where p.id_pizzaria=:loja and p.id_pedido=:pedido "
                               "order by d.time asc, d.id_detalhe asc"),
                           chave),
                  {{"qty", Tipo::Int}, {"item_menu", Tipo::Texto}, {"nome", Tipo::Texto},
                   {"nome_item", Tipo::Texto}, {"max_item", Tipo::Int}, {"info", Tipo::Texto},
                   {"tipo", Tipo::Int}, {"status", Tipo::Int}, {"time", Tipo::Texto},
                   {"data", Tipo::Texto}, {"tipocardapio", Tipo::Texto}});
}

RespostaHttp Servico::checkOpen(const Chamada &c)
{
    int loja = 0;
    if (!soNumeros(c.args, &loja) || !positivos({loja}))
        return lojaInvalida();
    // New orders of the last day: the window the desk's list shows.
    QSqlQuery q = consulta(
        QStringLiteral("select count(*) from pedido where id_pizzaria=:loja and status=0 and data > :desde"),
        {{":loja", loja}, {":desde", agoraSecsSinceEpoch() - 86400}});
    if (!q.exec() || !q.next())
        return falhaBanco(q);
    return json(QJsonObject{{QStringLiteral("neworders"), q.value(0).toInt() > 0}});
}

RespostaHttp Servico::putStatusPedido(const Chamada &c, bool comInfo)
{
    int pedido = 0, status = 0;
    QString info;
    if (!campoInt(c.corpo, "id_pedido", &pedido, kId)
        || !campoInt(c.corpo, "status", &status, kStatusPedido)
        || (comInfo && !campoTexto(c.corpo, "info_final", &info)))
        return invalido(comInfo ? QStringLiteral("esperados id_pedido, status (0 a 4) e info_final")
                                : QStringLiteral("esperados id_pedido e status (0 a 4)"));
    QSqlQuery existe = consulta(QStringLiteral("select id_pizzaria from pedido where id_pedido=:pedido"),
                                {{":pedido", pedido}});
    if (auto r = falhou(existe, QStringLiteral("pedido não encontrado")))
        return *r;
    const int loja = existe.value(0).toInt();

    QSqlQuery q = comInfo ? consulta(QStringLiteral("update pedido set status=:status, info_final=:info "
                                                    "where id_pedido=:pedido"),
                                     {{":status", status}, {":info", info}, {":pedido", pedido}})
                          : consulta(QStringLiteral("update pedido set status=:status where id_pedido=:pedido"),
                                     {{":status", status}, {":pedido", pedido}});
    if (auto r = falhou(q))
        return *r;

    // The web side tells the store's desks once the customer has been told.
    // The delay lets every open dialog of the order close first (their close
    // check runs every 5 s), so the notice that switches the alarm off comes
    // after the desks took their dialogs' alarm state back.
    QString aviso;
    if (status == 1)
        aviso = QStringLiteral("aprovado:%1:%2").arg(loja).arg(pedido);
    else if (status == 2 || status == 4)
        aviso = QStringLiteral("cancelado:%1:%2").arg(loja).arg(pedido);
    if (!aviso.isEmpty() && m_avisos)
        m_avisos->publicarDepois(aviso, m_cfg.atrasoAviso);
    return resultado(true, QStringLiteral("status do pedido atualizado"));
}

// ---------------------------------------------------------------------- itens

RespostaHttp Servico::listaItens(const FiltroItens &f)
{
    // Fixed fragments only; every value is bound. The last seven columns are
    // the happy-hour view of the same row (the promotions dialog).
    QString sql = QStringLiteral(
        "select c.id_cardapio, c.id_menu, c.id_precoitem, c.id_tamanho, c.ativo, c.dia_semana, "
        "c.info_cardapio, c.mask_cardapio, p.id, p.preco, p.desconto, p.id_itemcardapio, "
        "i.nome_item, i.descricao_item, i.id_tipocardapio, t.tipocardapio, tm.nome, m.item_menu, "
        "h.inicio, h.fim, p.id, i.nome_item, h.preco, p.preco, h.diasemana "
        "from cardapio c inner join menu m on c.id_menu=m.id_menu "
        "inner join precoitem p on c.id_precoitem=p.id_precoitem "
        "inner join item_cardapio i on p.id_itemcardapio=i.id_itemcardapio "
        "inner join tipocardapio t on i.id_tipocardapio=t.id_tipocardapio "
        "inner join tamanho tm on p.id_tamanho=tm.id_tamanho "
        "left join happyhour h on h.id_precoitem=p.id_precoitem "
        "where c.id_menu=:menu and i.nome_item like :filtro");
    struct Condicao {
        bool usar;
        const char *trecho;
        BancoServico::Valor valor;
    };
    const Condicao condicoes[] = {
        {f.tipo != 0, " and i.id_tipocardapio=:tipo", {":tipo", f.tipo}},
        {f.tamanho != 0, " and p.id_tamanho=:tamanho", {":tamanho", f.tamanho}},
        {!f.tipoTexto.isEmpty(), " and t.tipocardapio=:tipotexto", {":tipotexto", f.tipoTexto}},
        {!f.tamanhoTexto.isEmpty(), " and tm.nome=:tamanhotexto", {":tamanhotexto", f.tamanhoTexto}},
        {f.ativo >= 0, " and c.ativo=:ativo", {":ativo", f.ativo}},
    };
    for (const Condicao &x : condicoes) {
        if (x.usar)
            sql += QLatin1String(x.trecho);
    }
    sql += QStringLiteral(" order by i.nome_item, p.preco");

    QSqlQuery q = consulta(sql, {{":menu", f.menu}, {":filtro", QStringLiteral("%") + f.filtro + QStringLiteral("%")}});
    for (const Condicao &x : condicoes) {
        if (x.usar)
            BancoServico::vincular(q, {x.valor});
    }
    return linhas(q, {
                         {"id_cardapio", Tipo::Int},      {"id_menu", Tipo::Int},
                         {"id_precoitem", Tipo::Int},     {"id_tamanho", Tipo::Int},
                         {"ativo", Tipo::Int},            {"dia_semana", Tipo::Int},
                         {"info_cardapio", Tipo::Int},    {"mask_cardapio", Tipo::Int},
                         {"id", Tipo::Texto},             {"preco", Tipo::Dinheiro},
                         {"desconto", Tipo::Dinheiro},    {"id_itemcardapio", Tipo::Int},
                         {"nome_item", Tipo::Texto},      {"descricao_item", Tipo::Texto},
                         {"id_tipocardapio", Tipo::Int},  {"tipocardapio", Tipo::Texto},
                         {"nome", Tipo::Texto},           {"item_menu", Tipo::Texto},
                         {"Início", Tipo::DataHora},      {"Final", Tipo::DataHora},
                         {"ID", Tipo::Texto},             {"Item", Tipo::Texto},
                         {"precohh", Tipo::Dinheiro},     {"preconorm", Tipo::Dinheiro},
                         {"diasemanahh", Tipo::Int},
                     });
}

RespostaHttp Servico::lerItensHH(const Chamada &c)
{
    // The promotions dialog asks only once all three are chosen.
    FiltroItens f;
    if (!numeros(c.args, &f.menu, &f.tipo, &f.tamanho) || !positivos({f.menu, f.tipo, f.tamanho}))
        return invalido(QStringLiteral("esperados menu, tipo, tamanho (de 1 em diante) e filtro"));
    // A filter with a slash arrives as more than one segment.
    f.filtro = c.args.mid(3).join(QLatin1Char('/'));
    return listaItens(f);
}

RespostaHttp Servico::lerItens(const Chamada &c, bool comStatus, bool porTexto)
{
    // leritensmenu/<menu>/<tipo>/<tamanho>; the by-status forms add
    // /<status>/<filter>; the second by-status form takes type and size by name.
    FiltroItens f;
    const int minimo = comStatus ? 4 : 3;
    bool ok = c.args.size() >= minimo && inteiro(c.args.at(0), &f.menu);
    if (ok && porTexto) {
        f.tipoTexto = c.args.at(1);
        f.tamanhoTexto = c.args.at(2);
    } else if (ok) {
        ok = inteiro(c.args.at(1), &f.tipo) && inteiro(c.args.at(2), &f.tamanho);
    }
    if (ok && comStatus)
        ok = inteiro(c.args.at(3), &f.ativo) && (f.ativo == 0 || f.ativo == 1);
    // Type and size 0 are "any" (the filters' prompt entries); there is no
    // list without a menu section.
    ok = ok && positivos({f.menu}) && f.tipo >= 0 && f.tamanho >= 0;
    if (!ok)
        return invalido(QStringLiteral("esperados menu (de 1 em diante), tipo, tamanho, status e filtro"));
    if (comStatus)
        f.filtro = c.args.mid(4).join(QLatin1Char('/'));
    else if (c.args.size() != 3)
        return invalido(QStringLiteral("esperados menu, tipo e tamanho"));
    return listaItens(f);
}

RespostaHttp Servico::checkSku(const Chamada &c)
{
    int loja = 0;
    if (c.args.size() < 2 || !numeros(c.args, &loja) || !positivos({loja}))
        return invalido(QStringLiteral("esperados loja e código"));
    QSqlQuery q = consulta(QStringLiteral(
                               "select p.id_precoitem from cardapio c inner join precoitem p "
                               "on c.id_precoitem=p.id_precoitem where p.id=:codigo and c.id_pizzaria=:loja"),
                           {{":codigo", c.args.mid(1).join(QLatin1Char('/'))}, {":loja", loja}});
    if (auto r = falhou(q))
        return *r;
    // "status" true: the code is taken.
    return json(QJsonObject{{QStringLiteral("status"), q.next()}});
}

RespostaHttp Servico::putPrecoId(const Chamada &c)
{
    double preco = 0;
    int id = 0;
    if (!campoPreco(c.corpo, "preco", Forma::Texto, &preco)
        || !campoInt(c.corpo, "id_precoitem", &id, kId))
        return invalido(QStringLiteral(
            "esperados preco (texto, acima de 0 e abaixo de 100000) e id_precoitem"));
    return feito(consulta(QStringLiteral("update precoitem set preco=:preco where id_precoitem=:id"),
                          {{":preco", preco}, {":id", id}}),
                 QStringLiteral("preço atualizado"));
}

RespostaHttp Servico::putAtivoId(const Chamada &c)
{
    int ativo = 0, id = 0;
    if (!campoTextoInt(c.corpo, "ativo", &ativo, kAtivo)
        || !campoInt(c.corpo, "id_cardapio", &id, kId))
        return invalido(QStringLiteral("esperados ativo (\"1\" ou \"0\") e id_cardapio"));
    return feito(consulta(QStringLiteral("update cardapio set ativo=:ativo where id_cardapio=:id"),
                          {{":ativo", ativo}, {":id", id}}),
                 QStringLiteral("item atualizado"));
}

RespostaHttp Servico::putEditarItem(const Chamada &c)
{
    int idItem = 0, tipo = 0, idPreco = 0, tamanho = 0, idCardapio = 0;
    std::optional<int> info;
    QString nome, descricao, codigo;
    double preco = 0;
    if (!campoInt(c.corpo, "id_itemcardapio", &idItem, kId)
        || !campoTexto(c.corpo, "nome_item", &nome)
        || !campoTexto(c.corpo, "descricao_item", &descricao)
        || !campoInt(c.corpo, "id_tipocardapio", &tipo, kId)
        || !campoInt(c.corpo, "id_precoitem", &idPreco, kId)
        || !campoInt(c.corpo, "id_tamanho", &tamanho, kId)
        || !campoPreco(c.corpo, "preco", Forma::Numero, &preco)
        || !campoTexto(c.corpo, "id", &codigo)
        || !campoInt(c.corpo, "id_cardapio", &idCardapio, kId)
        || !campoIntOpcional(c.corpo, "info_cardapio", &info, kBandeiras) || nome.trimmed().isEmpty())
        return invalido(QStringLiteral("campos do item incompletos ou inválidos"));

    // The entry, its price row and its item must belong together, and the
    // type and size to the entry's store: another store's would drop the
    // item out of every list of its menu.
    QSqlQuery confere = consulta(
        QStringLiteral("select c.id_pizzaria, "
                       "(select count(*) from tipocardapio t where t.id_tipocardapio=:tipo "
                       " and t.id_pizzaria=c.id_pizzaria), "
                       "(select count(*) from tamanho tm where tm.id_tamanho=:tamanho "
                       " and tm.id_pizzaria=c.id_pizzaria) "
                       "from cardapio c inner join precoitem p on c.id_precoitem=p.id_precoitem "
                       "where c.id_cardapio=:cardapio and p.id_precoitem=:preco and p.id_itemcardapio=:item"),
        {{":tipo", tipo}, {":tamanho", tamanho}, {":cardapio", idCardapio}, {":preco", idPreco},
         {":item", idItem}});
    if (auto r = falhou(confere, QStringLiteral("item não encontrado")))
        return *r;
    if (confere.value(1).toInt() == 0 || confere.value(2).toInt() == 0)
        return invalido(QStringLiteral("tipo ou tamanho não pertence à loja"));

    BancoServico::Transacao transacao(conexao());
    if (!transacao.iniciada())
        return falhaBanco(conexao().lastError());
    QVector<QSqlQuery> comandos{
        consulta(QStringLiteral("update item_cardapio set nome_item=:nome, descricao_item=:descr, "
                                "id_tipocardapio=:tipo where id_itemcardapio=:id"),
                 {{":nome", nome}, {":descr", descricao}, {":tipo", tipo}, {":id", idItem}}),
        consulta(QStringLiteral("update precoitem set id_tamanho=:tamanho, preco=:preco, id=:sku "
                                "where id_precoitem=:id"),
                 {{":tamanho", tamanho}, {":preco", preco}, {":sku", codigo}, {":id", idPreco}}),
        // An edit without flags keeps the entry's own.
        info ? consulta(QStringLiteral("update cardapio set id_tamanho=:tamanho, info_cardapio=:info "
                                       "where id_cardapio=:id"),
                        {{":tamanho", tamanho}, {":info", *info}, {":id", idCardapio}})
             : consulta(QStringLiteral("update cardapio set id_tamanho=:tamanho where id_cardapio=:id"),
                        {{":tamanho", tamanho}, {":id", idCardapio}}),
    };
    for (QSqlQuery &q : comandos) {
        if (auto r = falhou(q))
            return *r;
    }
    if (!transacao.confirmar())
        return falhaBanco(conexao().lastError());
    return resultado(true, QStringLiteral("item atualizado"));
}

RespostaHttp Servico::postInserirItem(const Chamada &c)
{
    int loja = 0, tipo = 0, tamanho = 0, menu = 0, semana = 0, mascara = 0;
    std::optional<int> info;
    QString nome, descricao, codigo;
    double preco = 0;
    // The code travels in the path too; the body's copy is the whole code
    // even when it holds a slash.
    if (c.args.size() < 2 || !numeros(c.args, &loja) || !positivos({loja})
        || !campoTexto(c.corpo, "nome", &nome) || !campoTexto(c.corpo, "descricao", &descricao)
        || !campoInt(c.corpo, "tipo", &tipo, kId) || !campoInt(c.corpo, "tamanho", &tamanho, kId)
        || !campoPreco(c.corpo, "preco", Forma::Numero, &preco)
        || !campoTexto(c.corpo, "id", &codigo) || !campoInt(c.corpo, "menu", &menu, kId)
        || !campoInt(c.corpo, "semana", &semana, kDiasDaSemana)
        || !campoInt(c.corpo, "mask_cardapio", &mascara, kDiasDaSemana)
        || !campoIntOpcional(c.corpo, "info_cardapio", &info, kBandeiras) || nome.trimmed().isEmpty())
        return invalido(QStringLiteral("campos do item incompletos ou inválidos"));

    QSqlQuery confere = consulta(QStringLiteral(
        "select (select count(*) from menu where id_menu=:menu and id_pizzaria=:loja1), "
        "(select count(*) from tipocardapio where id_tipocardapio=:tipo and id_pizzaria=:loja2), "
        "(select count(*) from tamanho where id_tamanho=:tamanho and id_pizzaria=:loja3), "
        "(select count(*) from cardapio c inner join precoitem p on c.id_precoitem=p.id_precoitem "
        " where p.id=:sku and c.id_pizzaria=:loja4)"),
        {{":menu", menu}, {":tipo", tipo}, {":tamanho", tamanho}, {":sku", codigo},
         {":loja1", loja}, {":loja2", loja}, {":loja3", loja}, {":loja4", loja}});
    if (!confere.exec() || !confere.next())
        return falhaBanco(confere);
    if (confere.value(0).toInt() == 0 || confere.value(1).toInt() == 0 || confere.value(2).toInt() == 0)
        return invalido(QStringLiteral("menu, tipo ou tamanho não pertence à loja"));
    if (!codigo.isEmpty() && confere.value(3).toInt() > 0)
        return resultado(false, QStringLiteral("código PDV já cadastrado"));

    // Chained inserts: each takes the key of the one before.
    BancoServico::Transacao transacao(conexao());
    if (!transacao.iniciada())
        return falhaBanco(conexao().lastError());
    QSqlQuery q = consulta(QStringLiteral(
                               "INSERT INTO item_cardapio (id_pizzaria, nome_item, descricao_item, "
                               "id_tipocardapio, caixa) VALUES (:loja, :nome, :descr, :tipo, 0)"),
                           {{":loja", loja}, {":nome", nome}, {":descr", descricao}, {":tipo", tipo}});
    if (auto r = falhou(q))
        return *r;
    q = consulta(QStringLiteral("INSERT INTO precoitem (id_itemcardapio, id_tamanho, preco, desconto, id) "
                                "VALUES (:item, :tamanho, :preco, 0, :sku)"),
                 {{":item", q.lastInsertId().toInt()}, {":tamanho", tamanho}, {":preco", preco}, {":sku", codigo}});
    if (auto r = falhou(q))
        return *r;
    q = consulta(QStringLiteral(
                     "INSERT INTO cardapio (id_pizzaria, id_menu, id_precoitem, id_tamanho, ativo, dia_semana, "
                     "info_cardapio, mask_cardapio) "
                     "VALUES (:loja, :menu, :preco, :tamanho, 1, :semana, :info, :mascara)"),
                 {{":loja", loja}, {":menu", menu}, {":preco", q.lastInsertId().toInt()}, {":tamanho", tamanho},
                  // A new item of the build 210324 carries no flags.
                  {":semana", semana}, {":info", info.value_or(0)}, {":mascara", mascara}});
    if (auto r = falhou(q))
        return *r;
    if (!transacao.confirmar())
        return falhaBanco(conexao().lastError());
    return resultado(true, QStringLiteral("item inserido"));
}

RespostaHttp Servico::putHappyHour(const Chamada &c, const char *chaveIdPreco)
{
    int loja = 0, idPreco = 0, dias = 0;
    qint64 inicio = 0, fim = 0;
    double preco = 0;
    if (!soNumeros(c.args, &loja) || !positivos({loja})
        || !campoInt(c.corpo, chaveIdPreco, &idPreco, kId)
        || !campoPreco(c.corpo, "preco", Forma::Texto, &preco)
        || !campoInt64(c.corpo, "start", &inicio, kInstante)
        || !campoInt64(c.corpo, "end", &fim, kInstante)
        || !campoInt(c.corpo, "diasemana", &dias, kDiasDaSemana) || fim < inicio)
        return invalido(QStringLiteral(
                            "esperados %1, preco (texto, acima de 0 e abaixo de 100000), start, "
                            "end e diasemana")
                            .arg(QLatin1String(chaveIdPreco)));
    QSqlQuery confere = consulta(
        QStringLiteral("select count(*) from precoitem p inner join item_cardapio i "
                       "on p.id_itemcardapio=i.id_itemcardapio where p.id_precoitem=:preco and i.id_pizzaria=:loja"),
        {{":preco", idPreco}, {":loja", loja}});
    if (!confere.exec() || !confere.next())
        return falhaBanco(confere);
    if (confere.value(0).toInt() == 0)
        return naoEncontrado(QStringLiteral("preço não encontrado na loja"));
    return feito(consulta(QStringLiteral("replace into happyhour (id_precoitem, preco, inicio, fim, diasemana) "
                                         "values (:id, :preco, :inicio, :fim, :dias)"),
                          {{":id", idPreco}, {":preco", preco}, {":inicio", inicio}, {":fim", fim}, {":dias", dias}}),
                 QStringLiteral("happy hour gravado"));
}

RespostaHttp Servico::putPrecoPdv(const Chamada &c)
{
    double preco = 0;
    int loja = 0;
    QString codigo;
    if (!campoPreco(c.corpo, "preco", Forma::Texto, &preco)
        || !campoInt(c.corpo, "id_pizzaria", &loja, kId) || !campoTexto(c.corpo, "id", &codigo)
        || codigo.isEmpty())
        return invalido(QStringLiteral(
            "esperados preco (texto, acima de 0 e abaixo de 100000), id_pizzaria e id"));
    return feito(consulta(QStringLiteral("update precoitem p inner join item_cardapio i "
                                         "on p.id_itemcardapio=i.id_itemcardapio "
                                         "set p.preco=:preco where p.id=:codigo and i.id_pizzaria=:loja"),
                          {{":preco", preco}, {":codigo", codigo}, {":loja", loja}}),
                 QStringLiteral("preço atualizado"));
}

RespostaHttp Servico::putAtivoPdv(const Chamada &c)
{
    // This one sends every value as a text.
    int ativo = 0, loja = 0;
    QString codigo;
    if (!campoTextoInt(c.corpo, "ativo", &ativo, kAtivo)
        || !campoTextoInt(c.corpo, "id_pizzaria", &loja, kId) || !campoTexto(c.corpo, "id", &codigo)
        || codigo.isEmpty())
        return invalido(QStringLiteral("esperados ativo, id_pizzaria e id (textos)"));
    return feito(consulta(QStringLiteral("update cardapio c inner join precoitem p on c.id_precoitem=p.id_precoitem "
                                         "set c.ativo=:ativo where p.id=:codigo and c.id_pizzaria=:loja"),
                          {{":ativo", ativo}, {":codigo", codigo}, {":loja", loja}}),
                 QStringLiteral("item atualizado"));
}

namespace {
bool diaMesValido(const QString &texto)
{
    return texto.size() == 5
           && QDate::fromString(texto + QStringLiteral("/2000"), QStringLiteral("dd/MM/yyyy")).isValid();
}
} // namespace

RespostaHttp Servico::postFeriado(const Chamada &c)
{
    int loja = 0;
    QString data, descricao;
    if (!soNumeros(c.args, &loja) || !positivos({loja}) || !campoTexto(c.corpo, "data", &data)
        || !campoTexto(c.corpo, "descricao", &descricao) || !diaMesValido(data)
        || descricao.trimmed().isEmpty())
        return invalido(QStringLiteral("esperados data (dd/MM) e descricao"));
    return feito(consulta(QStringLiteral("insert into feriado (id_pizzaria, data, descricao) "
                                         "values (:loja, :data, :descricao)"),
                          {{":loja", loja}, {":data", data}, {":descricao", descricao}}),
                 QStringLiteral("feriado inserido"));
}

RespostaHttp Servico::putApagarFeriado(const Chamada &c)
{
    int loja = 0;
    QString data;
    if (!soNumeros(c.args, &loja) || !positivos({loja}) || !campoTexto(c.corpo, "data", &data))
        return invalido(QStringLiteral("esperada data (dd/MM)"));
    QSqlQuery q = consulta(QStringLiteral("delete from feriado where id_pizzaria=:loja and data=:data"),
                           {{":loja", loja}, {":data", data}});
    if (auto r = falhou(q))
        return *r;
    if (q.numRowsAffected() < 1)
        return resultado(false, QStringLiteral("feriado não encontrado"));
    return resultado(true, QStringLiteral("feriado apagado"));
}
