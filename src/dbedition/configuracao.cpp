#include "dbedition/configuracao.h"
#include "ui_configuracaobanco.h"

namespace Banco {

Configuracao::Configuracao(QWidget *parent)
    : ::Configuracao(LayoutConfig::Banco, parent)
    , ui(new Ui::ConfiguracaoBanco)
{
    ui->setupUi(this);
    iniciar();
}

Configuracao::~Configuracao()
{
    delete ui;
}

} // namespace Banco
