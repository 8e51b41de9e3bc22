#include "pedidofixture.h"

#include "brokerespiao.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace PedidoTeste {

int lojaDoProcesso(int base)
{
    return base + int(QCoreApplication::applicationPid() % 700000);
}

int pedidoDoProcesso()
{
    return 800000 + int(QCoreApplication::applicationPid() % 100000);
}

QJsonObject cabecalhoPadrao()
{
    return QJsonObject{{"sts", "Pedido novo"},
                       {"nome_user", "Maria Souza"},
                       {"userfone", "41 99999-0000"},
                       {"rua", "Rua XV de Novembro"},
                       {"numero", "120"},
                       {"apto_num", "42"},
                       {"complemento", "Bloco B"},
                       {"bairro", "Centro"},
                       {"cidade", "Curitiba"},
                       {"referencia", "Perto da praça"},
                       {"info_final", "sem cebola"},
                       {"valor", "50.5"},
                       {"desconto", "5"},
                       {"taxa_entrega", "7"},
                       {"modopag", "Pix"},
                       {"descricao", ""},
                       {"troco_txt", ""},
                       {"cpf", "123.456.789-00"},
                       {"horario", "15/05/24 10:12"},
                       {"limite", "15/05/24 11:00"}};
}

QJsonObject linha(const QString &qty, const QString &menu, const QString &tamanho,
                  const QString &item, int maxItem, const QString &info, int tipo,
                  const QJsonValue &status, int time, const QString &categoria)
{
    return QJsonObject{{"qty", qty},           {"item_menu", menu},    {"nome", tamanho},
                       {"nome_item", item},    {"max_item", maxItem},  {"info", info},
                       {"tipo", tipo},         {"status", status},     {"time", time},
                       {"data", "2024-05-15"}, {"tipocardapio", categoria}};
}

QJsonArray linhasPadrao(const QJsonValue &status)
{
    return QJsonArray{
        linha("1", "Pizzas", "Grande", "Calabresa", 2, "bem assada", 0, status, 1001, "Pizza"),
        linha("1", "Pizzas", "Grande", "Muçarela", 2, "", 0, status, 1001, "Pizza"),
        linha("2", "Bebidas", "", "Guaraná 2L", 1, "gelado", 1, status, 1002, "Bebida")};
}

QJsonArray linhasComStatus(const QList<int> &status)
{
    QJsonArray a;
    int t = 1;
    for (int s : status)
        a.append(linha("1", "Pizzas", "Média", "Portuguesa", 1, "", 0, QString::number(s), t++,
                       "Pizza"));
    return a;
}

PedidoServico::PedidoServico(FakeRest &rest, int loja, int numero, const QString &prefixo)
    : m_rest(rest), m_loja(loja), m_numero(numero), m_prefixo(prefixo)
{
    using Req = FakeRest::Request;
    using Reply = FakeRest::Reply;
    m_rest.responder("GET", caminhoCabecalho(), [this](const Req &) { return Reply::json(cab); });
    m_rest.responder("GET", caminhoItens(), [this](const Req &) { return Reply::json(linhas); });
    m_rest.responder("PUT", caminhoStatus(), [this](const Req &) {
        return Reply::json(respostaStatus, codigoStatus);
    });
}

QString PedidoServico::caminhoCabecalho() const
{
    return QString("%1/api/orders/userorder/%2/%3").arg(m_prefixo).arg(m_loja).arg(m_numero);
}

QString PedidoServico::caminhoItens() const
{
    return QString("%1/api/orders/readorder/%2/%3").arg(m_prefixo).arg(m_loja).arg(m_numero);
}

QString PedidoServico::caminhoStatus() const
{
    return m_prefixo + "/api/orders/orderstatus";
}

QList<FakeRest::Request> PedidoServico::statusEnviados() const
{
    return m_rest.requests("PUT", caminhoStatus());
}

namespace {

void proximoPasso(std::shared_ptr<QList<Passo>> passos, QPointer<QWidget> anterior,
                  QElapsedTimer relogio)
{
    if (passos->isEmpty())
        return;
    QWidget *w = QApplication::activeModalWidget();
    if (w && w->isVisible() && w != anterior && passos->first()(w)) {
        passos->removeFirst();
        const QPointer<QWidget> este(w);
        QTimer::singleShot(10, [=] { proximoPasso(passos, este, relogio); });
        return;
    }
    if (relogio.elapsed() > 15000) {
        qWarning("emSequencia: %d passo(s) sem janela modal", int(passos->size()));
        return;
    }
    QTimer::singleShot(10, [=] { proximoPasso(passos, anterior, relogio); });
}

} // namespace

void emSequencia(const QList<Passo> &passos)
{
    QElapsedTimer relogio;
    relogio.start();
    auto lista = std::make_shared<QList<Passo>>(passos);
    QTimer::singleShot(0, [=] { proximoPasso(lista, QPointer<QWidget>(), relogio); });
}

Passo clicar(const QString &texto, Modal::Caixa *registro)
{
    return [=](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return false;
        if (registro) {
            registro->vista = true;
            registro->titulo = box->windowTitle();
            registro->texto = box->text();
            registro->icone = box->icon();
        }
        if (texto.isEmpty() && box->button(QMessageBox::Ok)) {
            box->button(QMessageBox::Ok)->click();
            return true;
        }
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == texto) {
                b->click();
                return true;
            }
        }
        // A box without that button (a loading box) is not this step's.
        return false;
    };
}

Passo naJanela(const char *classe, std::function<void(QWidget *)> acao)
{
    const QByteArray nome(classe);
    return [=](QWidget *w) {
        if (nome != w->metaObject()->className())
            return false;
        acao(w);
        return true;
    };
}

VigiaModal::VigiaModal()
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            visto = true;
            w->close();
        }
    });
    m_timer.start(1);
}

bool conectarEspiao(std::unique_ptr<BrokerEspiao> &espiao)
{
    espiao = std::make_unique<BrokerEspiao>();
    QString erro;
    if (!espiao->conectar(&erro)) {
        qWarning("broker de teste ausente: %s", qPrintable(erro));
        return false;
    }
    return true;
}

void linhasBotoesDeAcao()
{
    QTest::addColumn<QString>("botao");
    QTest::newRow("aprovar") << "pushButton_aprovar";
    QTest::newRow("cancelar") << "pushButton_cancelar";
    QTest::newRow("entrega") << "pushButton_entrega";
    QTest::newRow("imprimir") << "pushButton_imprimir";
}

bool naoEncerra(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, [&] { laco.exit(7); });
    return laco.exec() == 7;
}

} // namespace PedidoTeste
