#include "alarme.h"

#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QMediaPlayer>
#include <QSystemTrayIcon>
#include <QUrl>

#include "janelacomum.h"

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
