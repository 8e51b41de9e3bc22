#include "r210324fixture.h"

#include "requests210324/globaisr210324.h"

void MainWindowR210324Sonda::task()
{
    w->task();
    m_intervalo = w->timerTask.isActive() ? w->timerTask.interval() : -1;
    w->timerTask.stop();
}

R210324Fixture::R210324Fixture()
{
    R210324::alarme = false;
    if (!m_desk.pronto())
        return;
    m_desk.rest.responderPrefix("GET", "/prj/api/merchants/getstatus/",
                                [this](const FakeRest::Request &) {
                                    if (m_desk.statusFalha)
                                        return FakeRest::Reply::raw("erro", 500);
                                    return FakeRest::Reply::json(statusLoja);
                                });
    // The service holds what was pushed last, as the desk's fake does.
    m_desk.rest.responder("PUT", "/prj/api/merchants/status", [this](const FakeRest::Request &r) {
        const bool aberta = r.json().value("status").toString() == QLatin1String("OPEN");
        m_desk.statusServico = aberta ? 1 : 0;
        statusLoja.insert("status", aberta ? "1" : "0");
        return FakeRest::Reply::json(QJsonObject{{"status", true}});
    });
    m_desk.rest.responderPrefix("GET", "/prj/api/orders/orderlist/",
                                [this](const FakeRest::Request &) {
                                    return FakeRest::Reply::json(listaPedidos);
                                });
    m_pronto = escreverConfig();
}

R210324Fixture::~R210324Fixture()
{
    R210324::alarme = false;
}

ValoresConfig R210324Fixture::configPadrao() const
{
    ValoresConfig v = m_desk.configPadrao();
    v.insert(CampoConfig::NomeBanco, "pedidos");
    v.insert(CampoConfig::PortaBanco, "3306");
    v.insert(CampoConfig::UsuarioBanco, "banco");
    v.insert(CampoConfig::SenhaBanco, "b4nco");
    return v;
}

bool R210324Fixture::escreverConfig(const ValoresConfig &trocas)
{
    return JanelaTeste::gravarConfig(LayoutConfig::R210324, configPadrao(), trocas);
}

std::unique_ptr<R210324::MainWindow> R210324Fixture::criarJanela()
{
    auto janela = std::make_unique<R210324::MainWindow>();
    MainWindowR210324Sonda(janela.get()).timerTask().stop();
    return janela;
}

QList<FakeRest::Request> R210324Fixture::pedidosPrefixo(const QByteArray &metodo,
                                                       const QString &prefixo) const
{
    QList<FakeRest::Request> r;
    for (const FakeRest::Request &q : m_desk.rest.requests())
        if (q.method == metodo && q.path.startsWith("/prj" + prefixo))
            r << q;
    return r;
}

QJsonObject linhaPedido(int numero, const QString &sts)
{
    return QJsonObject{{"id_pedido", QString::number(numero)}, {"hora", "10:05"},
                       {"limite", "10:50"}, {"val", "52.00"}, {"discount", "0.00"}, {"sts", sts}};
}
