#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace vantrel {

/// The week of the year, 1 to 54: weeks begin on Sunday and week 1 is the one that holds
/// 1 January, so the last days of December never fall into the next year's week 1.
int WeekNumber(QDate date);

/// The date in the locale's short form, a blank and the time in its long form without a
/// time-zone name; the date alone at exactly midnight.
QString generalDateTime(const QDateTime &moment, const QLocale &locale);

/// The caption: the program name, the day name, the date and time and the week number, from
/// the three readings a tick takes in turn.
QString captionText(const QDateTime &forWeek, QDate forDayName, const QDateTime &forDateTime,
    const QLocale &locale);

} // namespace vantrel
