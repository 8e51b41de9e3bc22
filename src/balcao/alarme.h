#pragma once

#include <QDateTime>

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
// on a transparent background; without `colorir` the label keeps its
// colour).
void testeAlarme(QMediaPlayer *player, QLabel *label, bool ligado, bool colorir = true);

// When a repeated warning is due (the new-order alarm, the tray warnings).
// A timer's tick can come late (a slow request, a loaded machine), and a
// rule of "seconds that are a multiple of the period" alone then skips
// warnings for minutes. Due: on every tick in a second that is a
// multiple of the period, as long as the last warning is a period or more
// behind (or was in this same second); and on any tick a period or more
// after the last warning, or after the condition came on when none has
// been given since. On-time ticks give the warnings in the same seconds as
// before; ticks 2.2 s apart give one every 15.4 s for a period of 15.
// The seconds of the wall clock say which second a tick falls in; how long
// ago the last warning was is read on the monotonic clock, so a wall clock
// set back or forward never silences the warning nor repeats it early.
class Cadencia
{
public:
    explicit Cadencia(int periodoSegundos)
        : m_periodoMs(periodoSegundos * 1000LL), m_periodo(periodoSegundos)
    {
    }

    // Whether a tick at wall time `agora` and monotonic time `agoraMs`
    // (monotonicoMs) gives the warning while `ligado` holds; a tick with it
    // off ends the condition.
    bool devido(const QDateTime &agora, qint64 agoraMs, bool ligado = true);

private:
    qint64 m_periodoMs;
    int m_periodo;
    bool m_ligado = false;
    qint64 m_ligadoEmMs = 0;     // the condition came on
    bool m_avisou = false;
    qint64 m_ultimoMs = 0;       // the last warning (not its repeats in that second)
    qint64 m_ultimoSegundo = 0;  // ... and its wall-clock second
};
