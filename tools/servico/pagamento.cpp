#include "servico/pagamento.h"

namespace Pagamento {

QString nome(int codigo)
{
    switch (codigo) {
    case Dinheiro: return QStringLiteral("Dinheiro");
    case Pix: return QStringLiteral("PIX");
    case MaquinaDeCartao: return QStringLiteral("Máquina de Cartão");
    default: return QString();
    }
}

} // namespace Pagamento
