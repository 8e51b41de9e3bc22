#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTimer>

// The desk's two clocks. The wall clock (agora) is what the rules tied to the
// time of day read: shifts, dates, second 0 of a minute, seconds that are a
// multiple of 15. Every "N seconds since" is measured on the monotonic clock
// (monotonicoMs) instead: the wall clock can be set back or forward at any
// time (by hand, by a time sync), and an interval measured on it would then
// last hours or not at all. Both go through here so tests can move them.
QDateTime agora();
QDate hoje();
qint64 agoraSecsSinceEpoch();

// Milliseconds from an arbitrary origin on a clock that only goes forward
// and that counts the time the computer spends asleep (suspended): a text
// handed over before a laptop's lid closes is an hour old when it opens
// again, not a few seconds. Safe to read from any thread.
qint64 monotonicoMs();

// A single shot at an instant of monotonicoMs()'s clock: disparou() once that
// clock has reached it. It waits on a QTimer, which stands still while the
// computer sleeps, so after a sleep it may come late by what was left of the
// wait; whatever must not happen past the instant is checked against the
// clock where it happens. Under a pinned clock it fires as soon as a test
// moves the clock to the instant or past it, and never by itself.
class Despertador : public QObject
{
    Q_OBJECT

public:
    explicit Despertador(QObject *parent = nullptr);
    ~Despertador() override;

    // In place of the instant armed before, if any; an instant already
    // reached fires on the next pass of the event loop.
    void armar(qint64 instanteMs);
    void desarmar();

signals:
    void disparou();

private:
    void reprogramar();
    void conferir();
    friend void reverDespertadores();

    QTimer m_timer;
    qint64 m_instante = 0;
    bool m_armado = false;
};

// Tests only: pin the wall clock to a fixed instant (an invalid value releases
// both clocks). While pinned, agora() returns exactly that instant until
// changed again, and the monotonic clock stands still too. Pinning a later
// instant is time passing: the monotonic clock moves forward with it; pinning
// an earlier one sets the wall clock back and leaves the monotonic clock.
void fixarRelogio(const QDateTime &instante);
// Time passes: both clocks move `ms` forward.
void avancarRelogio(qint64 ms);
// The wall clock is set `ms` forward or (negative) back, as a hand
// correction or a time sync does; the monotonic clock does not move.
void saltarRelogio(qint64 ms);
// The computer sleeps for `ms`: the monotonic clock moves forward by that
// much and the wall clock stays where it was. (A real wake-up sets the wall
// clock forward as well; keeping it still shows that no interval reads it.)
void suspenderRelogio(qint64 ms);
