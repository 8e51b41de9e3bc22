#include "balcao/recibo.h"

#include "common/globals.h"

#include <QJsonValue>

namespace Recibo {

namespace {

// Everything the service sends goes through here on its way into the HTML.
inline QString h(const QString &texto)
{
    return texto.toHtmlEscaped();
}

const QString kTresBrancos = QStringLiteral("   ");

// Customer lines shared by both forms; the complement line only when given.
QString blocoCliente(const QString &nome, const QString &fone, const QString &rua,
                     const QString &complemento, const QString &bairro, const QString &cidade,
                     const QString &referencia, const QString &infoFinal)
{
    QString r;
    r += QStringLiteral("%1<br>Fone: %2<br>").arg(h(nome), h(fone));
    r += QStringLiteral("%1<br>").arg(h(rua));
    if (!complemento.isEmpty())
        r += QStringLiteral("%1<br>").arg(h(complemento));
    r += QStringLiteral("%1-%2<br>").arg(h(bairro), h(cidade));
    if (!referencia.isEmpty())
        r += QStringLiteral("Referência: %1<br>").arg(h(referencia));
    // The line stays even when the note is empty.
    r += QStringLiteral("Obs. final: %1<br>").arg(h(infoFinal));
    return r;
}

QString linhaCpf(const QString &cpf)
{
    return cpf.isEmpty() ? QString() : QStringLiteral("CPF: %1<br>").arg(h(cpf));
}

// Value, discount, delivery fee, total and payment, shared by both forms.
QString blocoValores(const QString &valor, float desconto, const QString &taxaEntrega,
                     float total, const QString &pagamento)
{
    QString r;
    r += QStringLiteral("Valor: R$%1<br>").arg(fixo2(valorNumero(valor)));
    if (desconto > 0)
        r += QStringLiteral("Desconto: R$%1<br>").arg(fixo2(desconto));
    // The fee is printed as the service wrote it.
    r += QStringLiteral("Taxa de Entrega: R$%1<br>").arg(h(taxaEntrega));
    r += QStringLiteral("Total: R$%1<br>").arg(fixo2(total));
    r += QStringLiteral("%1<br>").arg(h(pagamento));
    return r;
}

QString cabecalhoItens()
{
    return QStringLiteral("%1Qtde |Item |Tamanho |Obs.<br>%2").arg(negritoOn(), negritoOff());
}

QString htmlItens(const QVector<Item> &itens)
{
    QString r;
    r.reserve(itens.size() * 96);
    for (const LinhaItem &linha : linhasItens(itens))
        r += htmlLinha(linha);
    return r;
}

} // namespace

Loja Loja::atual()
{
    return {nomePizzaria, enderecoPizzaria, bairroPizzaria, cidadePizzaria, fonePizzaria,
            cnpjPizzaria};
}

Formato Formato::atual()
{
    Formato f;
    f.tamanhoFonte = ::tamanhoFonte;
    f.enderecoNoFinal = ::enderecoNoFinal;
    return f;
}

QString paragrafoFonte(int px)
{
    return QStringLiteral("<p style='font-size:%1px'>").arg(px);
}

QString separador()
{
    return QStringLiteral("-----------------<br>");
}

QString negritoOn()
{
    return QStringLiteral("<strong>");
}

QString negritoOff()
{
    return QStringLiteral("</strong>");
}

QString campo(const QJsonObject &cabecalho, const QString &chave)
{
    return cabecalho.value(chave).toString();
}

QString celula(const QJsonObject &linha, const QString &chave)
{
    const QJsonValue v = linha.value(chave);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 6);
    return QString();
}

float valorNumero(const QString &texto)
{
    return texto.toFloat();
}

float descontoPedido(const QJsonObject &cabecalho)
{
    return valorNumero(campo(cabecalho, QStringLiteral("desconto")));
}

float totalPedido(float valor, float taxaEntrega, float desconto)
{
    const float total = valor + taxaEntrega - desconto;
    return total < 0 ? 0.0f : total;
}

float totalPedido(const QJsonObject &cabecalho)
{
    return totalPedido(valorNumero(campo(cabecalho, QStringLiteral("valor"))),
                       valorNumero(campo(cabecalho, QStringLiteral("taxa_entrega"))),
                       descontoPedido(cabecalho));
}

QString fixo2(float valor)
{
    return QString::number(static_cast<double>(valor), 'f', 2);
}

QString linhaRua(const QString &rua, const QString &numero, const QString &complemento,
                 const QString &aptoNum, bool comApto)
{
    const QString apto =
        comApto ? QStringLiteral("(%1-ap. %2)").arg(complemento, aptoNum) : QString();
    return QStringLiteral("Rua: %1, %2 %3").arg(rua, numero, apto);
}

QString linhaRua(const QJsonObject &cabecalho)
{
    const QString apto = campo(cabecalho, QStringLiteral("apto_num"));
    return linhaRua(campo(cabecalho, QStringLiteral("rua")), campo(cabecalho, QStringLiteral("numero")),
                    campo(cabecalho, QStringLiteral("complemento")), apto,
                    apto != QLatin1String("0"));
}

QString textoPagamento(const QString &modopag, const QString &descricao, const QString &troco,
                       bool regraPix)
{
    // Three independent tests; a later match replaces the text.
    QString texto;
    if (modopag == QStringLiteral("Dinheiro")) {
        texto = QStringLiteral("Pagamento em Dinheiro ");
        if (!troco.isEmpty())
            texto += QStringLiteral("Troco para %1").arg(troco);
    }
    if (modopag == QStringLiteral("Máquina de Cartão"))
        texto = QStringLiteral("Máquina de Cartão: %1").arg(descricao);
    if (regraPix && modopag.toUpper() == QStringLiteral("PIX"))
        texto = QStringLiteral("TRANSFERÊNCIA PIX");
    return texto;
}

QString textoPagamentoCodigo(int codigo, const QString &descricao, const QString &troco)
{
    switch (codigo) {
    case 1:
        return textoPagamento(QStringLiteral("Dinheiro"), descricao, troco, false);
    case 4:
        return textoPagamento(QStringLiteral("Máquina de Cartão"), descricao, troco, false);
    default:
        return QString();
    }
}

QVector<Item> itensDeJson(const QJsonArray &linhas, const QString &chaveSecao)
{
    QVector<Item> itens;
    itens.reserve(linhas.size());
    for (const QJsonValue &v : linhas) {
        const QJsonObject o = v.toObject();
        Item it;
        it.qty = celula(o, QStringLiteral("qty"));
        it.secao = celula(o, chaveSecao);
        it.nome = celula(o, QStringLiteral("nome"));
        it.nomeItem = celula(o, QStringLiteral("nome_item"));
        it.maxItem = celula(o, QStringLiteral("max_item"));
        it.info = celula(o, QStringLiteral("info"));
        it.tipo = celula(o, QStringLiteral("tipo")).toInt();
        it.time = celula(o, QStringLiteral("time")).toInt();
        itens.append(it);
    }
    return itens;
}

QVector<LinhaItem> linhasItens(const QVector<Item> &itens)
{
    QVector<LinhaItem> linhas;
    linhas.reserve(itens.size());
    // Rows of one time are the parts of one product; the group time starts at
    // 0, so a first row of time 0 already belongs to the current group.
    int grupo = 0;
    for (const Item &it : itens) {
        LinhaItem l;
        l.qtde = it.qty;
        l.secao = it.secao;
        l.info = it.info;
        l.tipo = it.tipo;
        if (it.time == grupo) {
            if (it.tipo == 0)
                l.qtde = kTresBrancos;
        } else {
            l.novoGrupo = grupo != 0;
            grupo = it.time;
        }
        if (it.tipo == 0)
            l.tamanho = it.nome;
        const QString fracao = (it.maxItem.toInt() > 1 && it.tipo == 0)
                                   ? QStringLiteral("(1/%1)").arg(it.maxItem)
                                   : QString();
        l.item = QStringLiteral("%1 %2").arg(fracao, it.nomeItem);
        linhas.append(l);
    }
    return linhas;
}

QString htmlLinha(const LinhaItem &l)
{
    QString r;
    if (l.novoGrupo)
        r = QStringLiteral("<br>");
    // The two templates put size and item in opposite order.
    if (l.tipo == 0)
        r += QStringLiteral("%1 %2:(%3) %4 (%5)<br>")
                 .arg(h(l.qtde), h(l.secao), h(l.item), h(l.tamanho), h(l.info));
    else
        r += QStringLiteral("%1 %2:%3 %4 (%5)<br>")
                 .arg(h(l.qtde), h(l.secao), h(l.tamanho), h(l.item), h(l.info));
    return r;
}

QString inserirEndereco(const QJsonObject &cab, const QString &endereco, float desconto,
                        float total, const Loja &loja, int tamanhoFonte)
{
    QString r;
    r += paragrafoFonte(tamanhoFonte);
    r += negritoOn();
    // Filled in one pass: a store text holding "%2" stays as it is.
    r += QStringLiteral("%1<br>%2<br>%3-%4<br>Fone:%5<br>")
             .arg(h(loja.nome), h(loja.endereco), h(loja.bairro), h(loja.cidade), h(loja.fone));
    if (loja.cnpj.size() > 5)
        r += QStringLiteral("CNPJ: %1<br>").arg(h(loja.cnpj));
    r += negritoOff();
    r += separador();
    r += blocoCliente(campo(cab, QStringLiteral("nome_user")), campo(cab, QStringLiteral("userfone")),
                      endereco, campo(cab, QStringLiteral("complemento")),
                      campo(cab, QStringLiteral("bairro")), campo(cab, QStringLiteral("cidade")),
                      campo(cab, QStringLiteral("referencia")),
                      campo(cab, QStringLiteral("info_final")));
    r += linhaCpf(campo(cab, QStringLiteral("cpf")));
    r += separador();
    r += negritoOn();
    r += blocoValores(campo(cab, QStringLiteral("valor")), desconto,
                      campo(cab, QStringLiteral("taxa_entrega")), total,
                      textoPagamento(campo(cab, QStringLiteral("modopag")),
                                     campo(cab, QStringLiteral("descricao")),
                                     campo(cab, QStringLiteral("troco_txt")), true));
    return r;
}

QString montarRecibo(int numero, const QJsonObject &cab, const QJsonArray &linhas,
                     const Loja &loja, const Formato &formato)
{
    const float desconto = descontoPedido(cab);
    const float total = totalPedido(cab);
    const QString rua = linhaRua(cab);

    QString r;
    r += QStringLiteral("%1Pedido: %2 ")
             .arg(paragrafoFonte(formato.tamanhoFonte), QString::number(numero));
    r += h(campo(cab, QStringLiteral("horario")));
    r += QStringLiteral("<br>Entrega: %1<br>").arg(h(campo(cab, QStringLiteral("limite"))));
    if (!formato.enderecoNoFinal)
        r += inserirEndereco(cab, rua, desconto, total, loja, formato.tamanhoFonte);
    r += QStringLiteral("<br>") + cabecalhoItens();
    r += htmlItens(itensDeJson(linhas, QStringLiteral("tipocardapio")));
    if (formato.enderecoNoFinal) {
        r += separador();
        r += inserirEndereco(cab, rua, desconto, total, loja, formato.tamanhoFonte);
    }
    // The closing bold-off has no opening pair; the printed bytes keep it.
    r += negritoOff() + QStringLiteral("Não é documento fiscal<br><br>");
    return r;
}

QString montarRecibo(int numero, const QJsonObject &cabecalho, const QJsonArray &linhas)
{
    return montarRecibo(numero, cabecalho, linhas, Loja::atual(), Formato::atual());
}

QString montarReciboAnterior(const DadosAnterior &d)
{
    const float desconto = valorNumero(d.desconto);
    const float total =
        totalPedido(valorNumero(d.valor), valorNumero(d.taxaEntrega), desconto);

    QString r;
    r += negritoOn();
    r += QStringLiteral("%1Pedido: %2 ").arg(paragrafoFonte(16), QString::number(d.numero));
    r += h(d.horario);
    r += negritoOff() + paragrafoFonte(13);
    r += blocoCliente(d.nome, d.fone, d.rua, QString(), d.bairro, d.cidade, d.referencia,
                      d.infoFinal);
    r += separador();
    r += linhaCpf(d.cpf);
    r += cabecalhoItens();
    r += htmlItens(d.itens);
    r += separador();
    r += negritoOn();
    r += blocoValores(d.valor, desconto, d.taxaEntrega, total, d.pagamento);
    r += negritoOff() + QStringLiteral("Não é documento fiscal<br>");
    return r;
}

} // namespace Recibo
