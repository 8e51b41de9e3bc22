#pragma once

class QLabel;
class QMediaPlayer;
class QObject;
class QSystemTrayIcon;

// The new-order alarm's pieces that every main window has.

// A player child of `pai` loaded with "sound/fone.mp3" from the working
// directory (absolute path); it is not played here. A missing file plays
// nothing and is reported nowhere.
QMediaPlayer *criarPlayerAlarme(QObject *pai);

// The tray icon "images/ov_pq.png" (relative to the working directory),
// child of `pai`, made visible.
QSystemTrayIcon *criarTrayIcon(QObject *pai);

// The Play and Stop buttons' alarm test: plays or stops the player and shows
// the state in the alarm label ("Teste de Alarme ON" on yellow, or "Alarme"
// on a transparent background; without `colorir` the label keeps its colour,
// as in the build 210324).
void testeAlarme(QMediaPlayer *player, QLabel *label, bool ligado, bool colorir = true);
