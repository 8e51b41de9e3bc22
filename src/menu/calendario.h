#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QGridLayout;

// The picker's widgets; built in code, there is no Designer file for it.
struct Ui_Calendario
{
    QGridLayout *gridLayout = nullptr;
    QCalendarWidget *calendarWidget = nullptr;
};

// One-click day picker: a click on a day selects it and closes the dialog.
class Calendario : public QDialog
{
    Q_OBJECT

public:
    explicit Calendario(QWidget *parent = nullptr);
    ~Calendario() override;

    // Seconds since the epoch; 0 means "today".
    void setSecs(qint64 secs);
    // The selected day at 00:00:00 local time, in seconds since the epoch.
    qint64 getSecs() const;
    QDate selectedDate() const;
    void setSelectedDate(const QDate &data);

private slots:
    void on_calendarWidget_clicked(const QDate &date);

private:
    Ui_Calendario *ui;
    QDate dia;
};
