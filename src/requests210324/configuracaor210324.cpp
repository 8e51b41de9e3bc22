#include "requests210324/configuracaor210324.h"
#include "ui_configuracaor210324.h"

namespace R210324 {

Configuracao::Configuracao(QWidget *parent)
    : ::Configuracao(LayoutConfig::R210324, parent)
    , ui(new Ui::ConfiguracaoR210324)
{
    ui->setupUi(this);
    iniciar();
}

Configuracao::~Configuracao()
{
    delete ui;
}

} // namespace R210324
