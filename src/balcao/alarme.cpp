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

bool Cadencia::devido(const QDateTime &agora, qint64 agoraMs, bool ligado)
{
    if (!ligado) {
        m_ligado = false;
        return false;
    }
    if (!m_ligado) {
        m_ligado = true;
        m_ligadoEmMs = agoraMs;
    }
    const qint64 desdeUltimo = agoraMs - m_ultimoMs;
    const bool desdeLigado = m_avisou && m_ultimoMs >= m_ligadoEmMs;
    const bool periodoPassou = m_avisou && desdeUltimo >= m_periodoMs;
    if (desdeLigado && desdeUltimo < 1000 && agora.toSecsSinceEpoch() == m_ultimoSegundo)
        return true;
    bool devido;
    if (desdeLigado)
        devido = periodoPassou;
    else
        devido = (segundosMultiplo(agora, m_periodo) && (!m_avisou || periodoPassou))
            || agoraMs - m_ligadoEmMs >= m_periodoMs;
    if (devido) {
        m_avisou = true;
        m_ultimoMs = agoraMs;
        m_ultimoSegundo = agora.toSecsSinceEpoch();
    }
    return devido;
}
