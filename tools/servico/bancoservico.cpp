#include "servico/bancoservico.h"

#include "common/relogio.h"
#include "servico/configservico.h"
#include "servico/pagamento.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QVariant>
#include <QVector>

namespace BancoServico {

void vincular(QSqlQuery &q, Valores valores)
{
    for (const Valor &v : valores)
        q.bindValue(QLatin1String(v.nome), v.valor);
}

Transacao::Transacao(QSqlDatabase db) : m_db(db), m_aberta(m_db.transaction()) {}

Transacao::~Transacao()
{
    if (m_aberta)
        m_db.rollback();
}

bool Transacao::confirmar()
{
    m_aberta = false;
    return m_db.commit();
}

bool abrir(const ConfigServico &cfg, const QString &nomeConexao, QString *erro, bool semBanco)
{
    QSqlDatabase db = QSqlDatabase::contains(nomeConexao)
                          ? QSqlDatabase::database(nomeConexao, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nomeConexao);
    if (!db.isValid()) {
        *erro = QStringLiteral("driver QMYSQL indisponível (pacote libqt5sql5-mysql)");
        return false;
    }
    if (db.isOpen())
        db.close();
    db.setHostName(cfg.hostBanco);
    db.setPort(cfg.portaBanco);
    db.setUserName(cfg.usuarioBanco);
    db.setPassword(cfg.senhaBanco);
    db.setDatabaseName(semBanco ? QString() : cfg.nomeBanco);
    // No automatic reconnect: after one, the statements left of a
    // transaction would run on their own. The service reconnects between
    // requests instead.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
    if (!db.open()) {
        *erro = QStringLiteral("banco %1:%2/%3: %4")
                    .arg(cfg.hostBanco)
                    .arg(cfg.portaBanco)
                    .arg(semBanco ? QString() : cfg.nomeBanco, db.lastError().text());
        return false;
    }
    return true;
}

bool executarScript(QSqlDatabase db, const QString &arquivo, QString *erro)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *erro = QStringLiteral("%1: %2").arg(arquivo, f.errorString());
        return false;
    }
    QTextStream in(&f);
    in.setCodec("UTF-8");
    QString comando;
    int linha = 0;
    int inicio = 0;
    while (!in.atEnd()) {
        const QString l = in.readLine();
        ++linha;
        const QString t = l.trimmed();
        if (comando.isEmpty() && (t.isEmpty() || t.startsWith(QLatin1String("--"))))
            continue;
        if (comando.isEmpty())
            inicio = linha;
        comando += l + QLatin1Char('\n');
        if (!t.endsWith(QLatin1Char(';')))
            continue;
        QSqlQuery q(db);
        if (!q.exec(comando)) {
            *erro = QStringLiteral("%1:%2: %3").arg(arquivo).arg(inicio).arg(q.lastError().text());
            return false;
        }
        comando.clear();
    }
    if (!comando.trimmed().isEmpty()) {
        *erro = QStringLiteral("%1:%2: comando sem ';' no fim").arg(arquivo).arg(inicio);
        return false;
    }
    return true;
}

bool preparar(const ConfigServico &cfg, const QString &pastaSql, bool comDemo, QString *erro)
{
    const QString conexao = QStringLiteral("preparar");
    bool ok = false;
    {
        if (!abrir(cfg, conexao, erro, true))
            return false;
        QSqlDatabase db = QSqlDatabase::database(conexao);
        // The name goes into the statement text (identifiers cannot be
        // bound), so it must be a plain identifier.
        const QString nome = cfg.nomeBanco;
        bool nomeValido = !nome.isEmpty() && nome.size() <= 64;
        for (const QChar c : nome)
            nomeValido = nomeValido && (c.isLetterOrNumber() || c == QLatin1Char('_')) && c.unicode() < 128;
        if (!nomeValido) {
            *erro = QStringLiteral("nome de banco inválido: %1").arg(nome);
        } else {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(nome))
                 && q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci").arg(nome))
                 && q.exec(QStringLiteral("USE `%1`").arg(nome));
            if (!ok)
                *erro = q.lastError().text();
            ok = ok && executarScript(db, pastaSql + QStringLiteral("/schema.sql"), erro);
            ok = ok && (!comDemo || executarScript(db, pastaSql + QStringLiteral("/demo.sql"), erro));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(conexao);
    return ok;
}

namespace {

struct Entrada {
    int idCardapio;
    int idMenu;
    int idTamanho;
    int maxSel;
    double preco;
};

template<class T>
const T &sortear(const QVector<T> &v)
{
    return v.at(QRandomGenerator::global()->bounded(v.size()));
}

int falhou(const QSqlQuery &q, QString *erro)
{
    *erro = q.lastError().text();
    return 0;
}

} // namespace

int novoPedido(QSqlDatabase db, int loja, QString *erro)
{
    QRandomGenerator *rnd = QRandomGenerator::global();

    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "select c.id_cardapio, c.id_menu, c.id_tamanho, m.max_sel, p.preco "
        "from cardapio c inner join menu m on c.id_menu=m.id_menu "
        "inner join precoitem p on c.id_precoitem=p.id_precoitem "
        "where c.id_pizzaria=:loja and c.ativo=1"));
    vincular(q, {{":loja", loja}});
    if (!q.exec())
        return falhou(q, erro);
    QVector<Entrada> pizzas, outros;
    while (q.next()) {
        const Entrada e{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                        q.value(3).toInt(), q.value(4).toDouble()};
        (e.maxSel > 1 ? pizzas : outros).append(e);
    }
    if (pizzas.isEmpty() && outros.isEmpty()) {
        *erro = QStringLiteral("a loja %1 não tem itens à venda").arg(loja);
        return 0;
    }

    q.prepare(QStringLiteral(
        "select e.id_endereco from endereco e inner join pizzaria z on e.cidade=z.cidade "
        "where z.id_pizzaria=:loja"));
    vincular(q, {{":loja", loja}});
    if (!q.exec())
        return falhou(q, erro);
    QVector<int> enderecos;
    while (q.next())
        enderecos.append(q.value(0).toInt());
    QVector<int> clientes;
    if (!q.exec(QStringLiteral("select id_user from usuarios where nivel=1")))
        return falhou(q, erro);
    while (q.next())
        clientes.append(q.value(0).toInt());
    if (enderecos.isEmpty() || clientes.isEmpty()) {
        *erro = QStringLiteral("nenhum cliente ou endereço na cidade da loja %1").arg(loja);
        return 0;
    }

    q.prepare(QStringLiteral("select espera from status where id_pizzaria=:loja"));
    vincular(q, {{":loja", loja}});
    const int espera = q.exec() && q.next() ? q.value(0).toInt() : 40;

    // Lines of one product share a time (grupo is its offset from now).
    struct Linha { Entrada e; int qty; int maxItem; int tipo; int grupo; QString info; };
    QVector<Linha> linhas;
    double valor = 0;
    int grupo = 0;
    if (!pizzas.isEmpty()) {
        const Entrada primeira = sortear(pizzas);
        QVector<Entrada> parceiras;
        for (const Entrada &e : qAsConst(pizzas)) {
            if (e.idMenu == primeira.idMenu && e.idTamanho == primeira.idTamanho
                && e.idCardapio != primeira.idCardapio)
                parceiras.append(e);
        }
        if (primeira.maxSel >= 2 && !parceiras.isEmpty() && rnd->bounded(2) == 1) {
            const Entrada segunda = sortear(parceiras);
            linhas.append({primeira, 1, 2, 0, grupo, QString("")});
            linhas.append({segunda, 1, 2, 0, grupo, QStringLiteral("Bem assada")});
            valor += qMax(primeira.preco, segunda.preco);
        } else {
            linhas.append({primeira, 1, 1, 0, grupo, QString("")});
            valor += primeira.preco;
        }
        ++grupo;
    }
    // Up to two drinks or desserts beside the pizza; at least one without it.
    int extras = 0;
    if (!outros.isEmpty())
        extras = pizzas.isEmpty() ? 1 + rnd->bounded(2) : rnd->bounded(3);
    for (int i = 0; i < extras; ++i) {
        const Entrada e = sortear(outros);
        const int qty = 1 + rnd->bounded(2);
        linhas.append({e, qty, 1, 1, grupo++, QString("")});
        valor += qty * e.preco;
    }

    const QVector<int> modos{Pagamento::Dinheiro, Pagamento::MaquinaDeCartao, Pagamento::Pix};
    const int modo = sortear(modos);
    int codcartao = 0;
    // Empty texts, not NULL: the columns are NOT NULL.
    QString cartao(""), troco("");
    if (modo == Pagamento::Dinheiro) {
        if (rnd->bounded(2) == 1)
            troco = QStringLiteral("R$ 100,00");
    } else if (modo == Pagamento::MaquinaDeCartao) {
        codcartao = 1 + rnd->bounded(4);
        cartao = rnd->bounded(2) ? QStringLiteral("Crédito") : QStringLiteral("Débito");
    }
    const double desconto = rnd->bounded(5) == 0 ? 5.0 : 0.0;
    const qint64 agora = agoraSecsSinceEpoch();

    Transacao transacao(db);
    if (!transacao.iniciada()) {
        *erro = db.lastError().text();
        return 0;
    }
    q.prepare(QStringLiteral(
        "insert into pedido (id_pizzaria, data, limite, valor, desconto, status, info_final, "
        "id_user, id_endereco, codcartao, taxa_entrega, modo_pag, cartao, troco_txt, cpf) "
        "values (:loja, :data, :limite, :valor, :desconto, 0, :info, :usuario, :endereco, "
        ":codcartao, :taxa, :modo, :cartao, :troco, :cpf)"));
    vincular(q, {{":loja", loja},
                 {":data", agora},
                 {":limite", agora + qint64(espera) * 60},
                 {":valor", valor},
                 {":desconto", desconto},
                 {":info", rnd->bounded(2) ? QString("") : QStringLiteral("Tocar o interfone")},
                 {":usuario", sortear(clientes)},
                 {":endereco", sortear(enderecos)},
                 {":codcartao", codcartao},
                 {":taxa", 6.0},
                 {":modo", modo},
                 {":cartao", cartao},
                 {":troco", troco},
                 {":cpf", rnd->bounded(2) ? QString("") : QStringLiteral("111.444.777-35")}});
    if (!q.exec())
        return falhou(q, erro);
    const int pedido = q.lastInsertId().toInt();

    q.prepare(QStringLiteral(
        "insert into pedido_detalhe (id_pedido, id_cardapio, qty, max_item, info, tipo, time) "
        "values (:pedido, :cardapio, :qty, :max, :info, :tipo, :time)"));
    for (const Linha &l : qAsConst(linhas)) {
        vincular(q, {{":pedido", pedido},
                     {":cardapio", l.e.idCardapio},
                     {":qty", l.qty},
                     {":max", l.maxItem},
                     {":info", l.info},
                     {":tipo", l.tipo},
                     {":time", agora + l.grupo}});
        if (!q.exec())
            return falhou(q, erro);
    }
    if (!transacao.confirmar()) {
        *erro = db.lastError().text();
        return 0;
    }
    return pedido;
}

} // namespace BancoServico
