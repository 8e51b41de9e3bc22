#pragma once

#include "servico/bancoservico.h"
#include "servico/camposjson.h"
#include "servico/configservico.h"
#include "servico/servidorhttp.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>

class Avisos;

// The REST API of the ordering service as the desk calls it, under the
// development base ("/prj" by default), read from and written into the
// service's MariaDB database:
//   /api/merchants/  getid getstatus getstatus2 getdiario lertokentelegram,
//                    status wait takeoff (PUT)
//   /api/orders/     orderlist userorder readorder checkopen openorders
//                    openordersV2, orderstatus aproveorder (PUT)
//   /api/itens/      menu lertipo lertamanho feriado leritensmenubyhh checksku
//                    complemento leritensmenu leritensmenubystatus
//                    leritensmenubystatus2, pricebyid statusbyid edititem
//                    happyhourbyidpreco happyhourbyid pricebypdv statusbypdv
//                    feriado (PUT), insitem feriado (POST)
// The build 210324's requests are taken beside the newest build's, with the
// same checks: edititem and insitem without "info_cardapio" (an edit keeps
// the entry's flags, a new item has none) and happyhourbyid with the price
// record id in "id".
// Every number a request gives, in its path or its body, as a JSON number or
// as a text, is finite and within the range of what it names (a price above
// 0 and below 100000, minutes 0 to 999, ids from 1, but for leritensmenu
// and the lists by status, which take type and size 0 as any); otherwise
// the answer is 400 and nothing is written.
// Every request under the base needs the configured basic-auth user and
// password and the "X-API-KEY" header; otherwise 401, with the Basic
// challenge when no credentials came at all. Path segments are
// percent-decoded. "/" answers a small page for the desks' Internet probe.
class Servico : public QObject
{
    Q_OBJECT
public:
    Servico(const ConfigServico &cfg, Avisos *avisos, QObject *parent = nullptr);

    RespostaHttp tratar(const RequisicaoHttp &req);
    // The server's gate: a body is read only for a request under the base
    // that carries the right credentials.
    bool podeLerCorpo(const RequisicaoHttp &cabecalho) const;

private:
    struct Chamada {
        QStringList args;      // decoded segments after /api/<resource>/<action>/
        QJsonObject corpo;
    };
    using Tratador = std::function<RespostaHttp(const Chamada &)>;
    using Metodo = RespostaHttp (Servico::*)(const Chamada &);

    void rotas();
    void rota(const char *metodo, const char *caminho, Tratador t);
    void rota(const char *metodo, const char *caminho, Metodo m);
    // GET <caminho>/<loja>: one statement bound to ":loja"; its rows as an
    // array or, given `semLinha`, its first row as an object (404 with that
    // message when there is none).
    void rotaDaLoja(const char *caminho, const QString &sql, const CamposJson::Campos &campos,
                    const QString &semLinha = QString());
    // True, with the 401 answer in `r`, when the credentials or the key are wrong.
    bool acessoRecusado(const RequisicaoHttp &req, RespostaHttp *r) const;
    // Between requests: the connection reopened when the server has dropped
    // it. Never within a request, where a reconnect could leave half of a
    // transaction applied.
    void garantirConexao();
    // A statement prepared on the service's connection, its placeholders bound.
    QSqlQuery consulta(const QString &sql, BancoServico::Valores valores = {});

    // merchants
    RespostaHttp getId(const Chamada &c);
    RespostaHttp getDiario(const Chamada &c);
    RespostaHttp putStatusLoja(const Chamada &c);
    RespostaHttp putTempo(const Chamada &c, const QString &chave);
    // orders
    RespostaHttp orderList(const Chamada &c);
    RespostaHttp userOrder(const Chamada &c);
    RespostaHttp readOrder(const Chamada &c);
    RespostaHttp checkOpen(const Chamada &c);
    RespostaHttp putStatusPedido(const Chamada &c, bool comInfo);
    // itens
    RespostaHttp lerItensHH(const Chamada &c);
    RespostaHttp checkSku(const Chamada &c);
    RespostaHttp lerItens(const Chamada &c, bool comStatus, bool porTexto);
    RespostaHttp putPrecoId(const Chamada &c);
    RespostaHttp putAtivoId(const Chamada &c);
    RespostaHttp putEditarItem(const Chamada &c);
    RespostaHttp postInserirItem(const Chamada &c);
    // `chaveIdPreco`: the body's key of the price record id.
    RespostaHttp putHappyHour(const Chamada &c, const char *chaveIdPreco);
    RespostaHttp putPrecoPdv(const Chamada &c);
    RespostaHttp putAtivoPdv(const Chamada &c);
    RespostaHttp postFeriado(const Chamada &c);
    RespostaHttp putApagarFeriado(const Chamada &c);

    struct FiltroItens {
        int menu = 0;
        int tipo = 0;
        int tamanho = 0;
        QString tipoTexto;
        QString tamanhoTexto;
        int ativo = -1;        // -1: on sale and paused
        QString filtro;        // part of the item name
    };
    RespostaHttp listaItens(const FiltroItens &f);

    ConfigServico m_cfg;
    Avisos *m_avisos;
    QHash<QString, Tratador> m_rotas;   // "GET merchants/getid" -> handler
};
