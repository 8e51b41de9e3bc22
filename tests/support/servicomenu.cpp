#include "servicomenu.h"

#include <QTest>

#include "common/globals.h"

namespace ServicoMenu {

QJsonArray menus()
{
    return {QJsonObject{{"id_menu", 12}, {"item_menu", "Pizzas"}, {"mascara", 127},
                        {"max_sel", 1}, {"min_sel", 1}, {"opcional", 0}},
            QJsonObject{{"id_menu", 13}, {"item_menu", "Bebidas"}, {"mascara", 127},
                        {"max_sel", 1}, {"min_sel", 1}, {"opcional", 0}}};
}

QJsonArray tipos()
{
    return {QJsonObject{{"id_tipocardapio", 3}, {"tipocardapio", "Salgada"}},
            QJsonObject{{"id_tipocardapio", 4}, {"tipocardapio", "Doce"}}};
}

QJsonArray tamanhos()
{
    return {QJsonObject{{"id_tamanho", 2}, {"nome", "Grande"}},
            QJsonObject{{"id_tamanho", 1}, {"nome", "Broto"}}};
}

QJsonObject status(bool ok)
{
    return QJsonObject{{"status", ok}};
}

Base::Base()
{
    QVERIFY(srv.isListening());
    QVERIFY(srv.useAsDevServer(dir.filePath(QStringLiteral("desk.ini"))));
    chaveApi = QStringLiteral("chave-teste");
    apiOcupada = false;
    srv.responder("GET", caminhoMenu, 200, menus());
    srv.responder("GET", caminhoTipo, 200, tipos());
    srv.responder("GET", caminhoTamanho, 200, tamanhos());
}

QList<FakeRest::Request> Base::comPrefixo(const QString &prefixo) const
{
    QList<FakeRest::Request> r;
    for (const FakeRest::Request &q : srv.requests())
        if (q.path.startsWith(prefixo))
            r << q;
    return r;
}

QStringList Base::caminhosComPrefixo(const QString &prefixo) const
{
    QStringList r;
    for (const FakeRest::Request &q : comPrefixo(prefixo))
        r << q.path;
    return r;
}

} // namespace ServicoMenu
