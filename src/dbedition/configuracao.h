#pragma once

#include "widgets/configuracao.h"

namespace Ui {
class ConfiguracaoBanco;
}

namespace Banco {

// The database edition's settings dialog: the shared dialog's code on the
// edition's own form (database name, port, user and password in place of the
// API key and the print settings) and its twelve-line layout of config.conf.
class Configuracao : public ::Configuracao
{
    Q_OBJECT

public:
    explicit Configuracao(QWidget *parent = nullptr);
    ~Configuracao() override;

private:
    Ui::ConfiguracaoBanco *ui;
};

} // namespace Banco
