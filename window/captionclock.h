#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace vantrel {

/// The week of the year, 1 to 54: weeks begin on Sunday and week 1 is the one that holds
/// 1 January, so the last days of December never fall into the next year's week 1.
int WeekNumber(QDate date);

/// How long after the second begins a tick comes: enough that a timer that fires on time never
/// reads the end of the second before, little enough that the caption is seen as on time.
inline constexpr int kTickLatenessMs = 3;

/// Milliseconds from the clock reading \a shown, the moment the caption shows, to the next tick:
/// just after the next second of that clock begins.
int msecsToNextTick(const QDateTime &shown);

/// Milliseconds from the clock reading \a loaded, taken at start-up, to the first tick: just
/// after the first second that begins at least one second later.
int msecsToFirstTick(const QDateTime &loaded);

/// The locale's long time form as the caption uses it: without the time-zone name, and with
/// only format letters Qt knows (a day period Qt does not know becomes its AM/PM mark).
QString captionTimeForm(const QString &longTimeForm);

/// The date in the locale's short form, a blank and the time in its long form without a
/// time-zone name; the date alone at exactly midnight.
QString generalDateTime(const QDateTime &moment, const QLocale &locale);

/// The caption: the program name, the day name, the date and time and the week number, from
/// the three readings a tick takes in turn.
QString captionText(const QDateTime &forWeek, QDate forDayName, const QDateTime &forDateTime,
    const QLocale &locale);

/// Captions as the clock shows them in \a locale, one for each day of the week in each month
/// late in the day, among which is the widest the caption gets.
QStringList sampleCaptions(const QLocale &locale);

} // namespace vantrel
