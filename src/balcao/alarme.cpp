#include "balcao/alarme.h"

#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QMediaPlayer>
#include <QSystemTrayIcon>
#include <QUrl>

#include "balcao/janelacomum.h"
#include "common/funcoes.h"

QMediaPlayer *criarPlayerAlarme(QObject *pai)
{
    auto *player = new QMediaPlayer(pai);
    const QDir dir(QDir::currentPath());
    player->setMedia(QMediaContent(QUrl::fromLocalFile(dir.absoluteFilePath("sound/fone.mp3"))));
    return player;
}

QSystemTrayIcon *criarTrayIcon(QObject *pai)
{
    auto *tray = new QSystemTrayIcon(pai);
    tray->setIcon(QIcon("images/ov_pq.png"));
    tray->setVisible(true);
    return tray;
}

void testeAlarme(QMediaPlayer *player, QLabel *label, bool ligado, bool colorir)
{
    if (ligado) {
        player->play();
        label->setText("Teste de Alarme ON");
    } else {
        player->stop();
        label->setText("Alarme");
    }
    if (colorir)
        label->setStyleSheet(ligado ? Estilo::amarelo : Estilo::transparente);
}

bool Cadencia::devido(const QDateTime &agora, bool ligado)
{
    if (!ligado) {
        m_ligadoEm = QDateTime();
        return false;
    }
    if (!m_ligadoEm.isValid())
        m_ligadoEm = agora;
    const bool desdeLigado = m_ultimo.isValid() && m_ultimo >= m_ligadoEm;
    const bool periodoPassou = m_ultimo.isValid() && m_ultimo.msecsTo(agora) >= m_periodoMs;
    if (desdeLigado && agora.toSecsSinceEpoch() == m_ultimo.toSecsSinceEpoch())
        return true;
    bool devido;
    if (desdeLigado)
        devido = periodoPassou;
    else
        devido = (segundosMultiplo(agora, m_periodo) && (!m_ultimo.isValid() || periodoPassou))
            || m_ligadoEm.msecsTo(agora) >= m_periodoMs;
    if (devido)
        m_ultimo = agora;
    return devido;
}
