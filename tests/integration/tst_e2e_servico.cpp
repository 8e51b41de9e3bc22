// ctest: RESOURCE_LOCK broker
#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <vector>

#include "brokerespiao.h"
#include "common/apiloja.h"
#include "common/apimenu.h"
#include "common/apirest.h"
#include "common/deskini.h"
#include "common/globals.h"
#include "desk/apilojadesk.h"
#include "tst_e2efixture.h"

// The stand-in of the ordering service against the real MariaDB: its access
// rules, and the endpoints as the desk's own REST client calls them. Every
// test starts from freshly loaded demo data. Broker notices are checked on
// store 8, so the desks of other test programs (store 7) never hear them.
class TstE2eServico : public QObject
{
    Q_OBJECT

    using Resposta = ServicoLocal::Resposta;

    Resposta pedir(const QByteArray &metodo, const QByteArray &caminho,
                   const QList<QPair<QByteArray, QByteArray>> &cabecalhos, const QByteArray &corpo = {})
    {
        return servico->pedir(metodo, caminho, cabecalhos, corpo);
    }

    QList<QPair<QByteArray, QByteArray>> credenciais() const { return servico->credenciais(); }

    QJsonDocument get(const QString &caminho) { return apiNetworkGet(caminho, chaveApi); }

    static QStringList campo(const QJsonArray &a, const char *chave)
    {
        QStringList l;
        for (const QJsonValue &v : a) {
            const QJsonValue c = v.toObject().value(QLatin1String(chave));
            l << (c.isString() ? c.toString() : QString::number(c.toDouble()));
        }
        return l;
    }

    std::unique_ptr<ServicoLocal> servico;

private slots:
    void initTestCase()
    {
        servico = std::make_unique<ServicoLocal>(QStringLiteral("servico"));
        QString erro;
        QVERIFY2(servico->preparar(&erro), qPrintable(erro));
        QVERIFY2(servico->apontarClienteRest(&erro), qPrintable(erro));
    }

    void init()
    {
        QString erro;
        QVERIFY2(servico->reiniciarComDemo(&erro), qPrintable(erro));
        QVERIFY(servico->banco().isOpen());
    }

    void cleanupTestCase() { servico.reset(); }

    // Basic authentication and the API key guard everything under the base;
    // only a request without any credentials gets the Basic challenge.
    void acesso_data()
    {
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<QByteArray>("usuario");
        QTest::addColumn<QByteArray>("senha");
        QTest::addColumn<QByteArray>("chave");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("desafio");

        const QByteArray menu = "/prj/api/itens/menu/7";
        const QByteArray u = servico->usuario.toUtf8();
        const QByteArray s = servico->senha.toUtf8();
        const QByteArray k = servico->chaveApi.toUtf8();
        QTest::newRow("sem credenciais") << menu << QByteArray() << QByteArray() << k << 401 << true;
        QTest::newRow("senha errada") << menu << u << QByteArray("outra") << k << 401 << false;
        QTest::newRow("usuário errado") << menu << QByteArray("root") << s << k << 401 << false;
        QTest::newRow("sem chave") << menu << u << s << QByteArray() << 401 << false;
        QTest::newRow("chave errada") << menu << u << s << QByteArray("x") << 401 << false;
        // Every byte counts: what follows a zero byte is part of the credential.
        QTest::newRow("senha, zero e lixo")
            << menu << u << s + QByteArray("\0lixo", 5) << k << 401 << false;
        QTest::newRow("usuário, zero e lixo")
            << menu << u + QByteArray("\0", 1) << s << k << 401 << false;
        QTest::newRow("chave, zero e lixo") << menu << u << s << k + QByteArray("\0x", 2) << 401 << false;
        QTest::newRow("tudo certo") << menu << u << s << k << 200 << false;
        QTest::newRow("página da sonda, sem credenciais")
            << QByteArray("/") << QByteArray() << QByteArray() << QByteArray() << 200 << false;
        QTest::newRow("fora da base") << QByteArray("/api/itens/menu/7") << u << s << k << 404
                                      << false;
    }

    void acesso()
    {
        QFETCH(QByteArray, caminho);
        QFETCH(QByteArray, usuario);
        QFETCH(QByteArray, senha);
        QFETCH(QByteArray, chave);
        QFETCH(int, status);
        QFETCH(bool, desafio);

        QList<QPair<QByteArray, QByteArray>> cab;
        if (!usuario.isEmpty())
            cab.append({"Authorization", "Basic " + (usuario + ':' + senha).toBase64()});
        if (!chave.isEmpty())
            cab.append({"X-API-KEY", chave});
        const Resposta r = pedir("GET", caminho, cab);
        QCOMPARE(r.status, status);
        QCOMPARE(r.cabecalhos.contains("WWW-Authenticate: Basic"), desafio);
        if (status == 401)
            QVERIFY(!r.corpo.contains("Pizzas"));
        // One text for whichever credential is wrong.
        if (status == 401 && !desafio)
            QCOMPARE(QJsonDocument::fromJson(r.corpo).object().value("message").toString(),
                     QStringLiteral("credenciais da API incorretas"));
    }

    // The desk's log-in: the user name as typed, the password as MD5 hex.
    void login_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<int>("loja");
        QTest::addColumn<QString>("nome");

        QTest::newRow("dona da loja 7") << "bellanapoli" << "pizza123" << 7 << "Pizzaria Bella Napoli";
        QTest::newRow("dono da loja 8") << "fornodobairro" << "forno456" << 8 << "Forno do Bairro";
        QTest::newRow("senha errada") << "bellanapoli" << "pizza124" << 0 << "";
        QTest::newRow("cliente não entra") << "ana.souza" << "cliente1" << 0 << "";
        QTest::newRow("barra no nome") << "bella/napoli" << "pizza123" << 0 << "";
    }

    void login()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(int, loja);
        QFETCH(QString, nome);

        const QJsonObject o = lerIdApi(usuario, ServicoLocal::md5(senha)).object();
        QCOMPARE(o.value("id_pizzaria").toInt(), loja);
        QCOMPARE(o.value("nome_da_pizzaria").toString(), nome);
        if (loja == 7) {
            QCOMPARE(o.value("cidade").toString(), QStringLiteral("São Paulo"));
            QCOMPARE(o.value("cnpj").toString(), QStringLiteral("12.345.678/0001-90"));
            QCOMPARE(o.value("fone1").toString(), QStringLiteral("(11) 3333-7070"));
        }

        // The hash is the password the service takes: its log shows the call
        // with "***" in its place, in a file that only its owner may read.
        const QString linha = QStringLiteral("GET /prj/api/merchants/getid/%1/*** ")
                                  .arg(segmentoCaminho(usuario));
        QTRY_VERIFY_WITH_TIMEOUT(servico->textoLog().contains(linha), 10000);
        QVERIFY(!servico->textoLog().contains(ServicoLocal::md5(senha)));
        const QFile::Permissions outros = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther
                                          | QFile::WriteOther;
        QCOMPARE(QFile::permissions(servico->log()) & outros, QFile::Permissions());
    }

    // getdiario takes the week day as the desk counts it (1 Monday .. 7
    // Sunday); the table keeps 0 Sunday .. 6 Saturday.
    void turnos_data()
    {
        QTest::addColumn<int>("loja");
        QTest::addColumn<int>("dia");
        QTest::addColumn<QStringList>("turnos");

        QTest::newRow("domingo é 7") << 8 << 7 << QStringList{"18:00-23:00"};
        QTest::newRow("segunda, dois turnos") << 8 << 1 << QStringList{"11:00-14:00", "18:00-23:00"};
        QTest::newRow("sexta, pela meia-noite") << 8 << 5 << QStringList{"18:00-02:00"};
        QTest::newRow("loja 7, qualquer dia") << 7 << 3 << QStringList{"00:00-23:59"};
        QTest::newRow("loja sem turnos") << 99 << 2 << QStringList();
    }

    void turnos()
    {
        QFETCH(int, loja);
        QFETCH(int, dia);
        QFETCH(QStringList, turnos);

        const QJsonDocument d = get(QStringLiteral("/api/merchants/getdiario/%1/%2").arg(loja).arg(dia));
        QVERIFY(d.isArray());
        QStringList lidos;
        for (const QJsonValue &v : d.array())
            lidos << v["hora_inicio"].toString() + '-' + v["hora_final"].toString();
        QCOMPARE(lidos, turnos);
    }

    void diaForaDaSemanaRecusado()
    {
        QVERIFY(get(QStringLiteral("/api/merchants/getdiario/7/0")).isNull());
        QVERIFY(get(QStringLiteral("/api/merchants/getdiario/7/8")).isNull());
    }

    // Open/close and the two waiting times go to the status row; the status
    // read back has the three values as texts.
    void statusDaLoja()
    {
        QCOMPARE(lerStatusLoja2Api(7).object(),
                 (QJsonObject{{"espera", "40"}, {"takeoff", "20"}, {"status", "0"}}));
        const qint64 antes = QDateTime::currentSecsSinceEpoch();
        QVERIFY(atualizaStatusApi(7, 1));
        QCOMPARE(servico->valor("select status from status where id_pizzaria=7").toInt(), 1);
        QVERIFY(servico->valor("select ts_open from status where id_pizzaria=7").toLongLong() >= antes);
        QVERIFY(updateWait(7, 35));
        QVERIFY(updateTakeOff(7, 12));
        QCOMPARE(lerStatusLoja2Api(7).object(),
                 (QJsonObject{{"espera", "35"}, {"takeoff", "12"}, {"status", "1"}}));
        QVERIFY(atualizaStatusApi(7, 0));
        QCOMPARE(servico->valor("select status from status where id_pizzaria=7").toInt(), 0);
        QVERIFY(servico->valor("select ts_close from status where id_pizzaria=7").toLongLong() >= antes);
        QVERIFY(!atualizaStatusApi(99, 1));
        QCOMPARE(lerTokenTelegramApi(7, chaveApi), QStringLiteral("bot-demo-7"));
    }

    // The order list of the desk: the store's orders in the time window,
    // newest first, with the status as text.
    void listaDePedidos()
    {
        const qint64 agora = QDateTime::currentSecsSinceEpoch();
        const QJsonArray l = lerListaPedidosApi(7, agora - 86400, agora + 7200, chaveApi).array();
        QCOMPARE(campo(l, "id_pedido"), (QStringList{"1004", "1003", "1002", "1001"}));
        QCOMPARE(campo(l, "sts"), (QStringList{"PEDIDO NOVO", "CANCELADO", "ENTREGUE", "APROVADO"}));
        QCOMPARE(campo(l, "val"), (QStringList{"85.00", "45.00", "74.00", "70.00"}));
        QCOMPARE(campo(l, "discount"), (QStringList{"5.00", "0.00", "0.00", "0.00"}));
        QVERIFY(l.at(0)["hora"].isString() && l.at(0)["limite"].isString());

        QVERIFY(lerListaPedidosApi(7, agora - 86400, agora - 3600, chaveApi).array().isEmpty());
        QCOMPARE(campo(lerListaPedidosApi(8, agora - 86400, agora + 7200, chaveApi).array(), "id_pedido"),
                 QStringList{"1801"});
        QCOMPARE(checkOpenOrder(7, chaveApi).object().value("neworders"), QJsonValue(true));
        QCOMPARE(campo(lerPedidosAbertosApi(7).array(), "id_pedido"), QStringList{"1004"});
    }

    // The header of one order, every value a text as the receipt reads it.
    void cabecalhoDoPedido()
    {
        const QJsonObject o = lerClienteApi(7, 1002, chaveApi).object();
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            QVERIFY2(it.value().isString(), qPrintable(it.key()));
        QCOMPARE(o.value("sts").toString(), QStringLiteral("Entregue"));
        QCOMPARE(o.value("nome_user").toString(), QStringLiteral("Bruno Alves"));
        QCOMPARE(o.value("userfone").toString(), QStringLiteral("(11) 97777-2222"));
        QCOMPARE(o.value("rua").toString(), QStringLiteral("Av. Paulista"));
        QCOMPARE(o.value("apto_num").toString(), QStringLiteral("121"));
        QCOMPARE(o.value("complemento").toString(), QStringLiteral("Bloco B"));
        QCOMPARE(o.value("modopag").toString(), QStringLiteral("Máquina de Cartão"));
        QCOMPARE(o.value("descricao").toString(), QStringLiteral("Visa"));
        QCOMPARE(o.value("valor").toString(), QStringLiteral("74.00"));
        QCOMPARE(o.value("taxa_entrega").toString(), QStringLiteral("6.00"));
        QCOMPARE(o.value("cpf").toString(), QStringLiteral("123.456.789-09"));
        for (const char *chave : {"bairro", "cidade", "referencia", "info_final", "desconto", "troco_txt",
                                  "horario", "limite", "numero"})
            QVERIFY2(o.contains(QLatin1String(chave)), chave);

        QCOMPARE(lerClienteApi(7, 1001, chaveApi).object().value("sts").toString(), QStringLiteral("Aprovado"));
        QCOMPARE(lerClienteApi(7, 1003, chaveApi).object().value("sts").toString(), QStringLiteral("Cancelado"));
        QCOMPARE(lerClienteApi(7, 1003, chaveApi).object().value("info_final").toString(),
                 QStringLiteral("motivo:\nCliente desistiu do pedido"));
        // Another store's order is not found.
        QVERIFY(lerClienteApi(8, 1002, chaveApi).isNull());
        QVERIFY(lerClienteApi(7, 1801, chaveApi).isNull());
    }

    // The lines in time order: the two flavours of one pizza share a time.
    void linhasDoPedido()
    {
        const QJsonArray l = readOrder(7, 1004, chaveApi).array();
        QCOMPARE(campo(l, "nome_item"), (QStringList{"Frango com Catupiry", "Chocolate",
                                                     "Coca-Cola Lata 350ml", "Pudim"}));
        QCOMPARE(campo(l, "tipo"), (QStringList{"0", "0", "1", "1"}));
        QCOMPARE(campo(l, "max_item"), (QStringList{"2", "2", "1", "1"}));
        QCOMPARE(campo(l, "qty"), (QStringList{"1", "1", "2", "1"}));
        QCOMPARE(campo(l, "nome"), (QStringList{"Grande", "Grande", "Lata 350ml", "Único"}));
        QCOMPARE(campo(l, "tipocardapio"), (QStringList{"Pizza Salgada", "Pizza Doce", "Refrigerante", "Sobremesa"}));
        QCOMPARE(campo(l, "item_menu"), (QStringList{"Pizzas", "Pizzas", "Bebidas", "Sobremesas"}));
        QCOMPARE(campo(l, "status"), (QStringList{"0", "0", "0", "0"}));
        // Times as whole decimal texts (a table model cuts big numbers).
        QCOMPARE(l.at(0)["time"].toString(), l.at(1)["time"].toString());
        QCOMPARE(l.at(0)["time"].toString().toLongLong() + 1, l.at(2)["time"].toString().toLongLong());
        QVERIFY(readOrder(8, 1004, chaveApi).isNull());
    }

    // A receipt shows the size of pizza parts alone, and the lines of the
    // sections a pizza is not split in (max_sel 1: drinks, desserts) are no
    // pizza parts: each item of those sections in the demo menu is sold in
    // one size, so that its name alone tells it apart on the receipt.
    void itensDoReciboSemTamanhoTemUmSo()
    {
        QSqlQuery q(servico->banco());
        QVERIFY(q.exec(QStringLiteral(
            "select i.nome_item from item_cardapio i "
            "inner join precoitem p on p.id_itemcardapio=i.id_itemcardapio "
            "inner join cardapio c on c.id_precoitem=p.id_precoitem "
            "inner join menu m on m.id_menu=c.id_menu where m.max_sel<=1 "
            "group by i.id_itemcardapio, i.nome_item having count(distinct p.id_tamanho)>1 "
            "order by i.nome_item")));
        QStringList emVariosTamanhos;
        while (q.next())
            emVariosTamanhos << q.value(0).toString();
        QCOMPARE(emVariosTamanhos, QStringList());
    }

    // A status change is written (with the note) and, a moment later, told
    // to the store's desks as the web side does.
    void statusDoPedido_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QString>("aviso");

        const QString motivo = QStringLiteral("motivo:\nsem massa");
        QTest::newRow("aprovado") << 1 << "Sem cebola" << "aprovado:8:1801";
        QTest::newRow("cancelado") << 2 << motivo << "cancelado:8:1801";
        // The note is stored as sent, an empty one too.
        QTest::newRow("entregue") << 3 << "" << "";
    }

    void statusDoPedido()
    {
        QFETCH(int, status);
        QFETCH(QString, nota);
        QFETCH(QString, aviso);

        BrokerEspiao espiao;
        QString erro;
        QVERIFY2(espiao.conectar(&erro), qPrintable(erro));
        QTRY_VERIFY_WITH_TIMEOUT(servico->textoLog().contains("broker: conectado"), 10000);

        QVERIFY(atualizaStatusPedidoApi(status, 1801, nota));
        QCOMPARE(servico->valor("select status from pedido where id_pedido=1801").toInt(), status);
        QCOMPARE(servico->valor("select info_final from pedido where id_pedido=1801").toString(), nota);
        QCOMPARE(checkOpenOrder(8, chaveApi).object().value("neworders"), QJsonValue(false));
        if (aviso.isEmpty()) {
            espiao.coletar(1000);
            QVERIFY(!espiao.recebidas().join('|').contains(":8:1801"));
        } else {
            QVERIFY(espiao.esperarTexto(aviso, 5000));
        }
        QVERIFY(!atualizaStatusPedidoApi(1, 999999, QString()));
    }

    // The item manager's lists: by menu section, type, size and status, and
    // with type and size given by name (percent-encoded on the way).
    void itens_data()
    {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QStringList>("codigos");

        const QString s = QStringLiteral("/api/itens/leritensmenubystatus/");
        const QString s2 = QStringLiteral("/api/itens/leritensmenubystatus2/");
        QTest::newRow("grandes à venda")
            << s + "71/0/73/1/" << QStringList{"CAL-G", "CHO-G", "FRC-G", "MAR-G", "POR-G", "QQJ-G"};
        QTest::newRow("pausados") << s + "71/0/0/0/" << QStringList{"ROJ-B", "ROJ-G"};
        QTest::newRow("filtro no nome") << s + "71/0/0/1/Cala" << QStringList{"CAL-B", "CAL-M", "CAL-G"};
        QTest::newRow("tipo e tamanho") << s + "72/73/74/1/" << QStringList{"COC-L", "GUA-L"};
        QTest::newRow("seção de outra loja") << s + "81/0/0/1/" << QStringList{"MUS-G"};
        QTest::newRow("por nome, com espaço")
            << s2 + "71/" + QUrl::toPercentEncoding("Pizza Doce") + "/Grande/1/" << QStringList{"CHO-G"};
        QTest::newRow("por nome, com acento")
            << s2 + "71//" + QUrl::toPercentEncoding("Média") + "/1/Frango" << QStringList{"FRC-M"};
        QTest::newRow("happy hour") << "/api/itens/leritensmenubyhh/71/71/73/Cal" << QStringList{"CAL-G"};
        QTest::newRow("seção inteira, sem status")
            << "/api/itens/leritensmenu/72/0/0" << QStringList{"COC-2", "COC-L", "GUA-2", "GUA-L"};
    }

    void itens()
    {
        QFETCH(QString, caminho);
        QFETCH(QStringList, codigos);

        const QJsonDocument d = get(caminho);
        QVERIFY(d.isArray());
        QCOMPARE(campo(d.array(), "id"), codigos);
    }

    // Every key the item table and the promotions table read, with types
    // that survive the table model.
    void camposDoItem()
    {
        const QJsonObject o = get("/api/itens/leritensmenubystatus/71/0/73/1/Calabresa").array().at(0).toObject();
        QCOMPARE(o.value("id").toString(), QStringLiteral("CAL-G"));
        QCOMPARE(o.value("preco").toString(), QStringLiteral("52.50"));
        QCOMPARE(o.value("dia_semana").toInt(), 127);
        QCOMPARE(o.value("id_cardapio").toInt(), 17023);
        QCOMPARE(o.value("id_precoitem").toInt(), 7023);
        QCOMPARE(o.value("id_itemcardapio").toInt(), 702);
        QCOMPARE(o.value("id_tamanho").toInt(), 73);
        QCOMPARE(o.value("id_tipocardapio").toInt(), 71);
        QCOMPARE(o.value("nome").toString(), QStringLiteral("Grande"));
        QCOMPARE(o.value("tipocardapio").toString(), QStringLiteral("Pizza Salgada"));
        for (const char *chave : {"nome_item", "descricao_item", "mask_cardapio", "info_cardapio"})
            QVERIFY2(o.contains(QLatin1String(chave)), chave);
        // Happy hour of the same row: promotional and normal price, Monday-first days.
        QCOMPARE(o.value("precohh").toString(), QStringLiteral("45.00"));
        QCOMPARE(o.value("preconorm").toString(), QStringLiteral("52.50"));
        QCOMPARE(o.value("diasemanahh").toInt(), 31);
        QVERIFY(!o.value("Início").toString().isEmpty());
        QCOMPARE(o.value("Item").toString(), QStringLiteral("Calabresa"));

        const QJsonArray menus = lerMenuApi(7, chaveApi).array();
        QCOMPARE(campo(menus, "item_menu"), (QStringList{"Pizzas", "Bebidas", "Sobremesas"}));
        QCOMPARE(menus.at(0)["max_sel"].toInt(), 2);
        QCOMPARE(campo(lerTipoApi(7, chaveApi).array(), "tipocardapio"),
                 (QStringList{"Pizza Salgada", "Pizza Doce", "Refrigerante", "Sobremesa"}));
        QCOMPARE(campo(lerTamanhoApi(8, chaveApi).array(), "nome"), QStringList{"Grande"});
    }

    // A new item is three chained rows in one transaction; its code is then
    // taken. Edits, price and sale status reach their rows.
    void gravarItens()
    {
        QVERIFY(!checkSkuApi(7, QStringLiteral("NAP-G"), chaveApi));
        QVERIFY(inserirItemApi(7, 71, QStringLiteral("Napolitana"), QStringLiteral("Tomate e alho"), 71, 73, 57.5f,
                               QStringLiteral("NAP-G"), 127, 3, 1));
        QVERIFY(checkSkuApi(7, QStringLiteral("NAP-G"), chaveApi));
        QVERIFY(!checkSkuApi(8, QStringLiteral("NAP-G"), chaveApi));
        QSqlQuery q(servico->banco());
        QVERIFY(q.exec("select i.nome_item, p.preco, c.ativo, c.dia_semana, c.info_cardapio, c.mask_cardapio, "
                       "c.id_cardapio, p.id_precoitem, i.id_itemcardapio, i.caixa from cardapio c "
                       "join precoitem p on c.id_precoitem=p.id_precoitem "
                       "join item_cardapio i on p.id_itemcardapio=i.id_itemcardapio where p.id='NAP-G'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Napolitana"));
        QCOMPARE(q.value(1).toDouble(), 57.5);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), 127);
        QCOMPARE(q.value(4).toInt(), 1);
        QCOMPARE(q.value(5).toInt(), 3);
        QCOMPARE(q.value(9).toInt(), 0);
        const int cardapio = q.value(6).toInt(), preco = q.value(7).toInt(), item = q.value(8).toInt();

        // The same code again is refused and leaves no half item behind.
        const int itens = servico->valor("select count(*) from item_cardapio").toInt();
        QVERIFY(!inserirItemApi(7, 71, QStringLiteral("Outra"), QString(), 71, 73, 50.f, QStringLiteral("NAP-G"),
                                127, 0, 0));
        QVERIFY(!inserirItemApi(7, 81, QStringLiteral("Outra"), QString(), 71, 73, 50.f, QStringLiteral("X-1"),
                                127, 0, 0));
        QCOMPARE(servico->valor("select count(*) from item_cardapio").toInt(), itens);

        QVERIFY(editarItemApi(item, QStringLiteral("Napolitana Especial"), QStringLiteral("Com burrata"), 71, preco,
                              72, 61.25f, QStringLiteral("NAP-M"), cardapio, 9));
        QVERIFY(q.exec(QStringLiteral("select i.nome_item, i.descricao_item, p.preco, p.id, p.id_tamanho, "
                                      "c.id_tamanho, c.info_cardapio from cardapio c "
                                      "join precoitem p on c.id_precoitem=p.id_precoitem "
                                      "join item_cardapio i on p.id_itemcardapio=i.id_itemcardapio "
                                      "where c.id_cardapio=%1").arg(cardapio)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Napolitana Especial"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Com burrata"));
        QCOMPARE(q.value(2).toDouble(), 61.25);
        QCOMPARE(q.value(3).toString(), QStringLiteral("NAP-M"));
        QCOMPARE(q.value(4).toInt(), 72);
        QCOMPARE(q.value(5).toInt(), 72);
        QCOMPARE(q.value(6).toInt(), 9);
        QVERIFY(!editarItemApi(item, QStringLiteral("X"), QString(), 71, 7011, 72, 1.f, QString(), cardapio, 0));

        QVERIFY(atualizaPrecoApi(7011, 33.5f));
        QCOMPARE(servico->valor("select preco from precoitem where id_precoitem=7011").toDouble(), 33.5);
        QVERIFY(atualizaAtivoApi(17011, 0));
        QCOMPARE(servico->valor("select ativo from cardapio where id_cardapio=17011").toInt(), 0);
        QVERIFY(atualizaPrecoPdvApi(7, QStringLiteral("MAR-G"), 58.f));
        QCOMPARE(servico->valor("select preco from precoitem where id='MAR-G'").toDouble(), 58.0);
        QVERIFY(atualizaStatusPdvApi({7}, {QStringLiteral("MAR-G")}, {0}));
        QCOMPARE(servico->valor("select ativo from cardapio where id_cardapio=17013").toInt(), 0);
    }

    void feriados()
    {
        QVERIFY(inserirFeriadoApi(7, QStringLiteral("07/09"), QStringLiteral("Independência"), chaveApi));
        QCOMPARE(campo(lerFeriadoApi(7, chaveApi).array(), "data"),
                 (QStringList{"01/01", "25/01", "07/09", "25/12"}));
        QVERIFY(!inserirFeriadoApi(7, QStringLiteral("31/02"), QStringLiteral("Nunca"), chaveApi));
        QVERIFY(!inserirFeriadoApi(7, QStringLiteral("08/09"), QString(), chaveApi));
        QVERIFY(apagarFeriadoApi(7, QStringLiteral("07/09")));
        QVERIFY(!apagarFeriadoApi(7, QStringLiteral("07/09")));
        QCOMPARE(lerFeriadoApi(7, chaveApi).array().size(), 3);
        QVERIFY(lerFeriadoApi(8, chaveApi).array().isEmpty());
    }

    void happyHour()
    {
        const QDateTime inicio(QDate(2030, 5, 1), QTime(18, 0));
        const QDateTime fim(QDate(2030, 5, 31), QTime(20, 30));
        QVERIFY(gravarHappyHourApi(7, 7011, inicio, fim, 25.f, 65));
        QSqlQuery q(servico->banco());
        QVERIFY(q.exec("select preco, inicio, fim, diasemana from happyhour where id_precoitem=7011"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 25.0);
        QCOMPARE(q.value(1).toLongLong(), inicio.toSecsSinceEpoch());
        QCOMPARE(q.value(2).toLongLong(), fim.toSecsSinceEpoch());
        QCOMPARE(q.value(3).toInt(), 65);
        const QJsonObject o = lerItensMenuByHHApi(71, 71, 71, QStringLiteral("Marg"), chaveApi).array().at(0).toObject();
        QCOMPARE(o.value("Início").toString(), QStringLiteral("01/05/2030 18:00"));
        QCOMPARE(o.value("Final").toString(), QStringLiteral("31/05/2030 20:30"));
        QCOMPARE(o.value("precohh").toString(), QStringLiteral("25.00"));
        // A price row of another store is not this store's to change.
        QVERIFY(!gravarHappyHourApi(7, 8011, inicio, fim, 30.f, 1));
    }

    // A customer's order from the command line: written with its lines and
    // total, announced as "pedido_novo:<store>", listed as a new order.
    void novoPedidoPelaLinhaDeComando()
    {
        BrokerEspiao espiao;
        QString erro;
        QVERIFY2(espiao.conectar(&erro), qPrintable(erro));

        QString saida;
        const int pedido = servico->novoPedido(8, &saida);
        QVERIFY2(pedido > 1801, qPrintable(saida));
        QVERIFY(espiao.esperarTexto(QStringLiteral("pedido_novo:8"), 5000));

        QSqlQuery q(servico->banco());
        QVERIFY(q.exec(QStringLiteral("select id_pizzaria, status, valor, taxa_entrega, modo_pag, data, limite "
                                      "from pedido where id_pedido=%1").arg(pedido)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 8);
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(3).toDouble(), 6.0);
        // The payment by code, as the database edition reads it, and by name
        // in the header the REST programs read.
        const QMap<int, QString> nomes{{1, "Dinheiro"}, {3, "PIX"}, {4, "Máquina de Cartão"}};
        QVERIFY2(nomes.contains(q.value(4).toInt()), qPrintable(q.value(4).toString()));
        QCOMPARE(lerClienteApi(8, pedido, chaveApi).object().value("modopag").toString(),
                 nomes.value(q.value(4).toInt()));
        // Store 8 waits 50 minutes for a delivery.
        QCOMPARE(q.value(6).toLongLong() - q.value(5).toLongLong(), qint64(50 * 60));
        // Store 8 sells one pizza: one line of it at 45.00.
        QCOMPARE(q.value(2).toDouble(), 45.0);
        QCOMPARE(servico->valor(QStringLiteral("select count(*) from pedido_detalhe where id_pedido=%1").arg(pedido))
                     .toInt(),
                 1);

        const qint64 agora = QDateTime::currentSecsSinceEpoch();
        const QJsonArray l = lerListaPedidosApi(8, agora - 86400, agora + 7200, chaveApi).array();
        QCOMPARE(l.at(0)["id_pedido"].toInt(), pedido);
        QCOMPARE(l.at(0)["sts"].toString(), QStringLiteral("PEDIDO NOVO"));

        int codigo = 0;
        QVERIFY(!servico->rodar({QStringLiteral("--novo-pedido"), QStringLiteral("99")}, &saida, &codigo));
        QVERIFY(codigo != 0);
    }

    // Orders of the demo store 7 mix pizzas and the other sections; the
    // total follows the lines (a split pizza costs its dearest flavour).
    void totalDoNovoPedido()
    {
        for (int i = 0; i < 5; ++i) {
            QString saida;
            const int pedido = servico->novoPedido(7, &saida);
            QVERIFY2(pedido > 0, qPrintable(saida));
            QSqlQuery q(servico->banco());
            QVERIFY(q.exec(QStringLiteral(
                "select d.qty, d.tipo, d.time, p.preco from pedido_detalhe d "
                "join cardapio c on d.id_cardapio=c.id_cardapio join precoitem p on c.id_precoitem=p.id_precoitem "
                "where d.id_pedido=%1").arg(pedido)));
            QMap<qint64, double> pizzas;
            double total = 0;
            int linhas = 0;
            while (q.next()) {
                ++linhas;
                if (q.value(1).toInt() == 0)
                    pizzas[q.value(2).toLongLong()] = qMax(pizzas.value(q.value(2).toLongLong()), q.value(3).toDouble());
                else
                    total += q.value(0).toInt() * q.value(3).toDouble();
            }
            for (double p : pizzas)
                total += p;
            QVERIFY(linhas >= 1);
            QCOMPARE(servico->valor(QStringLiteral("select valor from pedido where id_pedido=%1").arg(pedido)).toDouble(),
                     total);
        }
    }

    // What the stand-in refuses: unknown paths and methods, numbers in the
    // wrong JSON type, texts where numbers belong.
    void pedidosInvalidos_data()
    {
        QTest::addColumn<QByteArray>("metodo");
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("status");

        QTest::newRow("caminho desconhecido") << QByteArray("GET") << QByteArray("/prj/api/orders/nada/7")
                                              << QByteArray() << 404;
        QTest::newRow("método errado") << QByteArray("GET") << QByteArray("/prj/api/orders/orderstatus")
                                       << QByteArray() << 404;
        QTest::newRow("loja não numérica") << QByteArray("GET") << QByteArray("/prj/api/orders/checkopen/sete")
                                           << QByteArray() << 400;
        QTest::newRow("status como texto")
            << QByteArray("PUT") << QByteArray("/prj/api/orders/orderstatus")
            << QByteArray(R"({"id_pedido":1004,"status":"1","info_final":""})") << 400;
        QTest::newRow("ativo como número")
            << QByteArray("PUT") << QByteArray("/prj/api/itens/statusbyid")
            << QByteArray(R"({"ativo":1,"id_cardapio":17011})") << 400;
        QTest::newRow("status de loja desconhecido")
            << QByteArray("PUT") << QByteArray("/prj/api/merchants/status")
            << QByteArray(R"({"status":"ABERTO","id_pizzaria":7})") << 400;
        QTest::newRow("corpo que não é JSON")
            << QByteArray("PUT") << QByteArray("/prj/api/merchants/wait") << QByteArray("espera=5") << 400;
        // Whole numbers past their type's range, never bound as something else.
        QTest::newRow("espera 5e9")
            << QByteArray("PUT") << QByteArray("/prj/api/merchants/wait") << QByteArray(R"({"id":7,"espera":5e9})")
            << 400;
        QTest::newRow("espera 2^31")
            << QByteArray("PUT") << QByteArray("/prj/api/merchants/wait")
            << QByteArray(R"({"id":7,"espera":2147483648})") << 400;
        QTest::newRow("pedido 1e48")
            << QByteArray("PUT") << QByteArray("/prj/api/orders/orderstatus")
            << QByteArray(R"({"id_pedido":1e48,"status":1,"info_final":""})") << 400;
        QTest::newRow("início 1e300")
            << QByteArray("PUT") << QByteArray("/prj/api/itens/happyhourbyidpreco/7")
            << QByteArray(R"({"id_preco":7011,"preco":"25","start":1e300,"end":1e300,"diasemana":1})") << 400;
        QTest::newRow("fim 2^63")
            << QByteArray("PUT") << QByteArray("/prj/api/itens/happyhourbyidpreco/7")
            << QByteArray(R"({"id_preco":7011,"preco":"25","start":0,"end":9223372036854775808,"diasemana":1})")
            << 400;
        // A text longer than its column is the request's fault.
        QTest::newRow("descrição longa demais")
            << QByteArray("POST") << QByteArray("/prj/api/itens/feriado/7")
            << (R"({"data":"07/09","descricao":")" + QByteArray(129, 'x') + R"("})") << 400;
        QTest::newRow("preço fora do campo")
            << QByteArray("PUT") << QByteArray("/prj/api/itens/pricebyid")
            << QByteArray(R"({"preco":"1e20","id_precoitem":7011})") << 400;
    }

    void pedidosInvalidos()
    {
        QFETCH(QByteArray, metodo);
        QFETCH(QByteArray, caminho);
        QFETCH(QByteArray, corpo);
        QFETCH(int, status);

        const Resposta r = pedir(metodo, caminho, credenciais(), corpo);
        QCOMPARE(r.status, status);
        const QJsonObject o = QJsonDocument::fromJson(r.corpo).object();
        QCOMPARE(o.value("status"), QJsonValue(false));
        QVERIFY(!o.value("message").toString().isEmpty());
        QCOMPARE(servico->valor("select status from pedido where id_pedido=1004").toInt(), 0);
    }

    // The stand-in reconnects between requests when the server has dropped
    // its connection (a restart, a night's idle time-out).
    void reconectaEntrePedidos()
    {
        QVERIFY(!lerStatusLoja2Api(7).isNull());
        QSqlQuery q(servico->banco());
        QVERIFY(q.exec(QStringLiteral("select id from information_schema.processlist "
                                      "where db='%1' and id<>connection_id()")
                           .arg(servico->nomeBanco)));
        int derrubadas = 0;
        while (q.next()) {
            QSqlQuery kill(servico->banco());
            derrubadas += kill.exec(QStringLiteral("kill %1").arg(q.value(0).toLongLong()));
        }
        QVERIFY(derrubadas > 0);
        QCOMPARE(lerStatusLoja2Api(7).object().value("espera").toString(), QStringLiteral("40"));
    }

    // A request without the right credentials is answered from its head and
    // the connection closed: its body is never waited for.
    void corpoSemCredenciaisNaoELido_data()
    {
        QTest::addColumn<bool>("comUsuario");
        QTest::newRow("sem credenciais") << false;
        QTest::newRow("chave errada") << true;
    }
    void corpoSemCredenciaisNaoELido()
    {
        QFETCH(bool, comUsuario);
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(servico->porta()));
        QVERIFY(s.waitForConnected(3000));
        QByteArray cabeca = "PUT /prj/api/merchants/wait HTTP/1.1\r\nHost: x\r\n"
                            "Content-Length: 4194304\r\nX-API-KEY: x\r\n";
        if (comUsuario)
            cabeca += credenciais().at(0).first + ": " + credenciais().at(0).second + "\r\n";
        s.write(cabeca + "\r\n" + QByteArray(1000, '{'));
        QTRY_COMPARE_WITH_TIMEOUT(s.state(), QAbstractSocket::UnconnectedState, 10000);
        const QByteArray resposta = s.readAll();
        QVERIFY2(resposta.startsWith("HTTP/1.1 401 "), resposta.constData());
        QVERIFY(resposta.contains("\r\nConnection: close\r\n"));
    }

    // A request that cannot be read is refused from its head with the status
    // for its fault, and the connection closed: nothing after it can be told
    // apart from a request.
    void pedidoIlegivelRecusado_data()
    {
        QTest::addColumn<QByteArray>("cabeca");
        QTest::addColumn<QByteArray>("status");
        const QByteArray linha = "PUT /prj/api/merchants/wait HTTP/1.1\r\nHost: x\r\n";
        QTest::newRow("linha de pedido") << QByteArray("PUT /prj/api/merchants/wait\r\n") << QByteArray("400");
        QTest::newRow("cabeçalho sem dois-pontos") << linha + "X-API-KEY x\r\n" << QByteArray("400");
        QTest::newRow("Content-Length inválido") << linha + "Content-Length: -4\r\n" << QByteArray("400");
        QTest::newRow("corpo além de 4 MiB") << linha + "Content-Length: 4194305\r\n" << QByteArray("413");
        QTest::newRow("cabeça além de 64 KiB") << linha + "X-A: " + QByteArray(64 * 1024, 'a') + "\r\n"
                                               << QByteArray("431");
        QTest::newRow("Transfer-Encoding") << linha + "Transfer-Encoding: chunked\r\n" << QByteArray("501");
    }
    void pedidoIlegivelRecusado()
    {
        QFETCH(QByteArray, cabeca);
        QFETCH(QByteArray, status);
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(servico->porta()));
        QVERIFY(s.waitForConnected(3000));
        for (const auto &c : credenciais())
            cabeca += c.first + ": " + c.second + "\r\n";
        s.write(cabeca + "\r\n{}" + "GET /prj/api/itens/menu/7 HTTP/1.1\r\n\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(s.state(), QAbstractSocket::UnconnectedState, 10000);
        const QByteArray resposta = s.readAll();
        QVERIFY2(resposta.startsWith("HTTP/1.1 " + status + ' '), resposta.constData());
        QVERIFY(resposta.contains("\r\nConnection: close\r\n"));
        QCOMPARE(resposta.count("HTTP/1.1 "), 1);
    }

    // Idle connections beyond the cap make room for a client that asks: the
    // quietest are closed, and the client is served.
    void conexoesOciosasNaoParamOServico()
    {
        std::vector<std::unique_ptr<QTcpSocket>> ociosas;
        for (int i = 0; i < 300; ++i) {
            ociosas.push_back(std::make_unique<QTcpSocket>());
            ociosas.back()->connectToHost(QHostAddress::LocalHost, quint16(servico->porta()));
            QVERIFY(ociosas.back()->waitForConnected(5000));
        }
        QCOMPARE(pedir("GET", "/prj/api/itens/menu/7", credenciais()).status, 200);
        auto fechadas = [&ociosas] {
            return std::count_if(ociosas.begin(), ociosas.end(), [](const auto &s) {
                return s->state() == QAbstractSocket::UnconnectedState;
            });
        };
        // 256 at most: the 45 opened first went.
        QTRY_VERIFY_WITH_TIMEOUT(fechadas() >= 300 + 1 - 256, 10000);
        for (int i = 0; i < 300 + 1 - 256; ++i)
            QCOMPARE(ociosas.at(i)->state(), QAbstractSocket::UnconnectedState);
    }
};

QTEST_MAIN(TstE2eServico)
#include "tst_e2e_servico.moc"
