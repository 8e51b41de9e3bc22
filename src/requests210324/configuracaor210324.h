#pragma once

#include "widgets/configuracao.h"

namespace Ui {
class ConfiguracaoR210324;
}

namespace R210324 {

// The settings dialog of the build 210324: the database edition's fields
// (which this build fills and never uses) plus the API key, written as the
// 13-line layout of config.conf. The reading, checking and writing are the
// shared dialog's; only the form is this build's.
class Configuracao : public ::Configuracao
{
    Q_OBJECT

public:
    explicit Configuracao(QWidget *parent = nullptr);
    ~Configuracao() override;

private:
    Ui::ConfiguracaoR210324 *ui;
};

} // namespace R210324
