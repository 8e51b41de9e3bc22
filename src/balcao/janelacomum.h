#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "balcao/brokerlogs.h"
#include "balcao/enviologs.h"
#include "balcao/recepcaologs.h"
#include "balcao/sondainternet.h"
#include "balcao/turnos.h"
#include "common/apirest.h"

class QCloseEvent;
class QLabel;
class QLineEdit;
class QMediaPlayer;
class QMessageBox;
class QModelIndex;
class QObject;
class QPushButton;
class QRadioButton;
class QSystemTrayIcon;
class QWidget;
struct ConfigDesk;

namespace Amqp {
class Client;
}

class SondaJanela;

// The status colours every window paints its labels and buttons with.
namespace Estilo {
inline constexpr char verde[] = "QLabel{ background-color: green }";
inline constexpr char vermelho[] = "QLabel{ background-color: red }";
inline constexpr char amarelo[] = "QLabel{ background-color: yellow }";
inline constexpr char transparente[] = "QLabel{ background-color: transparent }";
inline constexpr char botaoVerde[] = "QPushButton{ background-color: green }";
inline constexpr char botaoVermelho[] = "QPushButton{ background-color: red }";

// Gives `widget` the style sheet unless it already has it. Any call of
// setStyleSheet, the same text again included, gives the widget a new
// palette, and the style caches a button's drawn face in the process-wide
// pixmap cache under its palette's key: a status button restyled on every
// timer tick left one more face there each time, up to the cache's 10 MB
// limit. The labels the timers restyle go through here too, which spares
// them a re-polish per tick.
void aplicar(QWidget *widget, const char *estilo);
} // namespace Estilo

// What the main windows of the three programs keep and do alike: the
// settings taken from config.conf, the store's state, the alarm sound, the
// tray icon, the broker receiver, and the steps that handle them the same
// way in every build. A window inherits it beside QMainWindow, so these
// members read as the window's own; the slots, and their order, stay in each
// window, which calls in here where its description matches the others'.
class JanelaComum
{
    // Tests look inside through this probe (tests/support/janelateste.h).
    friend class SondaJanela;

protected:
    // `rest`: the window's client of the service, the standard one unless
    // the program has its own.
    explicit JanelaComum(const ClienteRest &rest = ClienteRest::padrao());
    virtual ~JanelaComum();
    JanelaComum(const JanelaComum &) = delete;
    JanelaComum &operator=(const JanelaComum &) = delete;

    // Alarm player and tray icon as children of `janela`, the clock, the
    // image folder of the working directory and the logo on `selo`.
    void prepararPecas(QObject *janela, QLabel *selo);
    // The settings a window keeps as members, from its edition's reader.
    void guardarConfig(const ConfigDesk &conf);
    BrokerLogs::Conexao conexaoBroker() const;

    // A tray balloon with the information icon, shown for 10 s.
    void avisar(const QString &titulo, const QString &texto);
    // The Play and Stop buttons' test (testeAlarme), remembered so that the
    // supervisor leaves the sound alone meanwhile.
    void testarAlarme(QLabel *label, bool ligado, bool colorir = true);

    // The supervisor's step for a receiver that is not connected: one still
    // connecting or logging in is left to finish; any other is thrown away
    // and a new one started with the settings as they are now. Either way
    // the order list is due once it is connected again (reconectado).
    void refazerRecepcao();
    // Publishes `texto` with the settings as they are now; `aoSair` runs once
    // it went out.
    void publicar(const QString &texto, std::function<void()> aoSair = {});
    // The close and site publishers of the programs that have them:
    // "closeloja" and the three-field "statussite" of the store.
    void publicarFecharLoja();
    void publicarStatusSite(int statusSite);
    // Their chain's declared() step: "aqui close" when `remetente` is no
    // exchange.
    void exchangeFecharOuSiteDeclarada(QObject *remetente);

    // checkInternet: the answer of the probe that finished last (internetOk
    // as it stands while none has), and the next probe sent unless one is
    // still out. The supervisor shows the Internet state only once a probe
    // has answered (internetRespondeu).
    bool lerSondaInternet();
    bool internetRespondeu() const { return sonda.resposta().has_value(); }

    // Writes the store closed: the service's status, unless the program keeps
    // it elsewhere. True when the close was taken.
    virtual bool gravarLojaFechada();
    // Closing the store on the site ("closeloja", FecharPrograma, FecharLoja)
    // through gravarLojaFechada. Refused, nothing ends: the close stays pending,
    // shown as textoErroFechar, and the supervisor asks again (through the
    // window's FecharLoja), at most every 5 s, until it is taken; then a close
    // that was to end the program closes `janela`. A close asked while a
    // status push waits for the service is kept until the push is back, so
    // that it reaches the service after it, and is asked at once then.
    enum class Fechamento { Nenhum, Loja, Programa }; // each asks more than the one before
    static constexpr char textoErroFechar[] = "Erro ao fechar a loja no site!";
    void fecharLojaNoSite(Fechamento depois, QWidget *janela);
    bool fechamentoPendente() const { return fechamentoLoja != Fechamento::Nenhum; }
    // A close that ends the program was asked (pending, taken, or given up
    // by staff leaving anyway): it supersedes every status still to be
    // written, and nothing may open the store again, neither a push left
    // from an outage nor a "statussite" heard after it.
    bool lojaEncerrada() const { return encerrando; }
    // The store's status may go out: no close is pending, under way or
    // ending the program.
    bool podeEnviarStatus() const;
    // The push of the store's status to the service (atualizaStatusApi), as
    // the close above waits for it.
    bool enviarStatusLoja(int statusLoja);
    // Staff changed the store's status by hand (the status button, the
    // desk's mode): a close still pending is dropped, logged, so that the
    // later choice stands instead of a close (and an end) hours later.
    void descartarFechamento();
    // How a close asked once went: taken; refused (now, or by the service
    // less than 5 s ago); or not asked at all, because a status push or
    // another close still waits for the service.
    enum class Tentativa { Fechou, Recusada, Adiada };
    // The window's own end, which closes the store on the site in the
    // database edition and the build 210324 (Sair, the window's close
    // button): taken also when the close that ends the program was; not
    // taken, the window stays and the close is pending as above.
    Tentativa saidaLiberada();
    // closeEvent of those windows: whether the window may go. A close the
    // site refused asks staff whether to leave anyway (logged when they do);
    // one that could not be asked yet goes as soon as the push or close it
    // waits for is back, and asks staff only if it is refused then. While
    // the box is open, a close that gets through ends the program at once.
    // A close event that is not the staff's own (the system ending the
    // session, or any other than Sair and the window's close button) is
    // never held up.
    bool saidaPermitida(QCloseEvent *evento);
    // Sair: the window's close, as the staff's own.
    void sairPelaEquipe(QWidget *janela);
    // Whether the window's destruction still has the store to close: not
    // when a close was taken or staff chose to leave without it.
    bool fecharAoDestruir() const { return !fechadaParaSair && !saiuSemFechar; }
    // The close asked once: taken, nothing is pending; otherwise `seRecusado`
    // is (logged when refused).
    Tentativa fecharOuDeixarPendente(Fechamento seRecusado);
    // The red error on `label` while a close the site refused is pending, or
    // else `outroErro` when there is one; once none is, the label's own style
    // again, and its own text where the error still stood.
    void mostrarErroFechar(QLabel *label, const QString &outroErro = QString()) const;

    // The mode a start chooses: automatic when the day has shifts; manual,
    // with the automatic button disabled, when it has none.
    void escolherModoDoDia(bool temTurnos, QRadioButton *automatico, QRadioButton *manual);

    // Automatic mode: the store's status as the shifts give it now, open
    // while `emTurno`; closed otherwise, but only once the status is known or
    // the day before's list is held (`agenda`): a shift of that day may still
    // run past midnight.
    void seguirStatusDosTurnos(bool emTurno, const Turnos::Agenda &agenda);

    // ---- The store's status as the service holds it
    //
    // Another desk can change it without a text that this one hears (a desk
    // switched to automatic, a shift that ended, a restart), so every desk
    // reads it every 5 s and shows what it read. In manual mode a status
    // changed elsewhere becomes the desk's own: nothing pushes the old one
    // back over it. In automatic mode the shifts decide, and the read only
    // shows. A change of the desk's own that is still to go out, or that was
    // made while the read waited, stands over the read.
    static constexpr qint64 msLeituraStatus = 5000;
    // The read: msLeituraStatus after the last one answered (a failed one
    // is made again on the next tick), and once the service may be asked.
    // True when a read was made and answered.
    bool acompanharStatus();
    // The read now, whatever its cadence (after a push, a received
    // "statussite", a waiting time), if the service may be asked.
    bool lerStatusAgora();
    // The wanted status goes to the service when it differs from the last
    // one sent and it may go; a push that did not go through is tried again
    // on the next tick. After one that did, the status is read back.
    void enviarStatusSeMudou();
    // A status read from the service becomes the desk's own, unless the desk
    // has a change of its own still to push.
    void adotarStatus(int lido);
    // The wanted status is the desk's own (staff, a text heard, the shifts)
    // and has not reached the service yet. A status taken from a read before
    // the first push is still pushed, but is no change of the desk's own.
    bool mudancaPropria() const;
    // A received "statussite" of this store: its status is the wanted one
    // and goes out on the next tick, in the mode it carries, set through the
    // program's mode setter.
    void tomarStatusSite(const BrokerLogs::StatusSite &site);

    // Each program's read of the store's status (desk: getstatus2; the build
    // 210324: getstatus; the database edition: its status row); it keeps for
    // the screen what else it read (the waiting times). Nothing when the
    // read failed.
    virtual std::optional<int> lerStatusDoServico() = 0;
    // Each program's push of the status; the service's by default.
    virtual bool gravarStatus(int statusLoja);
    // Each program's mode setter: its radio slot, without publishing.
    virtual void definirModo(int novoModo) = 0;
    // What a received "statussite" does in the program beyond the shared step.
    virtual void aoTomarStatusSite(const BrokerLogs::StatusSite &) {}

    // ---- A service that does not answer
    //
    // A read or a write that got no answer (no connection, time limit, the
    // service's own failure) is asked again, but nothing more goes to the
    // service for the next 5 s, and the connection caption says it does not
    // answer until a request is answered again (the window's client keeps
    // when that was: ClienteRest::semRespostaEm).
    static constexpr char textoSemResposta[] = "Servidor não responde!";
    static constexpr qint64 msRepetirServico = 5000;
    // Whether the service may be asked now: not while a request of the
    // window's client waits (one at a time) or in the 5 s after one went
    // unanswered. The database edition asks its database instead.
    virtual bool servicoLiberado() const;
    bool servicoSemResposta() const { return rest.semRespostaEm().has_value(); }

    // SetAmqp: a new client with these settings in place of the old one.
    void definirAmqp(const BrokerLogs::Conexao &conexao);

    // The message step: every text of this store waiting in the receiver,
    // oldest first, each logged and split at ":" (empty parts kept) and taken
    // off the queue before `tratar` acts on it. Only the texts waiting when
    // the step starts: one that arrives while an action waits (a request, a
    // statement) is kept for the next step. True when a "status" text of this
    // store was among them: an order was handled at some desk (the database
    // edition writes its orders itself, so no "aprovado" or "cancelado" of
    // the service follows), and the list is worth reading once more, once
    // however many orders were named.
    bool tratarRecebidos(const std::function<void(const QStringList &campos)> &tratar);
    // A text's kind, which is empty (and so matches none) unless field 1
    // names this store.
    QString tipoDaLoja(const QStringList &campos) const;
    // A "statussite" of this store, read as lerStatusSite reads it whatever
    // build sent it; none after a close that ends the program, which nothing
    // may open again.
    std::optional<BrokerLogs::StatusSite> statusSiteDaLoja(const QStringList &campos) const;

    // label_conexao and label_usuario: the connection caption and the log-in
    // result, both process-wide; while the service does not answer, the
    // caption says so.
    void mostrarMensagens(QLabel *conexao, QLabel *usuario) const;
    // "ABERTO" on green or "FECHADO" on red.
    static void mostrarStatus(QPushButton *botao, bool aberto);

    static QString md5Hex(const QString &texto);
    // The service's log-in answer for the user and the MD5 of the password,
    // as a variant map (empty when refused or failed).
    QVariantMap lerLoja(const QString &user, const QString &pass) const;

    // False, after the box "Erro de Internet!!!", when the last probe found
    // no Internet.
    static bool internetParaPedido(QWidget *janela);
    // The order number of a row of the order list, from the row's JSON or
    // SQL record: the display text shows numbers with six significant digits
    // (order 1234567 reads "1.23457e+06").
    static QString numeroDaLinha(const QModelIndex &linha);
    // A row's order number stands in `numero` while `abrir` opens it as the
    // number field would; the field is empty afterwards.
    static void abrirPedidoDaLinha(const QModelIndex &linha, QLineEdit *numero,
                                   const std::function<void()> &abrir);

    const ClienteRest &rest;
    QString usuario;
    QString senha;
    QString userbroker;
    QString passbroker;
    QString virtualhost;
    QString portbroker;
    QString caminhoImagens;
    int id_pizzaria = 0;
    int espera = 0;
    int status = 0;
    int modo = 0;              // 0 automatic, 1 manual
    // The store's status is known: given by the shifts in automatic mode,
    // read from the service (or the database) in manual mode, heard from a
    // desk or set here by hand. Until then nothing is pushed, written or
    // told: a guessed 0 would close the store at every desk and on the site.
    bool statusConhecido = false;
    // The status last pushed to the service (or written to its row); -1
    // pushes the next one whatever it is.
    int ultimoStatusEnviado = -1;
    // The store's status as the service held it at the last read; none yet.
    std::optional<int> statusDoServico;
    // The status taken from a read since the last push; none when the
    // status is the desk's own.
    std::optional<int> statusAdotado;
    QDateTime relogio;
    QMediaPlayer *player = nullptr;
    QSystemTrayIcon *trayIcon = nullptr;
    RecepcaoLogs recepcao{[this] { return id_pizzaria; }};
    EnvioLogs envio;
    SondaInternet sonda;
    Amqp::Client *clienteAmqp = nullptr;
    bool alarmeTeste = false;
    bool reconectado = false;  // a list refresh is due once the receiver is connected again
                               // (rebuilt, or back by itself)
    bool internetCaiu = false; // ... and when the Internet is back
    Fechamento fechamentoLoja = Fechamento::Nenhum; // a close still to be taken
    qint64 proximoFechamentoMs = 0;                 // monotonic time the next retry may go
    bool encerrando = false;                        // see lojaEncerrada
    bool fechandoAgora = false;                     // a close waits for the service
    bool statusEmEnvio = false;                     // a status push waits for the service
    bool recusouFechar = false;                     // the pending close was asked and refused
    bool fechadaParaSair = false;   // the store was closed to end the program
    bool saiuSemFechar = false;     // the window went with the close refused
    bool sairPedido = false;        // the close under way is Sair's
    bool saidaAdiada = false;       // staff closed the window while the close could not be asked
    QPointer<QMessageBox> caixaSair; // the box asking whether to leave anyway, while open

private:
    // The status read's cadence (monotonic time), and the pushes begun.
    qint64 proximaLeituraStatusMs = 0;
    quint64 enviosDeStatus = 0;

    // The close that ends the program was taken: the window may go.
    void encerrarComLojaFechada();
};
