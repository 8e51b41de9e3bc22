#include "requests210324/recibor210324.h"

namespace R210324 {

using namespace Recibo;

Recibo::DadosAnterior dadosDoRecibo(int numero, const QJsonObject &cab, const QJsonArray &linhas)
{
    Recibo::DadosAnterior d;
    d.numero = numero;
    d.horario = campo(cab, QStringLiteral("horario"));
    d.nome = campo(cab, QStringLiteral("nome_user"));
    d.fone = QStringLiteral("%1 / %2").arg(campo(cab, QStringLiteral("fone")),
                                          campo(cab, QStringLiteral("userfone")));
    d.rua = linhaRua(cab);
    d.bairro = campo(cab, QStringLiteral("bairro"));
    d.cidade = campo(cab, QStringLiteral("cidade"));
    d.referencia = campo(cab, QStringLiteral("referencia"));
    d.infoFinal = campo(cab, QStringLiteral("info_final"));
    d.cpf = campo(cab, QStringLiteral("cpf"));
    d.valor = campo(cab, QStringLiteral("valor"));
    d.desconto = campo(cab, QStringLiteral("desconto"));
    d.taxaEntrega = campo(cab, QStringLiteral("taxa_entrega"));
    d.pagamento = textoPagamento(campo(cab, QStringLiteral("modopag")),
                                 campo(cab, QStringLiteral("descricao")),
                                 campo(cab, QStringLiteral("troco_txt")), false);
    d.itens = itensDeJson(linhas, QStringLiteral("item_menu"));
    return d;
}

} // namespace R210324
