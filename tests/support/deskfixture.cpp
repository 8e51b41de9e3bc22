#include "deskfixture.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

#include "common/deskini.h"
#include "common/globals.h"
#include "common/relogio.h"
#include "testenv.h"

void MainWindowSonda::pararTimers()
{
    w->timerTask.stop();
    w->timerTaskPrior.stop();
}

void MainWindowSonda::taskPrior()
{
    w->taskPrior();
    m_intervaloTaskPrior = w->timerTaskPrior.isActive() ? w->timerTaskPrior.interval() : -1;
    pararTimers();
}

void MainWindowSonda::task()
{
    w->task();
    m_intervaloTask = w->timerTask.isActive() ? w->timerTask.interval() : -1;
    pararTimers();
}

bool MainWindowSonda::logar(int tentativas)
{
    for (int i = 0; i < tentativas && !w->iniciado; ++i)
        taskPrior();
    return w->iniciado;
}

DeskFixture::DeskFixture()
{
    QApplication::setQuitOnLastWindowClosed(false);
    m_pastaAnterior = QDir::currentPath();
    if (!dir.isValid() || !rest.isListening())
        return;
    QDir::setCurrent(dir.path());
    if (!rest.useAsDevServer(dir.filePath("desk.ini")))
        return;
    // One request per call: the desk's log-in and status calls are checked
    // here, not the frame's authentication.
    rest.setChallenge(false);
    {
        QSettings ini(dir.filePath("desk.ini"), QSettings::IniFormat);
        ini.setValue("internet/probeUrl", rest.baseUrl() + "/sonda");
    }
    // A Wednesday morning, away from the minute's second 0 and the multiples
    // of 15 s, so no heartbeat or alarm replay happens unless a test asks.
    fixarRelogio(QDateTime(QDate(2024, 5, 15), QTime(10, 20, 7)));

    dadosLoja = QJsonObject{{"id_pizzaria", idLoja},
                            {"nome_da_pizzaria", "Pizzaria Teste"},
                            {"endereco", "Rua das Flores, 12"},
                            {"bairro", "Centro"},
                            {"cidade", "Curitiba"},
                            {"fone1", "41 3333-4444"},
                            {"cnpj", "12.345.678/0001-90"}};
    turnos = QJsonArray{QJsonObject{{"hora_inicio", "11:00"}, {"hora_final", "14:00"}},
                        QJsonObject{{"hora_inicio", "18:00"}, {"hora_final", "23:00"}}};
    scripts();
    m_pronto = escreverConfig();
}

DeskFixture::~DeskFixture()
{
    fixarRelogio(QDateTime());
    QDir::setCurrent(m_pastaAnterior);
    DeskIni::usarArquivo("desk.ini");
}

void DeskFixture::usarLoja(int id)
{
    idLoja = id;
    dadosLoja.insert("id_pizzaria", id);
}

ValoresConfig DeskFixture::configPadrao() const
{
    return ValoresConfig{{CampoConfig::Usuario, "loja7"},
                         {CampoConfig::Senha, "segredo"},
                         {CampoConfig::Host, "localhost"},
                         {CampoConfig::UsuarioBroker, TestEnv::amqpUser()},
                         {CampoConfig::SenhaBroker, TestEnv::amqpPassword()},
                         {CampoConfig::VirtualHost, TestEnv::amqpVhost()},
                         {CampoConfig::PortaBroker, QString::number(TestEnv::amqpPort())},
                         {CampoConfig::Impressoras, ":"},
                         {CampoConfig::ChaveApi, "chave-teste"},
                         {CampoConfig::TamanhoFonte, "13"},
                         {CampoConfig::ModoRelatorio, "modorel:TOPO"},
                         {CampoConfig::Margem, "1"}};
}

bool DeskFixture::escreverConfig(const ValoresConfig &trocas)
{
    return JanelaTeste::gravarConfig(LayoutConfig::Desk, configPadrao(), trocas);
}

std::unique_ptr<MainWindow> DeskFixture::criarJanela()
{
    auto janela = std::make_unique<MainWindow>();
    MainWindowSonda(janela.get()).pararTimers();
    return janela;
}

QList<FakeRest::Request> DeskFixture::pedidos(const QByteArray &metodo, const QString &caminho) const
{
    return rest.requests(metodo, "/prj" + caminho);
}

QStringList DeskFixture::statusEnviados() const
{
    QStringList textos;
    for (const FakeRest::Request &r : pedidos("PUT", "/api/merchants/status"))
        textos << r.json().value("status").toString();
    return textos;
}

void DeskFixture::scripts()
{
    using Req = FakeRest::Request;
    using Reply = FakeRest::Reply;

    rest.responderPrefix("GET", "/prj/api/merchants/getid/", [this](const Req &) {
        return loginAceito ? Reply::json(dadosLoja) : Reply::json(QJsonObject{{"message", "login"}});
    });
    rest.responderPrefix("GET", "/prj/api/merchants/getdiario/", [this](const Req &r) {
        if (turnosFalham)
            return Reply::raw("erro", 500);
        const int dia = r.path.section('/', -1).toInt();
        return Reply::json(turnosPorDia.value(dia, turnos));
    });
    rest.responder("PUT", "/prj/api/merchants/status", [this](const Req &r) {
        statusServico = r.json().value("status").toString() == "OPEN" ? 1 : 0;
        return Reply::json(QJsonObject{{"status", true}});
    });
    rest.responder("PUT", "/prj/api/merchants/wait", [this](const Req &r) {
        esperaServico = r.json().value("espera").toInt();
        return Reply::json(QJsonObject{{"status", true}});
    });
    rest.responder("PUT", "/prj/api/merchants/takeoff", [this](const Req &r) {
        takeoffServico = r.json().value("takeoff").toInt();
        return Reply::json(QJsonObject{{"status", true}});
    });
    rest.responderPrefix("GET", "/prj/api/merchants/getstatus2/", [this](const Req &) {
        if (statusFalha)
            return Reply::raw("erro", 500);
        if (statusComoNumeros)
            return Reply::json(QJsonObject{
                {"espera", esperaServico}, {"takeoff", takeoffServico}, {"status", statusServico}});
        return Reply::json(QJsonObject{{"espera", QString::number(esperaServico)},
                                       {"takeoff", QString::number(takeoffServico)},
                                       {"status", QString::number(statusServico)}});
    });
    rest.responderPrefix("GET", "/prj/api/orders/checkopen/", Reply::json(QJsonObject{{"neworders", false}}));
    rest.responderPrefix("GET", "/prj/api/orders/orderlist/", Reply::json(QJsonArray()));
    rest.responder("GET", "/sonda", [this](const Req &) { return sondaInternet; });
}
