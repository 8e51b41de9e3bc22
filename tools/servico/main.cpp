// desk-servico: a local stand-in of the ordering service for the desk.
//
//   desk-servico [--config servico.ini]                 serve the REST API
//   desk-servico --preparar-banco [--sem-demo]          (re)create the database
//   desk-servico --novo-pedido <loja>                   a customer places an order
//   desk-servico --gravar-config <pasta> --usuario <u> --senha <s> [--programa desk|db|r210324]
//                                                       desk.ini + config.conf for a program
//   desk-servico --valor-desk-ini <secao/chave> [--desk-ini desk.ini]
//                                                       a value of desk.ini, as an ini writes it
//
// All modes but the last read the same ini (see configservico.h).

#include "common/arquivoini.h"
#include "common/configarquivo.h"
#include "common/deskini.h"
#include "servico/avisos.h"
#include "servico/bancoservico.h"
#include "servico/configservico.h"
#include "servico/registro.h"
#include "servico/servico.h"
#include "servico/servidorhttp.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>

namespace {

int servir(const ConfigServico &cfg)
{
    QString erro;
    if (!BancoServico::abrir(cfg, QStringLiteral("servico"), &erro)) {
        erros() << erro << Qt::endl;
        return 1;
    }
    Avisos avisos(cfg);
    avisos.conectar();
    Servico servico(cfg, &avisos);
    ServidorHttp http([&servico](const RequisicaoHttp &r) { return servico.tratar(r); },
                      [&servico](const RequisicaoHttp &r) { return servico.podeLerCorpo(r); });
    http.definirPrazo(cfg.prazoHttp * 1000);
    if (!http.escutar(cfg.enderecoHttp, quint16(cfg.portaHttp))) {
        erros() << "http " << cfg.enderecoHttp << ':' << cfg.portaHttp << ": " << http.erro() << Qt::endl;
        return 1;
    }
    saida() << "desk-servico: pronto em http://" << cfg.enderecoHttp << ':' << http.porta() << cfg.base
            << " (banco " << cfg.nomeBanco << ')' << Qt::endl;
    return QCoreApplication::exec();
}

int novoPedido(const ConfigServico &cfg, const QString &textoLoja)
{
    bool ok = false;
    const int loja = textoLoja.toInt(&ok);
    if (!ok || loja <= 0) {
        erros() << QStringLiteral("loja inválida: ") << textoLoja << Qt::endl;
        return 2;
    }
    QString erro;
    if (!BancoServico::abrir(cfg, QStringLiteral("pedido"), &erro)) {
        erros() << erro << Qt::endl;
        return 1;
    }
    const int pedido = BancoServico::novoPedido(QSqlDatabase::database(QStringLiteral("pedido")), loja, &erro);
    if (!pedido) {
        erros() << QStringLiteral("pedido não criado: ") << erro << Qt::endl;
        return 1;
    }
    saida() << "pedido " << pedido << " criado para a loja " << loja << Qt::endl;
    Avisos avisos(cfg);
    if (!avisos.publicarUmaVez(QStringLiteral("pedido_novo:%1").arg(loja), 5000))
        saida() << QStringLiteral("aviso pedido_novo não publicado (broker fora); os desks o acham na consulta de 5 minutos")
                << Qt::endl;
    return 0;
}

// Copies the desk.ini template, setting the keys that point the desk at this
// stand-in; every other line (comments, cipher key) stays as it was. The file
// is UTF-8 and each value is written as the programs read it back
// (ArquivoIni::escrever).
bool gravarDeskIni(const QString &modelo, const QString &destino, const QMap<QString, QString> &valores,
                   QString *erro)
{
    QFile in(modelo);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *erro = QStringLiteral("%1: %2").arg(modelo, in.errorString());
        return false;
    }
    QStringList linhas = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    QMap<QString, QString> faltam = valores;
    QString secao;
    QMap<QString, int> fimSecao;   // where to add a key the template lacks
    for (int i = 0; i < linhas.size(); ++i) {
        const QString t = linhas.at(i).trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            secao = t.mid(1, t.size() - 2);
            fimSecao[secao] = i + 1;
            continue;
        }
        if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#')))
            fimSecao[secao] = i + 1;
        const int igual = t.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        const QString chave = secao + QLatin1Char('/') + t.left(igual).trimmed();
        if (valores.contains(chave)) {
            linhas[i] = t.left(igual).trimmed() + QLatin1Char('=')
                        + ArquivoIni::escrever(valores.value(chave));
            faltam.remove(chave);
        }
    }
    for (auto it = faltam.constBegin(); it != faltam.constEnd(); ++it) {
        const QString s = it.key().section(QLatin1Char('/'), 0, 0);
        const QString linha = it.key().section(QLatin1Char('/'), 1) + QLatin1Char('=')
                              + ArquivoIni::escrever(it.value());
        if (fimSecao.contains(s)) {
            const int onde = fimSecao.value(s);
            linhas.insert(onde, linha);
            for (auto f = fimSecao.begin(); f != fimSecao.end(); ++f) {
                if (f.value() >= onde)
                    ++f.value();
            }
        } else {
            linhas << QString() << QStringLiteral("[%1]").arg(s) << linha;
            fimSecao[s] = linhas.size();
        }
    }
    QFile out(destino);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        *erro = QStringLiteral("%1: %2").arg(destino, out.errorString());
        return false;
    }
    out.write((linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return true;
}

// A value of a desk.ini as the programs read it, written as an ini takes it
// back (ArquivoIni): scripts hand it on to servico.ini without reading the
// ini syntax themselves.
int valorDeskIni(const QString &arquivo, const QString &chave)
{
    const QMap<QString, QVariant> valores = ArquivoIni::ler(arquivo);
    if (!valores.contains(chave)) {
        erros() << arquivo << QStringLiteral(": falta ") << chave << Qt::endl;
        return 1;
    }
    saida() << ArquivoIni::escrever(valores.value(chave).toString()) << Qt::endl;
    return 0;
}

// The programs of the tree, by the name the scripts give them, and the
// layout of config.conf each reads.
const QMap<QString, LayoutConfig> programas{
    {QStringLiteral("desk"), LayoutConfig::Desk},
    {QStringLiteral("db"), LayoutConfig::Banco},
    {QStringLiteral("r210324"), LayoutConfig::R210324},
};

int gravarConfig(const ConfigServico &cfg, const QString &pasta, const QCommandLineParser &p)
{
    if (p.value(QStringLiteral("usuario")).isEmpty() || p.value(QStringLiteral("senha")).isEmpty()) {
        erros() << "--gravar-config pede --usuario e --senha da loja" << Qt::endl;
        return 2;
    }
    const QString programa = p.value(QStringLiteral("programa"));
    if (!programas.contains(programa)) {
        erros() << QStringLiteral("programa desconhecido: ") << programa << QStringLiteral(" (desk, db ou r210324)")
                << Qt::endl;
        return 2;
    }
    const LayoutConfig layout = programas.value(programa);
    // The database edition keeps one host for its database and its broker.
    if (layout == LayoutConfig::Banco && cfg.hostBanco != cfg.hostBroker) {
        erros() << QStringLiteral("o programa db guarda um só host para o banco (") << cfg.hostBanco
                << QStringLiteral(") e o broker (") << cfg.hostBroker << QStringLiteral("); ponha os dois no mesmo")
                << Qt::endl;
        return 2;
    }
    if (!QDir().mkpath(pasta)) {
        erros() << QStringLiteral("não foi possível criar ") << pasta << Qt::endl;
        return 1;
    }
    const QString base = QStringLiteral("http://%1:%2").arg(cfg.enderecoHttp).arg(cfg.portaHttp);
    const QMap<QString, QString> ini{
        {QStringLiteral("rest/user"), cfg.usuario},
        {QStringLiteral("rest/password"), cfg.senha},
        {QStringLiteral("rest/devBaseGet"), base + cfg.base},
        {QStringLiteral("rest/devBasePutPost"), base + cfg.base},
        // The stand-in answers "/" with a page, so the desk's Internet
        // probe works without the Internet.
        {QStringLiteral("internet/probeUrl"), base + QLatin1Char('/')},
    };
    // Read again below, once the folder is the working directory: named
    // relative to it, a relative folder would be looked for inside itself.
    const QString deskIni = QDir(pasta).absoluteFilePath(QStringLiteral("desk.ini"));
    QString erro;
    if (!gravarDeskIni(p.value(QStringLiteral("desk-ini")), deskIni, ini, &erro)) {
        erros() << erro << Qt::endl;
        return 1;
    }

    // config.conf is written by the programs' own settings code, enciphered
    // with the key of the desk.ini just written. Each layout takes the lines
    // it has from these values.
    DeskIni::usarArquivo(deskIni);
    const QString anterior = QDir::currentPath();
    QDir::setCurrent(pasta);
    ValoresConfig v;
    v[CampoConfig::Usuario] = p.value(QStringLiteral("usuario"));
    v[CampoConfig::Senha] = p.value(QStringLiteral("senha"));
    // "localhost" sends the REST programs to the development base of desk.ini
    // (this stand-in); the database edition reaches its database there.
    v[CampoConfig::Host] = layout == LayoutConfig::Banco ? cfg.hostBanco : QStringLiteral("localhost");
    v[CampoConfig::NomeBanco] = cfg.nomeBanco;
    v[CampoConfig::PortaBanco] = QString::number(cfg.portaBanco);
    v[CampoConfig::UsuarioBanco] = cfg.usuarioBanco;
    v[CampoConfig::SenhaBanco] = cfg.senhaBanco;
    v[CampoConfig::UsuarioBroker] = cfg.usuarioBroker;
    v[CampoConfig::SenhaBroker] = cfg.senhaBroker;
    v[CampoConfig::VirtualHost] = cfg.vhostBroker;
    v[CampoConfig::PortaBroker] = QString::number(cfg.portaBroker);
    v[CampoConfig::Impressoras] = p.value(QStringLiteral("impressoras"));
    v[CampoConfig::ChaveApi] = p.isSet(QStringLiteral("chave-api")) ? p.value(QStringLiteral("chave-api"))
                                                                    : cfg.chaveApi;
    v[CampoConfig::TamanhoFonte] = QStringLiteral("13");
    v[CampoConfig::ModoRelatorio] = textoModoRelatorio(false);
    v[CampoConfig::Margem] = QStringLiteral("1");
    const bool ok = gravarArquivoConfig(layout, v);
    QDir::setCurrent(anterior);
    if (!ok) {
        erros() << QStringLiteral("não foi possível gravar ") << QDir(pasta).filePath(QLatin1String(arquivoConfig)) << Qt::endl;
        return 1;
    }
    saida() << "config.conf (" << programa << ") e desk.ini gravados em " << pasta << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    protegerRegistro();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("desk-servico"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Substituto local do serviço de pedidos para o desk."));
    p.addHelpOption();
    p.addOptions({
        {QStringLiteral("config"), QStringLiteral("Arquivo de configuração (ini)."), QStringLiteral("arquivo"),
         QStringLiteral("servico.ini")},
        {QStringLiteral("preparar-banco"), QStringLiteral("Recria o banco com o esquema e os dados de demonstração.")},
        {QStringLiteral("sem-demo"), QStringLiteral("Com --preparar-banco: só o esquema.")},
        {QStringLiteral("sql"), QStringLiteral("Pasta de schema.sql e demo.sql."), QStringLiteral("pasta"),
         QStringLiteral(DESK_SQL_DIR)},
        {QStringLiteral("novo-pedido"), QStringLiteral("Um cliente faz um pedido na loja."), QStringLiteral("loja")},
        {QStringLiteral("gravar-config"), QStringLiteral("Grava desk.ini e config.conf de um programa na pasta."),
         QStringLiteral("pasta")},
        {QStringLiteral("programa"),
         QStringLiteral("Com --gravar-config: o programa cujo config.conf se grava (desk, db ou r210324)."),
         QStringLiteral("programa"), QStringLiteral("desk")},
        {QStringLiteral("desk-ini"), QStringLiteral("Modelo do desk.ini."), QStringLiteral("arquivo"),
         QStringLiteral(DESK_DESK_INI)},
        {QStringLiteral("usuario"), QStringLiteral("Usuário da loja no config.conf."), QStringLiteral("usuario")},
        {QStringLiteral("senha"), QStringLiteral("Senha da loja no config.conf."), QStringLiteral("senha")},
        {QStringLiteral("impressoras"), QStringLiteral("Linha das impressoras no config.conf."),
         QStringLiteral("impressoras"), QStringLiteral("Recibo1:")},
        {QStringLiteral("chave-api"), QStringLiteral("Chave da API no config.conf (padrão: a do ini)."),
         QStringLiteral("chave")},
        {QStringLiteral("valor-desk-ini"),
         QStringLiteral("Escreve o valor da chave (secao/chave) do --desk-ini como um ini o grava."),
         QStringLiteral("chave")},
    });
    p.process(app);

    // Needs no servico.ini: it is how the stack's servico.ini gets the
    // desk's credentials.
    if (p.isSet(QStringLiteral("valor-desk-ini")))
        return valorDeskIni(p.value(QStringLiteral("desk-ini")),
                            p.value(QStringLiteral("valor-desk-ini")));

    ConfigServico cfg;
    QStringList problemas;
    if (!cfg.ler(p.value(QStringLiteral("config")), &problemas)) {
        for (const QString &e : qAsConst(problemas))
            erros() << e << Qt::endl;
        return 2;
    }

    if (p.isSet(QStringLiteral("preparar-banco"))) {
        QString erro;
        if (!BancoServico::preparar(cfg, p.value(QStringLiteral("sql")), !p.isSet(QStringLiteral("sem-demo")), &erro)) {
            erros() << erro << Qt::endl;
            return 1;
        }
        saida() << "banco " << cfg.nomeBanco << " pronto" << Qt::endl;
        return 0;
    }
    if (p.isSet(QStringLiteral("novo-pedido")))
        return novoPedido(cfg, p.value(QStringLiteral("novo-pedido")));
    if (p.isSet(QStringLiteral("gravar-config")))
        return gravarConfig(cfg, p.value(QStringLiteral("gravar-config")), p);
    return servir(cfg);
}
