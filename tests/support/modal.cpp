#include "modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLCDNumber>
#include <QPointer>
#include <QTimer>

namespace Modal {

namespace {
void tentar(std::function<void(QWidget *)> acao, QElapsedTimer relogio, int timeoutMs)
{
    QWidget *w = QApplication::activeModalWidget();
    if (w && w->isVisible()) {
        acao(w);
        return;
    }
    if (relogio.elapsed() > timeoutMs) {
        qWarning("Modal: nenhuma janela modal apareceu em %d ms", timeoutMs);
        return;
    }
    QTimer::singleShot(10, [=] { tentar(acao, relogio, timeoutMs); });
}

void registrar(QMessageBox *box, Caixa *registro)
{
    if (!registro)
        return;
    registro->vista = true;
    registro->titulo = box->windowTitle();
    registro->texto = box->text();
    registro->icone = box->icon();
}
}

Caixa caixa(QMessageBox::Icon icone, const QString &titulo, const QString &texto)
{
    Caixa c;
    c.vista = true;
    c.titulo = titulo;
    c.texto = texto;
    c.icone = icone;
    return c;
}

bool operator==(const Caixa &a, const Caixa &b)
{
    return a.vista == b.vista && a.titulo == b.titulo && a.texto == b.texto && a.icone == b.icone;
}

char *toString(const Caixa &c)
{
    if (!c.vista)
        return qstrdup("nenhuma caixa");
    return qstrdup(QStringLiteral("ícone %1, \"%2\": \"%3\"")
                       .arg(int(c.icone))
                       .arg(c.titulo, c.texto)
                       .toUtf8()
                       .constData());
}

void quandoAbrir(std::function<void(QWidget *)> acao, int timeoutMs)
{
    QElapsedTimer relogio;
    relogio.start();
    QTimer::singleShot(0, [=] { tentar(acao, relogio, timeoutMs); });
}

void responderCaixa(Caixa *registro, QMessageBox::StandardButton botao, int timeoutMs)
{
    quandoAbrir([=](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            qWarning("Modal: a janela modal não é uma QMessageBox (%s)", w->metaObject()->className());
            return;
        }
        registrar(box, registro);
        if (QAbstractButton *b = box->button(botao))
            b->click();
        else
            box->done(botao);
    }, timeoutMs);
}

void clicarBotao(const QString &textoBotao, Caixa *registro, int timeoutMs)
{
    quandoAbrir([=](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            qWarning("Modal: a janela modal não é uma QMessageBox");
            return;
        }
        registrar(box, registro);
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == textoBotao) {
                b->click();
                return;
            }
        }
        qWarning("Modal: botão %s não encontrado", qPrintable(textoBotao));
        box->reject();
    }, timeoutMs);
}

void teclar(const QStringList &teclas, Teclado *registro, int timeoutMs)
{
    quandoAbrir([=](QWidget *janela) {
        if (!janela->inherits("Keypad"))
            return;
        if (registro) {
            registro->visto = true;
            registro->visor = janela->findChild<QLCDNumber *>(QStringLiteral("lcdNumber"))->value();
        }
        for (const QString &t : teclas)
            janela->findChild<QAbstractButton *>(QStringLiteral("pushButtonKey") + t)->click();
        if (janela->isVisible())
            janela->close();
    }, timeoutMs);
}

Vigia::Vigia()
{
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { verificar(); });
    m_timer.start(10);
}

QStringList Vigia::textos() const
{
    QStringList r;
    for (const Caixa &c : caixas)
        r << c.texto;
    return r;
}

void Vigia::verificar()
{
    QWidget *m = QApplication::activeModalWidget();
    if (!m || !m->isVisible() || m == m_atendida)
        return;
    auto *box = qobject_cast<QMessageBox *>(m);
    if (!box && soCaixas)
        return;
    m_atendida = m;
    if (box) {
        Caixa caixa;
        registrar(box, &caixa);
        caixas << caixa;
        if (aoVer) {
            aoVer(box);
            // Whatever ran there may have ended the box already.
            if (!box->isVisible())
                return;
        }
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == pergunta) {
                b->click();
                return;
            }
        }
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
        return;
    }
    if (janela)
        janela(m);
    if (m->isVisible())
        m->close();
}

} // namespace Modal
