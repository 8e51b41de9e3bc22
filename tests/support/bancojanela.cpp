#include "bancojanela.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include "common/deskini.h"
#include "common/relogio.h"
#include "testenv.h"

namespace Banco {

void MainWindowSonda::task()
{
    // The database probe a tick started answers between ticks, as it does a
    // second apart when the timer runs: a server that is up or gone tells in
    // milliseconds, a hung one never does.
    if (w->sondaBanco.emCurso())
        (void)QTest::qWaitFor([this] { return !w->sondaBanco.emCurso(); }, 500);
    w->task();
    m_intervalo = w->timer.isActive() ? w->timer.interval() : -1;
    w->timer.stop();
}

} // namespace Banco

JanelaBancoFixture::JanelaBancoFixture(const QString &base, int idLoja)
    : idLoja(idLoja)
    , banco(base)
{
    QApplication::setQuitOnLastWindowClosed(false);
    m_pastaAnterior = QDir::currentPath();
}

JanelaBancoFixture::~JanelaBancoFixture()
{
    fixarRelogio(QDateTime());
    QDir::setCurrent(m_pastaAnterior);
    DeskIni::usarArquivo("desk.ini");
}

bool JanelaBancoFixture::preparar()
{
    if (!dir.isValid() || !rest.isListening()) {
        m_erro = "pasta temporária ou serviço falso indisponível";
        return false;
    }
    if (!banco.criar()) {
        m_erro = banco.erro();
        return false;
    }
    QDir::setCurrent(dir.path());
    // The shipped desk.ini (the settings cipher's key), with the Internet
    // probe pointed at the fake service.
    QFile::copy(TestEnv::sourceDir() + "/desk.ini", dir.filePath("desk.ini"));
    QFile::setPermissions(dir.filePath("desk.ini"), QFile::ReadOwner | QFile::WriteOwner);
    {
        QSettings ini(dir.filePath("desk.ini"), QSettings::IniFormat);
        ini.setValue("internet/probeUrl", rest.baseUrl() + "/sonda");
    }
    DeskIni::usarArquivo(dir.filePath("desk.ini"));
    // The probe sends no credentials; the page answers it at once.
    rest.setChallenge(false);
    rest.responder("GET", "/som", FakeRest::Reply::none());
    rest.responder("GET", "/sonda", [this](const FakeRest::Request &) {
        return FakeRest::Reply::raw(corpoSonda, 200, atrasoSonda);
    });
    // The alarm sound and the images, where the program finds them.
    QDir().mkpath("sound");
    QDir().mkpath("images");
    QFile::copy(TestEnv::sourceDir() + "/sound/fone.mp3", "sound/fone.mp3");
    for (const char *imagem : {"ov_pq.png", "selo_orvanta.png"})
        QFile::copy(TestEnv::sourceDir() + "/images/" + imagem, QString("images/") + imagem);

    // A Wednesday morning, away from the minutes that are multiples of 10.
    fixarRelogio(QDateTime(QDate(2024, 5, 15), QTime(10, 21, 7)));

    const int dono = idLoja * 10;
    const bool ok =
        banco.executar(QString("INSERT INTO usuarios (id_user, login, senha, nivel) VALUES "
                               "(%1, 'loja%2', '%3', 2)")
                           .arg(dono)
                           .arg(idLoja)
                           .arg(md5Hex("segredo")))
        && banco.executar(QString("INSERT INTO pizzaria (id_pizzaria, owner_pizzaria, twitter) "
                                  "VALUES (%1, %2, 'token-%1')")
                              .arg(idLoja)
                              .arg(dono))
        && banco.executar(QString("INSERT INTO status (id_pizzaria, status, espera) VALUES "
                                  "(%1, 0, 30)")
                              .arg(idLoja));
    if (!ok) {
        m_erro = banco.erro();
        return false;
    }
    if (!escreverConfig()) {
        m_erro = "config.conf não gravado";
        return false;
    }
    return true;
}

ValoresConfig JanelaBancoFixture::configPadrao() const
{
    return ValoresConfig{{CampoConfig::Usuario, QString("loja%1").arg(idLoja)},
                         {CampoConfig::Senha, "segredo"},
                         {CampoConfig::Host, TestEnv::dbHost()},
                         {CampoConfig::NomeBanco, banco.nome()},
                         {CampoConfig::PortaBanco, QString::number(TestEnv::dbPort())},
                         {CampoConfig::UsuarioBanco, TestEnv::dbUser()},
                         {CampoConfig::SenhaBanco, TestEnv::dbPassword()},
                         {CampoConfig::UsuarioBroker, TestEnv::amqpUser()},
                         {CampoConfig::SenhaBroker, TestEnv::amqpPassword()},
                         {CampoConfig::VirtualHost, TestEnv::amqpVhost()},
                         {CampoConfig::PortaBroker, QString::number(TestEnv::amqpPort())},
                         {CampoConfig::Impressoras, ":"}};
}

bool JanelaBancoFixture::escreverConfig(const ValoresConfig &trocas)
{
    return JanelaTeste::gravarConfig(LayoutConfig::Banco, configPadrao(), trocas);
}

std::unique_ptr<Banco::MainWindow> JanelaBancoFixture::criarJanela()
{
    auto janela = std::make_unique<Banco::MainWindow>();
    Banco::MainWindowSonda(janela.get()).timer().stop();
    return janela;
}

bool JanelaBancoFixture::receptorPronto(Banco::MainWindow *janela, BrokerEspiao *espiao)
{
    Banco::MainWindowSonda s(janela);
    s.startReceiver();
    return s.receptorOuvindo(espiao, idLoja);
}

void JanelaBancoFixture::somSemFim(QMediaPlayer *player)
{
    player->setMedia(QUrl(rest.baseUrl() + "/som"));
}

bool JanelaBancoFixture::janelaFuncionamento(int dia, const QString &inicio, const QString &fim)
{
    return banco.executar(QString("INSERT INTO funcionamento (id_pizzaria, dia_semana, "
                                  "hora_inicio, hora_final) VALUES (%1, %2, '%3', '%4')")
                              .arg(idLoja)
                              .arg(dia)
                              .arg(inicio, fim));
}

int JanelaBancoFixture::inserirPedido(const QDateTime &data, int status, int loja)
{
    if (!banco.executar(QString("INSERT INTO pedido (id_pizzaria, data, valor, desconto, status, "
                                "info_final, id_user, id_endereco) VALUES (%1, %2, 54.9, 5, %3, "
                                "'', 1, 1)")
                            .arg(loja < 0 ? idLoja : loja)
                            .arg(data.toSecsSinceEpoch())
                            .arg(status)))
        return 0;
    return banco.valor("SELECT MAX(id_pedido) FROM pedido").toInt();
}

QVariantMap JanelaBancoFixture::linhaStatus()
{
    QVariantMap linha;
    const QString onde = QString(" FROM status WHERE id_pizzaria=%1").arg(idLoja);
    for (const char *coluna : {"status", "espera", "ts_open", "ts_close"})
        linha.insert(coluna, banco.valor(QString("SELECT ") + coluna + onde));
    return linha;
}
