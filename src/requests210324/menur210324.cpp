#include "menur210324.h"

#include "rest210324.h"

namespace R210324 {

Gerenciar::Opcoes opcoesGerenciar()
{
    Gerenciar::Opcoes opcoes;
    opcoes.recargaPorTimer = false;
    opcoes.bloquearNaPausa = false;
    opcoes.limparAposEditar = false;
    opcoes.promptSemTexto = false;
    opcoes.bandeiras = false;
    opcoes.promocao = opcoesPromocao();
    return opcoes;
}

Promocao::Opcoes opcoesPromocao()
{
    Promocao::Opcoes opcoes;
    opcoes.recargaPorTimer = false;
    opcoes.entregaGratisDesativada = false;
    opcoes.avisarGravacao = true;
    opcoes.gravarHappyHour = R210324::gravarHappyHourApi;
    return opcoes;
}

} // namespace R210324
