#include "servico.h"

#include "avisos.h"
#include "banco.h"
#include "registro.h"

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>
#include <QVariant>

namespace {

const QString kConexao = QStringLiteral("servico");

// Status texts of the order list, by order status code.
QString textoStatusLista(int status)
{
    switch (status) {
    case 0: return QStringLiteral("PEDIDO NOVO");
    case 1: return QStringLiteral("APROVADO");
    case 2:
    case 4: return QStringLiteral("CANCELADO");
    case 3: return QStringLiteral("ENTREGUE");
    default: return QString::number(status);
    }
}

// Status texts of an order's header; the desk's dialog compares "Aprovado"
// and "Cancelado" exactly.
QString textoStatusCabecalho(int status)
{
    switch (status) {
    case 0: return QStringLiteral("Novo");
    case 1: return QStringLiteral("Aprovado");
    case 2:
    case 4: return QStringLiteral("Cancelado");
    case 3: return QStringLiteral("Entregue");
    default: return QString::number(status);
    }
}

QString dinheiro(const QVariant &v)
{
    return QString::number(v.toDouble(), 'f', 2);
}

QString dataHora(qint64 segundos)
{
    return segundos > 0 ? QDateTime::fromSecsSinceEpoch(segundos).toString(QStringLiteral("dd/MM/yyyy hh:mm"))
                        : QString();
}

// The list's order time: the list spans a day, so day and month suffice.
QString diaHora(qint64 segundos)
{
    return QDateTime::fromSecsSinceEpoch(segundos).toString(QStringLiteral("dd/MM hh:mm"));
}

QString hora(qint64 segundos)
{
    return QDateTime::fromSecsSinceEpoch(segundos).toString(QStringLiteral("hh:mm"));
}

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

RespostaHttp naoEncontrado(const QString &mensagem)
{
    return resultado(false, mensagem, 404);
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

// Body values, with the JSON types the desk sends.
bool campoInt(const QJsonObject &o, const char *chave, int *valor)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    if (!v.isDouble() || v.toDouble() != double(qint64(v.toDouble())))
        return false;
    *valor = v.toInt();
    return true;
}

bool campoInt64(const QJsonObject &o, const char *chave, qint64 *valor)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    if (!v.isDouble())
        return false;
    *valor = qint64(v.toDouble());
    return double(*valor) == v.toDouble();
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

bool campoNumero(const QJsonObject &o, const char *chave, double *valor)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    if (!v.isDouble())
        return false;
    *valor = v.toDouble();
    return true;
}

// A number written as text ("12.50", "1").
bool campoTextoNumero(const QJsonObject &o, const char *chave, double *valor)
{
    QString t;
    bool ok = false;
    if (campoTexto(o, chave, &t))
        *valor = t.toDouble(&ok);
    return ok;
}

bool campoTextoInt(const QJsonObject &o, const char *chave, int *valor)
{
    QString t;
    bool ok = false;
    if (campoTexto(o, chave, &t))
        *valor = t.toInt(&ok);
    return ok;
}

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

void Servico::rotas()
{
    using C = const Chamada &;
    rota("GET", "merchants/getid", [this](C c) { return getId(c); });
    rota("GET", "merchants/getstatus", [this](C c) { return getStatus(c, false); });
    rota("GET", "merchants/getstatus2", [this](C c) { return getStatus(c, true); });
    rota("GET", "merchants/getdiario", [this](C c) { return getDiario(c); });
    rota("GET", "merchants/lertokentelegram", [this](C c) { return lerTokenTelegram(c); });
    rota("PUT", "merchants/status", [this](C c) { return putStatusLoja(c); });
    rota("PUT", "merchants/wait", [this](C c) { return putTempo(c, QStringLiteral("espera")); });
    rota("PUT", "merchants/takeoff", [this](C c) { return putTempo(c, QStringLiteral("takeoff")); });

    rota("GET", "orders/orderlist", [this](C c) { return orderList(c); });
    rota("GET", "orders/openorders", [this](C c) { return openOrders(c); });
    rota("GET", "orders/openordersV2", [this](C c) { return openOrders(c); });
    rota("GET", "orders/userorder", [this](C c) { return userOrder(c); });
    rota("GET", "orders/readorder", [this](C c) { return readOrder(c); });
    rota("GET", "orders/checkopen", [this](C c) { return checkOpen(c); });
    rota("PUT", "orders/orderstatus", [this](C c) { return putStatusPedido(c, true); });
    rota("PUT", "orders/aproveorder", [this](C c) { return putStatusPedido(c, false); });

    rota("GET", "itens/menu", [this](C c) {
        return listaLoja(c,
                         QStringLiteral("select item_menu, id_menu, mascara, max_sel, min_sel, opcional "
                                        "from menu where id_pizzaria=:loja order by id_menu"),
                         {QStringLiteral("item_menu"), QStringLiteral("id_menu"), QStringLiteral("mascara"),
                          QStringLiteral("max_sel"), QStringLiteral("min_sel"), QStringLiteral("opcional")});
    });
    rota("GET", "itens/lertipo", [this](C c) {
        return listaLoja(c,
                         QStringLiteral("select tipocardapio, id_tipocardapio from tipocardapio "
                                        "where id_pizzaria=:loja order by id_tipocardapio"),
                         {QStringLiteral("tipocardapio"), QStringLiteral("id_tipocardapio")});
    });
    rota("GET", "itens/lertamanho", [this](C c) {
        return listaLoja(c,
                         QStringLiteral("select nome, id_tamanho from tamanho "
                                        "where id_pizzaria=:loja order by id_tamanho"),
                         {QStringLiteral("nome"), QStringLiteral("id_tamanho")});
    });
    rota("GET", "itens/feriado", [this](C c) { return lerFeriados(c); });
    rota("GET", "itens/leritensmenubyhh", [this](C c) { return lerItensHH(c); });
    rota("GET", "itens/checksku", [this](C c) { return checkSku(c); });
    rota("GET", "itens/complemento", [](C c) {
        // The demo menu has no complements (extra toppings); the store's list is empty.
        qint64 loja = 0;
        if (c.args.size() != 1 || !inteiro(c.args.at(0), &loja))
            return invalido(QStringLiteral("loja inválida"));
        return json(QJsonArray());
    });
    rota("GET", "itens/leritensmenu", [this](C c) { return lerItens(c, false, false); });
    rota("GET", "itens/leritensmenubystatus", [this](C c) { return lerItens(c, true, false); });
    rota("GET", "itens/leritensmenubystatus2", [this](C c) { return lerItens(c, true, true); });
    rota("PUT", "itens/pricebyid", [this](C c) { return putPrecoId(c); });
    rota("PUT", "itens/statusbyid", [this](C c) { return putAtivoId(c); });
    rota("PUT", "itens/edititem", [this](C c) { return putEditarItem(c); });
    rota("POST", "itens/insitem", [this](C c) { return postInserirItem(c); });
    rota("PUT", "itens/happyhourbyidpreco", [this](C c) { return putHappyHour(c); });
    rota("PUT", "itens/pricebypdv", [this](C c) { return putPrecoPdv(c); });
    rota("PUT", "itens/statusbypdv", [this](C c) { return putAtivoPdv(c); });
    rota("POST", "itens/feriado", [this](C c) { return postFeriado(c); });
    rota("PUT", "itens/feriado", [this](C c) { return putApagarFeriado(c); });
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
                r = (*t)(c);
            }
        }
    }
    saida() << req.metodo << ' ' << caminho << ' ' << r.status << Qt::endl;
    return r;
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
    const int dp = credenciais.indexOf(':');
    const QString usuario = QString::fromUtf8(credenciais.left(dp));
    const QString senha = QString::fromUtf8(credenciais.mid(dp + 1));
    if (dp < 0 || usuario != m_cfg.usuario || senha != m_cfg.senha) {
        r->corpo = R"({"status":false,"message":"usuário ou senha da API incorretos"})";
        return true;
    }
    if (QString::fromUtf8(req.cabecalho("X-API-KEY")) != m_cfg.chaveApi) {
        r->corpo = R"({"status":false,"message":"chave da API inválida"})";
        return true;
    }
    return false;
}

QSqlQuery Servico::consulta(const QString &sql)
{
    QSqlDatabase db = QSqlDatabase::database(kConexao, false);
    if (!db.isOpen()) {
        QString erro;
        if (!Banco::abrir(m_cfg, kConexao, &erro))
            erros() << erro << Qt::endl;
        db = QSqlDatabase::database(kConexao, false);
    }
    QSqlQuery q(db);
    q.prepare(sql);
    return q;
}

RespostaHttp Servico::falhaBanco(const QSqlQuery &q) const
{
    erros() << "banco: " << q.lastError().text() << Qt::endl;
    return resultado(false, QStringLiteral("erro no banco de dados"), 500);
}

// ------------------------------------------------------------------ merchants

RespostaHttp Servico::getId(const Chamada &c)
{
    // A user name with a slash arrives as more than one segment.
    if (c.args.size() < 2)
        return invalido(QStringLiteral("usuário e senha esperados"));
    const QString login = c.args.mid(0, c.args.size() - 1).join(QLatin1Char('/'));
    QSqlQuery q = consulta(QStringLiteral(
        "select z.id_pizzaria, z.nome_da_pizzaria, z.endereco, z.bairro, z.cidade, z.fone1, z.cnpj "
        "from usuarios u inner join pizzaria z on u.id_user=z.owner_pizzaria "
        "where u.login=:login and u.senha=:senha and u.nivel=2"));
    q.bindValue(QStringLiteral(":login"), login);
    q.bindValue(QStringLiteral(":senha"), c.args.last().toLower());
    if (!q.exec())
        return falhaBanco(q);
    if (!q.next())
        return naoEncontrado(QStringLiteral("usuário ou senha incorretos"));
    return json(QJsonObject{
        {QStringLiteral("id_pizzaria"), q.value(0).toInt()},
        {QStringLiteral("nome_da_pizzaria"), q.value(1).toString()},
        {QStringLiteral("endereco"), q.value(2).toString()},
        {QStringLiteral("bairro"), q.value(3).toString()},
        {QStringLiteral("cidade"), q.value(4).toString()},
        {QStringLiteral("fone1"), q.value(5).toString()},
        {QStringLiteral("cnpj"), q.value(6).toString()},
    });
}

RespostaHttp Servico::getStatus(const Chamada &c, bool v2)
{
    int loja = 0;
    if (c.args.size() != 1 || !inteiro(c.args.at(0), &loja))
        return invalido(QStringLiteral("loja inválida"));
    QSqlQuery q = consulta(QStringLiteral(
        "select status, espera, takeoff, ts_open, ts_close from status where id_pizzaria=:loja"));
    q.bindValue(QStringLiteral(":loja"), loja);
    if (!q.exec())
        return falhaBanco(q);
    if (!q.next())
        return naoEncontrado(QStringLiteral("loja não encontrada"));
    // The desk reads these three as texts holding integers.
    QJsonObject o{{QStringLiteral("espera"), q.value(1).toString()},
                  {QStringLiteral("status"), q.value(0).toString()}};
    if (v2)
        o.insert(QStringLiteral("takeoff"), q.value(2).toString());
    else {
        o.insert(QStringLiteral("ts_open"), q.value(3).toString());
        o.insert(QStringLiteral("ts_close"), q.value(4).toString());
    }
    return json(o);
}

RespostaHttp Servico::getDiario(const Chamada &c)
{
    int loja = 0, dia = 0;
    if (c.args.size() != 2 || !inteiro(c.args.at(0), &loja) || !inteiro(c.args.at(1), &dia)
        || dia < 1 || dia > 7)
        return invalido(QStringLiteral("loja ou dia da semana (1 a 7) inválido"));
    // The desk counts 1 Monday .. 7 Sunday; the table 0 Sunday .. 6 Saturday.
    QSqlQuery q = consulta(QStringLiteral(
        "select hora_inicio, hora_final, dia_semana from funcionamento "
        "where id_pizzaria=:loja and dia_semana=:dia order by hora_inicio asc"));
    q.bindValue(QStringLiteral(":loja"), loja);
    q.bindValue(QStringLiteral(":dia"), dia % 7);
    if (!q.exec())
        return falhaBanco(q);
    QJsonArray turnos;
    while (q.next()) {
        turnos.append(QJsonObject{{QStringLiteral("hora_inicio"), q.value(0).toString()},
                                  {QStringLiteral("hora_final"), q.value(1).toString()},
                                  {QStringLiteral("dia_semana"), q.value(2).toInt()}});
    }
    return json(turnos);
}

RespostaHttp Servico::lerTokenTelegram(const Chamada &c)
{
    int loja = 0;
    if (c.args.size() != 1 || !inteiro(c.args.at(0), &loja))
        return invalido(QStringLiteral("loja inválida"));
    QSqlQuery q = consulta(QStringLiteral("select twitter from pizzaria where id_pizzaria=:loja"));
    q.bindValue(QStringLiteral(":loja"), loja);
    if (!q.exec())
        return falhaBanco(q);
    if (!q.next())
        return naoEncontrado(QStringLiteral("loja não encontrada"));
    return json(QJsonObject{{QStringLiteral("twitter"), q.value(0).toString()}});
}

RespostaHttp Servico::putStatusLoja(const Chamada &c)
{
    QString texto;
    int loja = 0;
    if (!campoTexto(c.corpo, "status", &texto) || !campoInt(c.corpo, "id_pizzaria", &loja)
        || (texto != QLatin1String("OPEN") && texto != QLatin1String("CLOSED")))
        return invalido(QStringLiteral("esperado status OPEN ou CLOSED e id_pizzaria"));
    const bool abrir = texto == QLatin1String("OPEN");
    QSqlQuery existe = consulta(QStringLiteral("select 1 from status where id_pizzaria=:loja"));
    existe.bindValue(QStringLiteral(":loja"), loja);
    if (!existe.exec())
        return falhaBanco(existe);
    if (!existe.next())
        return naoEncontrado(QStringLiteral("loja não encontrada"));
    QSqlQuery q = consulta(abrir ? QStringLiteral("update status set status=1, ts_open=:hora where id_pizzaria=:loja")
                                 : QStringLiteral("update status set status=0, ts_close=:hora where id_pizzaria=:loja"));
    q.bindValue(QStringLiteral(":hora"), QDateTime::currentSecsSinceEpoch());
    q.bindValue(QStringLiteral(":loja"), loja);
    if (!q.exec())
        return falhaBanco(q);
    return resultado(true, abrir ? QStringLiteral("loja aberta") : QStringLiteral("loja fechada"));
}

RespostaHttp Servico::putTempo(const Chamada &c, const QString &chave)
{
    int loja = 0, minutos = 0;
    if (!campoInt(c.corpo, "id", &loja) || !campoInt(c.corpo, chave.toLatin1().constData(), &minutos)
        || minutos < 0)
        return invalido(QStringLiteral("esperados id e %1 (minutos)").arg(chave));
    // Only two fixed column names can reach the statement text.
    QSqlQuery q = consulta(chave == QLatin1String("espera")
                               ? QStringLiteral("update status set espera=:minutos where id_pizzaria=:loja")
                               : QStringLiteral("update status set takeoff=:minutos where id_pizzaria=:loja"));
    q.bindValue(QStringLiteral(":minutos"), minutos);
    q.bindValue(QStringLiteral(":loja"), loja);
    if (!q.exec())
        return falhaBanco(q);
    return resultado(true, QStringLiteral("tempo atualizado"));
}

// --------------------------------------------------------------------- orders

namespace {

const QString kSelectLinhaPedido = QStringLiteral(
    "select id_pedido, data, limite, valor, desconto, status from pedido ");

QJsonObject linhaPedido(const QSqlQuery &q)
{
    return QJsonObject{
        {QStringLiteral("id_pedido"), q.value(0).toInt()},
        {QStringLiteral("hora"), diaHora(q.value(1).toLongLong())},
        {QStringLiteral("limite"), hora(q.value(2).toLongLong())},
        {QStringLiteral("val"), dinheiro(q.value(3))},
        {QStringLiteral("discount"), dinheiro(q.value(4))},
        {QStringLiteral("sts"), textoStatusLista(q.value(5).toInt())},
    };
}

} // namespace

RespostaHttp Servico::orderList(const Chamada &c)
{
    int loja = 0;
    qint64 inicio = 0, fim = 0;
    if (c.args.size() != 3 || !inteiro(c.args.at(0), &loja) || !inteiro(c.args.at(1), &inicio)
        || !inteiro(c.args.at(2), &fim))
        return invalido(QStringLiteral("esperados loja, início e fim"));
    QSqlQuery q = consulta(kSelectLinhaPedido
                           + QStringLiteral("where id_pizzaria=:loja and data between :inicio and :fim "
                                            "order by id_pedido desc"));
    q.bindValue(QStringLiteral(":loja"), loja);
    q.bindValue(QStringLiteral(":inicio"), inicio);
    q.bindValue(QStringLiteral(":fim"), fim);
    if (!q.exec())
        return falhaBanco(q);
    QJsonArray lista;
    while (q.next())
        lista.append(linhaPedido(q));
    return json(lista);
}

RespostaHttp Servico::openOrders(const Chamada &c)
{
    int loja = 0;
    if (c.args.size() != 1 || !inteiro(c.args.at(0), &loja))
        return invalido(QStringLiteral("loja inválida"));
    QSqlQuery q = consulta(kSelectLinhaPedido
                           + QStringLiteral("where id_pizzaria=:loja and status=0 order by id_pedido desc"));
    q.bindValue(QStringLiteral(":loja"), loja);
    if (!q.exec())
        return falhaBanco(q);
    QJsonArray lista;
    while (q.next())
        lista.append(linhaPedido(q));
    return json(lista);
}

RespostaHttp Servico::userOrder(const Chamada &c)
{
    int loja = 0, pedido = 0;
    if (c.args.size() != 2 || !inteiro(c.args.at(0), &loja) || !inteiro(c.args.at(1), &pedido))
        return invalido(QStringLiteral("esperados loja e pedido"));
    QSqlQuery q = consulta(QStringLiteral(
        "select p.status, u.nome_user, u.fone, e.fone, e.nome_endereco, e.rua, e.numero, e.apto_num, "
        "e.complemento, e.bairro, e.cidade, e.referencia, p.info_final, p.valor, p.desconto, "
        "p.taxa_entrega, p.modo_pag, p.cartao, b.descricao, p.troco_txt, p.cpf, p.data, p.limite "
        "from pedido p left join usuarios u on p.id_user=u.id_user "
        "left join endereco e on p.id_endereco=e.id_endereco "
        "left join bandeirascartao b on p.codcartao=b.codigo "
        "where p.id_pizzaria=:loja and p.id_pedido=:pedido"));
    q.bindValue(QStringLiteral(":loja"), loja);
    q.bindValue(QStringLiteral(":pedido"), pedido);
    if (!q.exec())
        return falhaBanco(q);
    if (!q.next())
        return naoEncontrado(QStringLiteral("pedido não encontrado"));
    // Every value as a text: the desk reads the header's values as JSON strings.
    return json(QJsonObject{
        {QStringLiteral("sts"), textoStatusCabecalho(q.value(0).toInt())},
        {QStringLiteral("nome_user"), q.value(1).toString()},
        {QStringLiteral("userfone"), q.value(2).toString()},
        {QStringLiteral("fone"), q.value(3).toString()},
        {QStringLiteral("nome_endereco"), q.value(4).toString()},
        {QStringLiteral("rua"), q.value(5).toString()},
        {QStringLiteral("numero"), q.value(6).toString()},
        {QStringLiteral("apto_num"), q.value(7).toString()},
        {QStringLiteral("complemento"), q.value(8).toString()},
        {QStringLiteral("bairro"), q.value(9).toString()},
        {QStringLiteral("cidade"), q.value(10).toString()},
        {QStringLiteral("referencia"), q.value(11).toString()},
        {QStringLiteral("info_final"), q.value(12).toString()},
        {QStringLiteral("valor"), dinheiro(q.value(13))},
        {QStringLiteral("desconto"), dinheiro(q.value(14))},
        {QStringLiteral("taxa_entrega"), dinheiro(q.value(15))},
        {QStringLiteral("modopag"), q.value(16).toString()},
        {QStringLiteral("cartao"), q.value(17).toString()},
        {QStringLiteral("descricao"), q.value(18).toString()},
        {QStringLiteral("troco_txt"), q.value(19).toString()},
        {QStringLiteral("cpf"), q.value(20).toString()},
        {QStringLiteral("horario"), dataHora(q.value(21).toLongLong())},
        {QStringLiteral("limite"), hora(q.value(22).toLongLong())},
    });
}

RespostaHttp Servico::readOrder(const Chamada &c)
{
    int loja = 0, pedido = 0;
    if (c.args.size() != 2 || !inteiro(c.args.at(0), &loja) || !inteiro(c.args.at(1), &pedido))
        return invalido(QStringLiteral("esperados loja e pedido"));
    QSqlQuery existe = consulta(QStringLiteral(
        "select status from pedido where id_pizzaria=:loja and id_pedido=:pedido"));
    existe.bindValue(QStringLiteral(":loja"), loja);
    existe.bindValue(QStringLiteral(":pedido"), pedido);
    if (!existe.exec())
        return falhaBanco(existe);
    if (!existe.next())
        return naoEncontrado(QStringLiteral("pedido não encontrado"));

    QSqlQuery q = consulta(QStringLiteral(
        "select d.qty, m.item_menu, tm.nome, i.nome_item, d.max_item, d.info, d.tipo, p.status, "
        "d.time, p.data, t.tipocardapio "
        "from pedido_detalhe d inner join pedido p on d.id_pedido=p.id_pedido "
        "left join cardapio c on d.id_cardapio=c.id_cardapio "
        "left join menu m on c.id_menu=m.id_menu "
        "left join precoitem pr on c.id_precoitem=pr.id_precoitem "
        "left join item_cardapio i on pr.id_itemcardapio=i.id_itemcardapio "
        "left join tipocardapio t on i.id_tipocardapio=t.id_tipocardapio "
        "left join tamanho tm on pr.id_tamanho=tm.id_tamanho "
        "where p.id_pizzaria=:loja and p.id_pedido=:pedido order by d.time asc, d.id_detalhe asc"));
    q.bindValue(QStringLiteral(":loja"), loja);
    q.bindValue(QStringLiteral(":pedido"), pedido);
    if (!q.exec())
        return falhaBanco(q);
    QJsonArray linhas;
    while (q.next()) {
        // Times as texts: the desk's table model writes numbers with six
        // significant digits, which would cut an epoch time.
        linhas.append(QJsonObject{
            {QStringLiteral("qty"), q.value(0).toInt()},
            {QStringLiteral("item_menu"), q.value(1).toString()},
            {QStringLiteral("nome"), q.value(2).toString()},
            {QStringLiteral("nome_item"), q.value(3).toString()},
            {QStringLiteral("max_item"), q.value(4).toInt()},
            {QStringLiteral("info"), q.value(5).toString()},
            {QStringLiteral("tipo"), q.value(6).toInt()},
            {QStringLiteral("status"), q.value(7).toInt()},
            {QStringLiteral("time"), q.value(8).toString()},
            {QStringLiteral("data"), q.value(9).toString()},
            {QStringLiteral("tipocardapio"), q.value(10).toString()},
        });
    }
    return json(linhas);
}

RespostaHttp Servico::checkOpen(const Chamada &c)
{
    int loja = 0;
    if (c.args.size() != 1 || !inteiro(c.args.at(0), &loja))
        return invalido(QStringLiteral("loja inválida"));
    // New orders of the last day: the window the desk's list shows.
    QSqlQuery q = consulta(QStringLiteral(
        "select count(*) from pedido where id_pizzaria=:loja and status=0 and data > :desde"));
    q.bindValue(QStringLiteral(":loja"), loja);
    q.bindValue(QStringLiteral(":desde"), QDateTime::currentSecsSinceEpoch() - 86400);
    if (!q.exec() || !q.next())
        return falhaBanco(q);
    return json(QJsonObject{{QStringLiteral("neworders"), q.value(0).toInt() > 0}});
}

RespostaHttp Servico::putStatusPedido(const Chamada &c, bool comInfo)
{
    int pedido = 0, status = 0;
    QString info;
    if (!campoInt(c.corpo, "id_pedido", &pedido) || !campoInt(c.corpo, "status", &status)
        || status < 0 || status > 4 || (comInfo && !campoTexto(c.corpo, "info_final", &info)))
        return invalido(comInfo ? QStringLiteral("esperados id_pedido, status (0 a 4) e info_final")
                                : QStringLiteral("esperados id_pedido e status (0 a 4)"));
    QSqlQuery existe = consulta(QStringLiteral("select id_pizzaria from pedido where id_pedido=:pedido"));
    existe.bindValue(QStringLiteral(":pedido"), pedido);
    if (!existe.exec())
        return falhaBanco(existe);
    if (!existe.next())
        return naoEncontrado(QStringLiteral("pedido não encontrado"));
    const int loja = existe.value(0).toInt();

    QSqlQuery q = consulta(comInfo
                               ? QStringLiteral("update pedido set status=:status, info_final=:info where id_pedido=:pedido")
                               : QStringLiteral("update pedido set status=:status where id_pedido=:pedido"));
    q.bindValue(QStringLiteral(":status"), status);
    if (comInfo)
        q.bindValue(QStringLiteral(":info"), info);
    q.bindValue(QStringLiteral(":pedido"), pedido);
    if (!q.exec())
        return falhaBanco(q);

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

RespostaHttp Servico::listaLoja(const Chamada &c, const QString &sql, const QStringList &chaves)
{
    int loja = 0;
    if (c.args.size() != 1 || !inteiro(c.args.at(0), &loja))
        return invalido(QStringLiteral("loja inválida"));
    QSqlQuery q = consulta(sql);
    q.bindValue(QStringLiteral(":loja"), loja);
    if (!q.exec())
        return falhaBanco(q);
    QJsonArray lista;
    while (q.next()) {
        QJsonObject o;
        for (int i = 0; i < chaves.size(); ++i) {
            const QVariant v = q.value(i);
            // Names as texts, ids and masks as numbers.
            if (v.type() == QVariant::String || v.type() == QVariant::ByteArray)
                o.insert(chaves.at(i), v.toString());
            else
                o.insert(chaves.at(i), v.toInt());
        }
        lista.append(o);
    }
    return json(lista);
}

RespostaHttp Servico::lerFeriados(const Chamada &c)
{
    int loja = 0;
    if (c.args.size() != 1 || !inteiro(c.args.at(0), &loja))
        return invalido(QStringLiteral("loja inválida"));
    QSqlQuery q = consulta(QStringLiteral(
        "select id_feriado, id_pizzaria, data, descricao from feriado where id_pizzaria=:loja "
        "order by substring(data, 4, 2), substring(data, 1, 2), id_feriado"));
    q.bindValue(QStringLiteral(":loja"), loja);
    if (!q.exec())
        return falhaBanco(q);
    QJsonArray lista;
    while (q.next()) {
        lista.append(QJsonObject{{QStringLiteral("id_feriado"), q.value(0).toInt()},
                                 {QStringLiteral("id_pizzaria"), q.value(1).toInt()},
                                 {QStringLiteral("data"), q.value(2).toString()},
                                 {QStringLiteral("descricao"), q.value(3).toString()}});
    }
    return json(lista);
}

bool Servico::lerItensBanco(const FiltroItens &f, QJsonArray *itens, QSqlQuery *falha)
{
    // Fixed fragments only; every value is bound.
    QString sql = QStringLiteral(
        "select c.id_cardapio, c.id_menu, c.id_precoitem, c.id_tamanho, c.ativo, c.dia_semana, "
        "c.info_cardapio, c.mask_cardapio, p.id, p.preco, p.desconto, p.id_itemcardapio, "
        "i.nome_item, i.descricao_item, i.id_tipocardapio, t.tipocardapio, tm.nome, m.item_menu, "
        "h.preco, h.inicio, h.fim, h.diasemana "
        "from cardapio c inner join menu m on c.id_menu=m.id_menu "
        "inner join precoitem p on c.id_precoitem=p.id_precoitem "
        "inner join item_cardapio i on p.id_itemcardapio=i.id_itemcardapio "
        "inner join tipocardapio t on i.id_tipocardapio=t.id_tipocardapio "
        "inner join tamanho tm on p.id_tamanho=tm.id_tamanho "
        "left join happyhour h on h.id_precoitem=p.id_precoitem "
        "where c.id_menu=:menu and i.nome_item like :filtro");
    if (f.tipo)
        sql += QStringLiteral(" and i.id_tipocardapio=:tipo");
    if (f.tamanho)
        sql += QStringLiteral(" and p.id_tamanho=:tamanho");
    if (!f.tipoTexto.isEmpty())
        sql += QStringLiteral(" and t.tipocardapio=:tipotexto");
    if (!f.tamanhoTexto.isEmpty())
        sql += QStringLiteral(" and tm.nome=:tamanhotexto");
    if (f.ativo >= 0)
        sql += QStringLiteral(" and c.ativo=:ativo");
    sql += QStringLiteral(" order by i.nome_item, p.preco");

    QSqlQuery q = consulta(sql);
    q.bindValue(QStringLiteral(":menu"), f.menu);
    q.bindValue(QStringLiteral(":filtro"), QStringLiteral("%") + f.filtro + QStringLiteral("%"));
    if (f.tipo)
        q.bindValue(QStringLiteral(":tipo"), f.tipo);
    if (f.tamanho)
        q.bindValue(QStringLiteral(":tamanho"), f.tamanho);
    if (!f.tipoTexto.isEmpty())
        q.bindValue(QStringLiteral(":tipotexto"), f.tipoTexto);
    if (!f.tamanhoTexto.isEmpty())
        q.bindValue(QStringLiteral(":tamanhotexto"), f.tamanhoTexto);
    if (f.ativo >= 0)
        q.bindValue(QStringLiteral(":ativo"), f.ativo);
    if (!q.exec()) {
        *falha = q;
        return false;
    }
    while (q.next()) {
        QJsonObject o{
            {QStringLiteral("id_cardapio"), q.value(0).toInt()},
            {QStringLiteral("id_menu"), q.value(1).toInt()},
            {QStringLiteral("id_precoitem"), q.value(2).toInt()},
            {QStringLiteral("id_tamanho"), q.value(3).toInt()},
            {QStringLiteral("ativo"), q.value(4).toInt()},
            {QStringLiteral("dia_semana"), q.value(5).toInt()},
            {QStringLiteral("info_cardapio"), q.value(6).toInt()},
            {QStringLiteral("mask_cardapio"), q.value(7).toInt()},
            {QStringLiteral("id"), q.value(8).toString()},
            {QStringLiteral("preco"), dinheiro(q.value(9))},
            {QStringLiteral("desconto"), dinheiro(q.value(10))},
            {QStringLiteral("id_itemcardapio"), q.value(11).toInt()},
            {QStringLiteral("nome_item"), q.value(12).toString()},
            {QStringLiteral("descricao_item"), q.value(13).toString()},
            {QStringLiteral("id_tipocardapio"), q.value(14).toInt()},
            {QStringLiteral("tipocardapio"), q.value(15).toString()},
            {QStringLiteral("nome"), q.value(16).toString()},
            {QStringLiteral("item_menu"), q.value(17).toString()},
        };
        // The happy-hour view of the same row (the promotions dialog).
        o.insert(QStringLiteral("Início"), dataHora(q.value(19).toLongLong()));
        o.insert(QStringLiteral("Final"), dataHora(q.value(20).toLongLong()));
        o.insert(QStringLiteral("ID"), q.value(8).toString());
        o.insert(QStringLiteral("Item"), q.value(12).toString());
        o.insert(QStringLiteral("precohh"), dinheiro(q.value(18)));
        o.insert(QStringLiteral("preconorm"), dinheiro(q.value(9)));
        o.insert(QStringLiteral("diasemanahh"), q.value(21).toInt());
        itens->append(o);
    }
    return true;
}

RespostaHttp Servico::lerItensHH(const Chamada &c)
{
    FiltroItens f;
    if (c.args.size() < 3 || !inteiro(c.args.at(0), &f.menu) || !inteiro(c.args.at(1), &f.tipo)
        || !inteiro(c.args.at(2), &f.tamanho))
        return invalido(QStringLiteral("esperados menu, tipo, tamanho e filtro"));
    // A filter with a slash arrives as more than one segment.
    f.filtro = c.args.mid(3).join(QLatin1Char('/'));
    QJsonArray itens;
    QSqlQuery falha;
    if (!lerItensBanco(f, &itens, &falha))
        return falhaBanco(falha);
    return json(itens);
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
    if (!ok)
        return invalido(QStringLiteral("esperados menu, tipo, tamanho, status e filtro"));
    if (comStatus)
        f.filtro = c.args.mid(4).join(QLatin1Char('/'));
    else if (c.args.size() != 3)
        return invalido(QStringLiteral("esperados menu, tipo e tamanho"));
    QJsonArray itens;
    QSqlQuery falha;
    if (!lerItensBanco(f, &itens, &falha))
        return falhaBanco(falha);
    return json(itens);
}

RespostaHttp Servico::checkSku(const Chamada &c)
{
    int loja = 0;
    if (c.args.size() < 2 || !inteiro(c.args.at(0), &loja))
        return invalido(QStringLiteral("esperados loja e código"));
    QSqlQuery q = consulta(QStringLiteral(
        "select p.id_precoitem from cardapio c inner join precoitem p on c.id_precoitem=p.id_precoitem "
        "where p.id=:codigo and c.id_pizzaria=:loja"));
    q.bindValue(QStringLiteral(":codigo"), c.args.mid(1).join(QLatin1Char('/')));
    q.bindValue(QStringLiteral(":loja"), loja);
    if (!q.exec())
        return falhaBanco(q);
    // "status" true: the code is taken.
    return json(QJsonObject{{QStringLiteral("status"), q.next()}});
}

RespostaHttp Servico::putPrecoId(const Chamada &c)
{
    double preco = 0;
    int id = 0;
    if (!campoTextoNumero(c.corpo, "preco", &preco) || !campoInt(c.corpo, "id_precoitem", &id)
        || preco < 0)
        return invalido(QStringLiteral("esperados preco (texto) e id_precoitem"));
    QSqlQuery q = consulta(QStringLiteral("update precoitem set preco=:preco where id_precoitem=:id"));
    q.bindValue(QStringLiteral(":preco"), preco);
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec())
        return falhaBanco(q);
    return resultado(true, QStringLiteral("preço atualizado"));
}

RespostaHttp Servico::putAtivoId(const Chamada &c)
{
    int ativo = 0, id = 0;
    if (!campoTextoInt(c.corpo, "ativo", &ativo) || !campoInt(c.corpo, "id_cardapio", &id)
        || (ativo != 0 && ativo != 1))
        return invalido(QStringLiteral("esperados ativo (\"1\" ou \"0\") e id_cardapio"));
    QSqlQuery q = consulta(QStringLiteral("update cardapio set ativo=:ativo where id_cardapio=:id"));
    q.bindValue(QStringLiteral(":ativo"), ativo);
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec())
        return falhaBanco(q);
    return resultado(true, QStringLiteral("item atualizado"));
}

namespace {

// Runs the statements in one transaction; the first failure rolls back.
bool emTransacao(QVector<QSqlQuery> &comandos, QString *erro)
{
    if (comandos.isEmpty())
        return true;
    QSqlDatabase db = QSqlDatabase::database(kConexao, false);
    if (!db.transaction()) {
        *erro = db.lastError().text();
        return false;
    }
    for (QSqlQuery &q : comandos) {
        if (!q.exec()) {
            *erro = q.lastError().text();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *erro = db.lastError().text();
        return false;
    }
    return true;
}

} // namespace

RespostaHttp Servico::putEditarItem(const Chamada &c)
{
    int idItem = 0, tipo = 0, idPreco = 0, tamanho = 0, idCardapio = 0, info = 0;
    QString nome, descricao, codigo;
    double preco = 0;
    if (!campoInt(c.corpo, "id_itemcardapio", &idItem) || !campoTexto(c.corpo, "nome_item", &nome)
        || !campoTexto(c.corpo, "descricao_item", &descricao)
        || !campoInt(c.corpo, "id_tipocardapio", &tipo) || !campoInt(c.corpo, "id_precoitem", &idPreco)
        || !campoInt(c.corpo, "id_tamanho", &tamanho) || !campoNumero(c.corpo, "preco", &preco)
        || !campoTexto(c.corpo, "id", &codigo) || !campoInt(c.corpo, "id_cardapio", &idCardapio)
        || !campoInt(c.corpo, "info_cardapio", &info) || nome.trimmed().isEmpty() || preco < 0)
        return invalido(QStringLiteral("campos do item incompletos ou inválidos"));

    // The entry, its price row and its item must belong together.
    QSqlQuery confere = consulta(QStringLiteral(
        "select c.id_pizzaria from cardapio c inner join precoitem p on c.id_precoitem=p.id_precoitem "
        "where c.id_cardapio=:cardapio and p.id_precoitem=:preco and p.id_itemcardapio=:item"));
    confere.bindValue(QStringLiteral(":cardapio"), idCardapio);
    confere.bindValue(QStringLiteral(":preco"), idPreco);
    confere.bindValue(QStringLiteral(":item"), idItem);
    if (!confere.exec())
        return falhaBanco(confere);
    if (!confere.next())
        return naoEncontrado(QStringLiteral("item não encontrado"));

    QVector<QSqlQuery> comandos;
    comandos.append(consulta(QStringLiteral(
        "update item_cardapio set nome_item=:nome, descricao_item=:descr, id_tipocardapio=:tipo "
        "where id_itemcardapio=:id")));
    comandos.last().bindValue(QStringLiteral(":nome"), nome);
    comandos.last().bindValue(QStringLiteral(":descr"), descricao);
    comandos.last().bindValue(QStringLiteral(":tipo"), tipo);
    comandos.last().bindValue(QStringLiteral(":id"), idItem);
    comandos.append(consulta(QStringLiteral(
        "update precoitem set id_tamanho=:tamanho, preco=:preco, id=:sku where id_precoitem=:id")));
    comandos.last().bindValue(QStringLiteral(":tamanho"), tamanho);
    comandos.last().bindValue(QStringLiteral(":preco"), preco);
    comandos.last().bindValue(QStringLiteral(":sku"), codigo);
    comandos.last().bindValue(QStringLiteral(":id"), idPreco);
    comandos.append(consulta(QStringLiteral(
        "update cardapio set id_tamanho=:tamanho, info_cardapio=:info where id_cardapio=:id")));
    comandos.last().bindValue(QStringLiteral(":tamanho"), tamanho);
    comandos.last().bindValue(QStringLiteral(":info"), info);
    comandos.last().bindValue(QStringLiteral(":id"), idCardapio);
    QString erro;
    if (!emTransacao(comandos, &erro)) {
        erros() << "banco: " << erro << Qt::endl;
        return resultado(false, QStringLiteral("erro no banco de dados"), 500);
    }
    return resultado(true, QStringLiteral("item atualizado"));
}

RespostaHttp Servico::postInserirItem(const Chamada &c)
{
    int loja = 0, tipo = 0, tamanho = 0, menu = 0, semana = 0, mascara = 0, info = 0;
    QString nome, descricao, codigo;
    double preco = 0;
    // The code travels in the path too; the body's copy is the whole code
    // even when it holds a slash.
    if (c.args.size() < 2 || !inteiro(c.args.at(0), &loja) || !campoTexto(c.corpo, "nome", &nome)
        || !campoTexto(c.corpo, "descricao", &descricao) || !campoInt(c.corpo, "tipo", &tipo)
        || !campoInt(c.corpo, "tamanho", &tamanho) || !campoNumero(c.corpo, "preco", &preco)
        || !campoTexto(c.corpo, "id", &codigo) || !campoInt(c.corpo, "menu", &menu)
        || !campoInt(c.corpo, "semana", &semana) || !campoInt(c.corpo, "mask_cardapio", &mascara)
        || !campoInt(c.corpo, "info_cardapio", &info) || nome.trimmed().isEmpty() || preco < 0)
        return invalido(QStringLiteral("campos do item incompletos ou inválidos"));

    QSqlQuery confere = consulta(QStringLiteral(
        "select (select count(*) from menu where id_menu=:menu and id_pizzaria=:loja1), "
        "(select count(*) from tipocardapio where id_tipocardapio=:tipo and id_pizzaria=:loja2), "
        "(select count(*) from tamanho where id_tamanho=:tamanho and id_pizzaria=:loja3), "
        "(select count(*) from cardapio c inner join precoitem p on c.id_precoitem=p.id_precoitem "
        " where p.id=:sku and c.id_pizzaria=:loja4)"));
    confere.bindValue(QStringLiteral(":menu"), menu);
    confere.bindValue(QStringLiteral(":tipo"), tipo);
    confere.bindValue(QStringLiteral(":tamanho"), tamanho);
    confere.bindValue(QStringLiteral(":sku"), codigo);
    for (const char *l : {":loja1", ":loja2", ":loja3", ":loja4"})
        confere.bindValue(QLatin1String(l), loja);
    if (!confere.exec() || !confere.next())
        return falhaBanco(confere);
    if (confere.value(0).toInt() == 0 || confere.value(1).toInt() == 0 || confere.value(2).toInt() == 0)
        return invalido(QStringLiteral("menu, tipo ou tamanho não pertence à loja"));
    if (!codigo.isEmpty() && confere.value(3).toInt() > 0)
        return resultado(false, QStringLiteral("código PDV já cadastrado"));

    // Chained inserts: each takes the key of the one before.
    QSqlDatabase db = QSqlDatabase::database(kConexao, false);
    if (!db.transaction())
        return resultado(false, QStringLiteral("erro no banco de dados"), 500);
    auto desfazer = [&db, this](const QSqlQuery &q) {
        db.rollback();
        return falhaBanco(q);
    };
    QSqlQuery q = consulta(QStringLiteral(
        "INSERT INTO item_cardapio (id_pizzaria, nome_item, descricao_item, id_tipocardapio, caixa) "
        "VALUES (:loja, :nome, :descr, :tipo, 0)"));
    q.bindValue(QStringLiteral(":loja"), loja);
    q.bindValue(QStringLiteral(":nome"), nome);
    q.bindValue(QStringLiteral(":descr"), descricao);
    q.bindValue(QStringLiteral(":tipo"), tipo);
    if (!q.exec())
        return desfazer(q);
    const int idItem = q.lastInsertId().toInt();
    q = consulta(QStringLiteral(
        "INSERT INTO precoitem (id_itemcardapio, id_tamanho, preco, desconto, id) "
        "VALUES (:item, :tamanho, :preco, 0, :sku)"));
    q.bindValue(QStringLiteral(":item"), idItem);
    q.bindValue(QStringLiteral(":tamanho"), tamanho);
    q.bindValue(QStringLiteral(":preco"), preco);
    q.bindValue(QStringLiteral(":sku"), codigo);
    if (!q.exec())
        return desfazer(q);
    const int idPreco = q.lastInsertId().toInt();
    q = consulta(QStringLiteral(
        "INSERT INTO cardapio (id_pizzaria, id_menu, id_precoitem, id_tamanho, ativo, dia_semana, "
        "info_cardapio, mask_cardapio) VALUES (:loja, :menu, :preco, :tamanho, 1, :semana, :info, :mascara)"));
    q.bindValue(QStringLiteral(":loja"), loja);
    q.bindValue(QStringLiteral(":menu"), menu);
    q.bindValue(QStringLiteral(":preco"), idPreco);
    q.bindValue(QStringLiteral(":tamanho"), tamanho);
    q.bindValue(QStringLiteral(":semana"), semana);
    q.bindValue(QStringLiteral(":info"), info);
    q.bindValue(QStringLiteral(":mascara"), mascara);
    if (!q.exec())
        return desfazer(q);
    if (!db.commit())
        return resultado(false, QStringLiteral("erro no banco de dados"), 500);
    return resultado(true, QStringLiteral("item inserido"));
}

RespostaHttp Servico::putHappyHour(const Chamada &c)
{
    int loja = 0, idPreco = 0, dias = 0;
    qint64 inicio = 0, fim = 0;
    double preco = 0;
    if (c.args.size() != 1 || !inteiro(c.args.at(0), &loja) || !campoInt(c.corpo, "id_preco", &idPreco)
        || !campoTextoNumero(c.corpo, "preco", &preco) || !campoInt64(c.corpo, "start", &inicio)
        || !campoInt64(c.corpo, "end", &fim) || !campoInt(c.corpo, "diasemana", &dias) || preco < 0
        || fim < inicio || dias < 0 || dias > 127)
        return invalido(QStringLiteral("esperados id_preco, preco (texto), start, end e diasemana"));
    QSqlQuery confere = consulta(QStringLiteral(
        "select count(*) from precoitem p inner join item_cardapio i on p.id_itemcardapio=i.id_itemcardapio "
        "where p.id_precoitem=:preco and i.id_pizzaria=:loja"));
    confere.bindValue(QStringLiteral(":preco"), idPreco);
    confere.bindValue(QStringLiteral(":loja"), loja);
    if (!confere.exec() || !confere.next())
        return falhaBanco(confere);
    if (confere.value(0).toInt() == 0)
        return naoEncontrado(QStringLiteral("preço não encontrado na loja"));
    QSqlQuery q = consulta(QStringLiteral(
        "replace into happyhour (id_precoitem, preco, inicio, fim, diasemana) "
        "values (:id, :preco, :inicio, :fim, :dias)"));
    q.bindValue(QStringLiteral(":id"), idPreco);
    q.bindValue(QStringLiteral(":preco"), preco);
    q.bindValue(QStringLiteral(":inicio"), inicio);
    q.bindValue(QStringLiteral(":fim"), fim);
    q.bindValue(QStringLiteral(":dias"), dias);
    if (!q.exec())
        return falhaBanco(q);
    return resultado(true, QStringLiteral("happy hour gravado"));
}

RespostaHttp Servico::putPrecoPdv(const Chamada &c)
{
    double preco = 0;
    int loja = 0;
    QString codigo;
    if (!campoTextoNumero(c.corpo, "preco", &preco) || !campoInt(c.corpo, "id_pizzaria", &loja)
        || !campoTexto(c.corpo, "id", &codigo) || codigo.isEmpty() || preco < 0)
        return invalido(QStringLiteral("esperados preco (texto), id_pizzaria e id"));
    QSqlQuery q = consulta(QStringLiteral(
        "update precoitem p inner join item_cardapio i on p.id_itemcardapio=i.id_itemcardapio "
        "set p.preco=:preco where p.id=:codigo and i.id_pizzaria=:loja"));
    q.bindValue(QStringLiteral(":preco"), preco);
    q.bindValue(QStringLiteral(":codigo"), codigo);
    q.bindValue(QStringLiteral(":loja"), loja);
    if (!q.exec())
        return falhaBanco(q);
    return resultado(true, QStringLiteral("preço atualizado"));
}

RespostaHttp Servico::putAtivoPdv(const Chamada &c)
{
    // This one sends every value as a text.
    int ativo = 0, loja = 0;
    QString codigo;
    if (!campoTextoInt(c.corpo, "ativo", &ativo) || !campoTextoInt(c.corpo, "id_pizzaria", &loja)
        || !campoTexto(c.corpo, "id", &codigo) || codigo.isEmpty() || (ativo != 0 && ativo != 1))
        return invalido(QStringLiteral("esperados ativo, id_pizzaria e id (textos)"));
    QSqlQuery q = consulta(QStringLiteral(
        "update cardapio c inner join precoitem p on c.id_precoitem=p.id_precoitem "
        "set c.ativo=:ativo where p.id=:codigo and c.id_pizzaria=:loja"));
    q.bindValue(QStringLiteral(":ativo"), ativo);
    q.bindValue(QStringLiteral(":codigo"), codigo);
    q.bindValue(QStringLiteral(":loja"), loja);
    if (!q.exec())
        return falhaBanco(q);
    return resultado(true, QStringLiteral("item atualizado"));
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
    if (c.args.size() != 1 || !inteiro(c.args.at(0), &loja) || !campoTexto(c.corpo, "data", &data)
        || !campoTexto(c.corpo, "descricao", &descricao) || !diaMesValido(data)
        || descricao.trimmed().isEmpty())
        return invalido(QStringLiteral("esperados data (dd/MM) e descricao"));
    QSqlQuery q = consulta(QStringLiteral(
        "insert into feriado (id_pizzaria, data, descricao) values (:loja, :data, :descricao)"));
    q.bindValue(QStringLiteral(":loja"), loja);
    q.bindValue(QStringLiteral(":data"), data);
    q.bindValue(QStringLiteral(":descricao"), descricao);
    if (!q.exec())
        return falhaBanco(q);
    return resultado(true, QStringLiteral("feriado inserido"));
}

RespostaHttp Servico::putApagarFeriado(const Chamada &c)
{
    int loja = 0;
    QString data;
    if (c.args.size() != 1 || !inteiro(c.args.at(0), &loja) || !campoTexto(c.corpo, "data", &data))
        return invalido(QStringLiteral("esperada data (dd/MM)"));
    QSqlQuery q = consulta(QStringLiteral("delete from feriado where id_pizzaria=:loja and data=:data"));
    q.bindValue(QStringLiteral(":loja"), loja);
    q.bindValue(QStringLiteral(":data"), data);
    if (!q.exec())
        return falhaBanco(q);
    if (q.numRowsAffected() < 1)
        return resultado(false, QStringLiteral("feriado não encontrado"));
    return resultado(true, QStringLiteral("feriado apagado"));
}
