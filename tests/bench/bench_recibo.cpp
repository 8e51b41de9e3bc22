#include "balcao/recibo.h"

#include <QtTest>

// Building the receipt of a 200-line order; the goal is well under 1 ms.
class BenchRecibo : public QObject
{
    Q_OBJECT

private slots:
    void pedidoDe200Linhas();
};

void BenchRecibo::pedidoDe200Linhas()
{
    const QJsonObject cab{{"nome_user", "Maria Souza"},   {"userfone", "(19) 99876-5432"},
                          {"rua", "Rua das Flores"},      {"numero", "250"},
                          {"apto_num", "12"},             {"complemento", "Bloco B"},
                          {"bairro", "Cambuí"},           {"cidade", "Campinas"},
                          {"referencia", "Perto da praça"}, {"info_final", "Tocar & esperar"},
                          {"valor", "989.90"},            {"desconto", "10"},
                          {"taxa_entrega", "7.50"},       {"modopag", "Dinheiro"},
                          {"troco_txt", "1000"},          {"cpf", "123.456.789-00"},
                          {"horario", "(12/03/24 19:42)"}, {"limite", "20:30"}};
    QJsonArray itens;
    for (int i = 0; i < 200; ++i) {
        itens.append(QJsonObject{{"qty", "1"},
                                 {"item_menu", "Pizzas"},
                                 {"nome", "Grande"},
                                 {"nome_item", QStringLiteral("Sabor %1").arg(i)},
                                 {"max_item", "2"},
                                 {"info", i % 5 ? "" : "sem <cebola>"},
                                 {"tipo", i % 3 == 2 ? "1" : "0"},
                                 {"status", "0"},
                                 {"time", QString::number(i / 3 + 1)},
                                 {"data", "1710283320"},
                                 {"tipocardapio", "Pizza"}});
    }
    const Recibo::Loja loja{"Pizzaria Bella", "Av. Brasil, 100", "Centro", "Campinas",
                            "(19) 3232-1000", "12.345.678/0001-90"};
    QString html;
    QBENCHMARK {
        html = Recibo::montarRecibo(4521, cab, itens, loja, Recibo::Formato());
    }
    QVERIFY(html.endsWith(QStringLiteral("Não é documento fiscal<br><br>")));
}

QTEST_GUILESS_MAIN(BenchRecibo)
#include "bench_recibo.moc"
