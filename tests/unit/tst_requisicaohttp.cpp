#include <QtTest>

#include "http/requisicaohttp.h"

// Reading requests from raw bytes, as the stand-in and the fake REST service
// both do: what a whole request gives, what waits for more bytes, and which
// faults refuse a request before its body is read.

using Estado = LeituraHttp::Estado;
Q_DECLARE_METATYPE(Estado)
Q_DECLARE_METATYPE(ErroHttp)

// Names in failure messages instead of bare numbers.
char *toString(const Estado &e)
{
    const char *nomes[] = {"Incompleta", "Pronta", "Erro"};
    return qstrdup(nomes[int(e)]);
}

char *toString(const ErroHttp &e)
{
    const char *nomes[] = {"Nenhum",     "LinhaInvalida", "CabecalhoInvalido",      "TamanhoInvalido",
                           "CabecaGrande", "CorpoGrande", "CodificacaoNaoSuportada"};
    return qstrdup(nomes[int(e)]);
}

namespace {

QByteArray pedido(const QByteArray &linha, const QByteArray &cabecalhos = {}, const QByteArray &corpo = {})
{
    return linha + "\r\n" + cabecalhos + "\r\n" + corpo;
}

} // namespace

class TstRequisicaoHttp : public QObject
{
    Q_OBJECT
private slots:
    void leitura_data()
    {
        QTest::addColumn<QByteArray>("dados");
        QTest::addColumn<Estado>("estado");
        QTest::addColumn<ErroHttp>("erro");
        QTest::addColumn<QByteArray>("metodo");
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("tamanho");

        const auto pronta = [](const char *nome, const QByteArray &dados, const QByteArray &metodo,
                               const QByteArray &caminho, const QByteArray &corpo, int tamanho = -1) {
            QTest::newRow(nome) << dados << Estado::Pronta << ErroHttp::Nenhum << metodo << caminho << corpo
                                << (tamanho < 0 ? int(dados.size()) : tamanho);
        };
        const auto recusa = [](const char *nome, const QByteArray &dados, ErroHttp erro) {
            QTest::newRow(nome) << dados << Estado::Erro << erro << QByteArray() << QByteArray() << QByteArray()
                                << 0;
        };
        const auto incompleta = [](const char *nome, const QByteArray &dados) {
            QTest::newRow(nome) << dados << Estado::Incompleta << ErroHttp::Nenhum << QByteArray() << QByteArray()
                                << QByteArray() << 0;
        };

        const QByteArray get = pedido("GET /prj/api/itens/menu/7?ativo=1 HTTP/1.1", "Host: 127.0.0.1\r\n");
        const QByteArray put = pedido("PUT /prj/api/merchants/wait HTTP/1.1", "Content-Length: 9\r\n",
                                      R"({"id":7})" "\n");
        pronta("sem corpo, consulta fora do caminho", get, "GET", "/prj/api/itens/menu/7", "");
        pronta("corpo por Content-Length", put, "PUT", "/prj/api/merchants/wait", "{\"id\":7}\n");
        pronta("outro pedido logo atrás", put + get, "PUT", "/prj/api/merchants/wait", "{\"id\":7}\n",
               put.size());
        pronta("caminho codificado fica como veio", pedido("GET /a%2Fb%20c HTTP/1.1"), "GET", "/a%2Fb%20c", "");
        pronta("HTTP/1.0", pedido("GET / HTTP/1.0"), "GET", "/", "");
        pronta("linhas terminadas só por LF", "GET / HTTP/1.1\nHost: a\r\n\r\n", "GET", "/", "");
        pronta("dois Content-Length iguais",
               pedido("POST /a HTTP/1.1", "Content-Length: 2\r\ncontent-length: 2\r\n", "{}"), "POST", "/a", "{}");
        pronta("Content-Length zero", pedido("PUT /a HTTP/1.1", "Content-Length: 0\r\n"), "PUT", "/a", "");

        incompleta("nada", "");
        incompleta("cabeça pela metade", "GET /prj/api/itens/menu/7 HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        incompleta("corpo pela metade", put.left(put.size() - 1));

        recusa("linha de pedido vazia", pedido(""), ErroHttp::LinhaInvalida);
        recusa("sem versão", pedido("GET /"), ErroHttp::LinhaInvalida);
        recusa("dois espaços", pedido("GET  / HTTP/1.1"), ErroHttp::LinhaInvalida);
        recusa("versão desconhecida", pedido("GET / HTTP/2.0"), ErroHttp::LinhaInvalida);
        recusa("método com separador", pedido("GE(T / HTTP/1.1"), ErroHttp::LinhaInvalida);
        recusa("alvo com byte de controle", pedido("GET /a\x01 HTTP/1.1"), ErroHttp::LinhaInvalida);
        recusa("cabeçalho sem dois-pontos", pedido("GET / HTTP/1.1", "Host 127.0.0.1\r\n"),
               ErroHttp::CabecalhoInvalido);
        recusa("nome vazio", pedido("GET / HTTP/1.1", ": x\r\n"), ErroHttp::CabecalhoInvalido);
        recusa("espaço antes dos dois-pontos", pedido("PUT / HTTP/1.1", "Content-Length : 5\r\n"),
               ErroHttp::CabecalhoInvalido);
        recusa("linha dobrada", pedido("GET / HTTP/1.1", "X-A: 1\r\n  2\r\n"), ErroHttp::CabecalhoInvalido);
        recusa("CR solto no valor", pedido("GET / HTTP/1.1", "X-A: 1\rX-B: 2\r\n"), ErroHttp::CabecalhoInvalido);
        recusa("Content-Length negativo", pedido("PUT / HTTP/1.1", "Content-Length: -1\r\n"),
               ErroHttp::TamanhoInvalido);
        recusa("Content-Length com sinal", pedido("PUT / HTTP/1.1", "Content-Length: +1\r\n", "x"),
               ErroHttp::TamanhoInvalido);
        recusa("Content-Length com letras", pedido("PUT / HTTP/1.1", "Content-Length: 12a\r\n"),
               ErroHttp::TamanhoInvalido);
        recusa("Content-Length vazio", pedido("PUT / HTTP/1.1", "Content-Length:\r\n"), ErroHttp::TamanhoInvalido);
        recusa("Content-Length em lista", pedido("PUT / HTTP/1.1", "Content-Length: 1, 1\r\n", "x"),
               ErroHttp::TamanhoInvalido);
        recusa("dois Content-Length diferentes",
               pedido("PUT / HTTP/1.1", "Content-Length: 1\r\nContent-Length: 2\r\n", "xx"),
               ErroHttp::TamanhoInvalido);
        recusa("Content-Length além do limite", pedido("PUT / HTTP/1.1", "Content-Length: 4194305\r\n"),
               ErroHttp::CorpoGrande);
        recusa("Content-Length além de 64 bits",
               pedido("PUT / HTTP/1.1", "Content-Length: 99999999999999999999999999\r\n"), ErroHttp::CorpoGrande);
        recusa("Transfer-Encoding", pedido("POST / HTTP/1.1", "Transfer-Encoding: chunked\r\n", "2\r\n{}\r\n0\r\n\r\n"),
               ErroHttp::CodificacaoNaoSuportada);
        recusa("Transfer-Encoding com Content-Length",
               pedido("POST / HTTP/1.1", "Content-Length: 2\r\ntransfer-encoding: identity\r\n", "{}"),
               ErroHttp::CodificacaoNaoSuportada);
    }

    void leitura()
    {
        QFETCH(QByteArray, dados);
        QFETCH(Estado, estado);
        QFETCH(ErroHttp, erro);

        const LeituraHttp l = lerRequisicaoHttp(dados);
        QCOMPARE(l.estado, estado);
        QCOMPARE(l.erro, erro);
        if (estado != Estado::Pronta)
            return;
        QTEST(l.requisicao.metodo, "metodo");
        QTEST(l.requisicao.caminho, "caminho");
        QTEST(l.requisicao.corpo, "corpo");
        QTEST(l.tamanho(), "tamanho");
        QCOMPARE(l.requisicao.alvo, dados.mid(l.requisicao.metodo.size() + 1).split(' ').at(0));
    }

    // The stand-in decides on a request from its head before it reads the
    // body: the head alone is enough, and says how much body follows.
    void cabecaAntesDoCorpo()
    {
        const QByteArray cabeca = pedido("PUT /prj/api/merchants/wait HTTP/1.1",
                                         "Content-Length: 4194304\r\nauthorization: Basic dTpz\r\n"
                                             + QByteArray("X-API-KEY:  chave\0x \r\n", 22));
        const QByteArray dados = cabeca + "{\"id\":";

        const LeituraHttp l = lerCabecaHttp(dados);
        QCOMPARE(l.estado, Estado::Pronta);
        QCOMPARE(l.tamanhoCabeca, cabeca.size());
        QCOMPARE(l.tamanhoCorpo, 4 * 1024 * 1024);
        QCOMPARE(l.requisicao.cabecalho("Authorization"), QByteArray("Basic dTpz"));
        // Blanks around a value go; a zero byte stays, for the credential check to refuse.
        QCOMPARE(l.requisicao.cabecalho("x-api-key"), QByteArray("chave\0x", 7));
        QCOMPARE(l.requisicao.cabecalho("Host"), QByteArray());
        QCOMPARE(l.requisicao.cabecalhos.size(), 3);
        QVERIFY(l.requisicao.corpo.isEmpty());

        QCOMPARE(lerRequisicaoHttp(dados).estado, Estado::Incompleta);
    }

    // However the bytes are cut on the way, a request is read only once all
    // of it is in, and then the same as in one piece.
    void chegadaAosPoucos_data()
    {
        QTest::addColumn<QByteArray>("dados");
        QTest::newRow("GET") << pedido("GET /prj/api/itens/menu/7 HTTP/1.1", "Host: 127.0.0.1\r\n");
        QTest::newRow("PUT com corpo") << pedido("PUT /prj/api/pedidos/status HTTP/1.1",
                                                 "Content-Type: application/json\r\nContent-Length: 13\r\n",
                                                 R"({"status":1})" "\n");
    }

    void chegadaAosPoucos()
    {
        QFETCH(QByteArray, dados);
        for (int n = 0; n < dados.size(); ++n)
            QVERIFY2(lerRequisicaoHttp(dados.left(n)).estado == Estado::Incompleta, qPrintable(QString::number(n)));
        const LeituraHttp inteiro = lerRequisicaoHttp(dados);
        QCOMPARE(inteiro.estado, Estado::Pronta);
        QCOMPARE(inteiro.tamanho(), dados.size());
        QCOMPARE(inteiro.requisicao.corpo, dados.mid(dados.indexOf("\r\n\r\n") + 4));
    }

    // Requests sent one after another without waiting are read one by one
    // from the same bytes.
    void pedidosEmSequencia()
    {
        QByteArray dados = pedido("PUT /a HTTP/1.1", "Content-Length: 3\r\n", "GET")
                           + pedido("GET /b HTTP/1.1") + pedido("POST /c HTTP/1.1", "Content-Length: 2\r\n", "{}");
        QList<QByteArray> lidos;
        for (LeituraHttp l = lerRequisicaoHttp(dados); l.estado == Estado::Pronta; l = lerRequisicaoHttp(dados)) {
            lidos << l.requisicao.metodo + ' ' + l.requisicao.caminho + ' ' + l.requisicao.corpo;
            dados.remove(0, l.tamanho());
        }
        QCOMPARE(lidos, (QList<QByteArray>{"PUT /a GET", "GET /b ", "POST /c {}"}));
        QVERIFY(dados.isEmpty());
    }

    // A head may take up to its limit; past it the request is refused as
    // soon as that is certain, without waiting for an end that may never come.
    void limites_data()
    {
        QTest::addColumn<QByteArray>("dados");
        QTest::addColumn<Estado>("estado");
        QTest::addColumn<ErroHttp>("erro");

        const QByteArray linha = "PUT /a HTTP/1.1\r\n";   // 17 bytes
        const auto cabeca = [&linha](int tamanho) {   // a head of that many bytes, its blank line apart
            return linha + "X: " + QByteArray(tamanho - linha.size() - 3, 'x');
        };
        QTest::newRow("cabeça no limite") << cabeca(100) + "\r\n\r\n" << Estado::Pronta << ErroHttp::Nenhum;
        QTest::newRow("cabeça um byte além") << cabeca(101) + "\r\n\r\n" << Estado::Erro << ErroHttp::CabecaGrande;
        QTest::newRow("no limite, fim ainda chegando") << cabeca(100) + "\r\n\r" << Estado::Incompleta
                                                       << ErroHttp::Nenhum;
        QTest::newRow("além do limite sem fim à vista") << cabeca(101) + "\r\n\r" << Estado::Erro
                                                        << ErroHttp::CabecaGrande;
        QTest::newRow("corpo no limite") << linha + "Content-Length: 10\r\n\r\n" + QByteArray(10, '.')
                                         << Estado::Pronta << ErroHttp::Nenhum;
        QTest::newRow("corpo um byte além") << linha + "Content-Length: 11\r\n\r\n" << Estado::Erro
                                            << ErroHttp::CorpoGrande;
    }

    void limites()
    {
        QFETCH(QByteArray, dados);
        QFETCH(Estado, estado);
        QFETCH(ErroHttp, erro);
        const LeituraHttp l = lerRequisicaoHttp(dados, LimitesHttp{100, 10});
        QCOMPARE(l.estado, estado);
        QCOMPARE(l.erro, erro);
    }

    void fecharDepois_data()
    {
        QTest::addColumn<QByteArray>("versao");
        QTest::addColumn<QByteArray>("connection");
        QTest::addColumn<bool>("fechar");
        QTest::newRow("1.1") << QByteArray("HTTP/1.1") << QByteArray() << false;
        QTest::newRow("1.1 keep-alive") << QByteArray("HTTP/1.1") << QByteArray("keep-alive") << false;
        QTest::newRow("1.1 close") << QByteArray("HTTP/1.1") << QByteArray("close") << true;
        QTest::newRow("1.1 close em lista") << QByteArray("HTTP/1.1") << QByteArray("TE, Close") << true;
        QTest::newRow("1.0") << QByteArray("HTTP/1.0") << QByteArray() << true;
        QTest::newRow("1.0 keep-alive") << QByteArray("HTTP/1.0") << QByteArray("keep-alive") << true;
    }

    void fecharDepois()
    {
        QFETCH(QByteArray, versao);
        QFETCH(QByteArray, connection);
        const QByteArray cabecalhos = connection.isEmpty() ? QByteArray() : "Connection: " + connection + "\r\n";
        const LeituraHttp l = lerRequisicaoHttp(pedido("GET / " + versao, cabecalhos));
        QCOMPARE(l.estado, Estado::Pronta);
        QTEST(l.requisicao.fecharDepois(), "fechar");
    }
};

QTEST_GUILESS_MAIN(TstRequisicaoHttp)
#include "tst_requisicaohttp.moc"
