#include "menu/calendario.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QGridLayout>

#include "common/relogio.h"

namespace {
const QString formatoDia = QStringLiteral("dd/MM/yyyy");
}

Calendario::Calendario(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_Calendario)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Calendario"));
    resize(360, 219);
    ui->gridLayout = new QGridLayout(this);
    ui->gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui->calendarWidget = new QCalendarWidget(this);
    ui->calendarWidget->setObjectName(QStringLiteral("calendarWidget"));
    ui->gridLayout->addWidget(ui->calendarWidget, 0, 0, 1, 1);
    setWindowTitle(QStringLiteral("Dialog"));

    QMetaObject::connectSlotsByName(this);
    setWindowFlags(Qt::WindowFlags());
}

Calendario::~Calendario()
{
    delete ui;
}

void Calendario::setSecs(qint64 secs)
{
    if (secs == 0) {
        ui->calendarWidget->setSelectedDate(hoje());
        return;
    }
    // Only the local calendar day matters, whatever the time of day was.
    const QDateTime momento = QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime);
    dia = QDate::fromString(momento.toString(formatoDia), formatoDia);
    ui->calendarWidget->setSelectedDate(dia);
}

qint64 Calendario::getSecs() const
{
    const QString texto = ui->calendarWidget->selectedDate().toString(formatoDia);
    return QDateTime::fromString(texto, formatoDia).toSecsSinceEpoch();
}

QDate Calendario::selectedDate() const
{
    return ui->calendarWidget->selectedDate();
}

void Calendario::setSelectedDate(const QDate &data)
{
    ui->calendarWidget->setSelectedDate(data);
}

void Calendario::on_calendarWidget_clicked(const QDate &)
{
    close();
}
