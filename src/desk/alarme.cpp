#include "alarme.h"

#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QMediaPlayer>
#include <QSystemTrayIcon>
#include <QUrl>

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

void testeAlarme(QMediaPlayer *player, QLabel *label, bool ligado)
{
    if (ligado) {
        player->play();
        label->setText("Teste de Alarme ON");
        label->setStyleSheet("QLabel{ background-color: yellow }");
    } else {
        player->stop();
        label->setText("Alarme");
        label->setStyleSheet("QLabel{ background-color: transparent }");
    }
}
