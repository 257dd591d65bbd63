#include "captionclock.h"

#include "form1.h"
#include "titlebar.h"

namespace vantrel {

namespace {

// The locale's long time form names the time zone; the caption shows only the time.
QString longTimeWithoutZone(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (ch == u'\'')
            quoted = !quoted;
        if (!quoted && ch == u't') {
            // Some locales bracket the zone, "(t)" or "[t]": the brackets go with it.
            const QChar next = i + 1 < format.size() ? format.at(i + 1) : QChar();
            if ((kept.endsWith(u'(') && next == u')') || (kept.endsWith(u'[') && next == u']')) {
                kept.chop(1);
                ++i;
            }
            continue;
        }
        kept += ch;
    }
    // So does a comma that set the zone off from the time: "h:mm:ss AP, t".
    kept = kept.trimmed();
    while (kept.endsWith(u','))
        kept = kept.chopped(1).trimmed();
    return kept;
}

} // namespace

int WeekNumber(QDate date)
{
    const int dayOfYear = date.dayOfYear();
    const int newYearWeekday = QDate(date.year(), 1, 1).dayOfWeek() % 7; // Sunday 0 .. Saturday 6
    return (dayOfYear - 1 + newYearWeekday) / 7 + 1;
}

QString generalDateTime(const QDateTime &moment, const QLocale &locale)
{
    const QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    const QTime time = moment.time();
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return date;
    return date + u' ' + locale.toString(moment.time(), longTimeWithoutZone(locale));
}

QString captionText(
    const QDateTime &forWeek, QDate forDayName, const QDateTime &forDateTime, const QLocale &locale)
{
    return QStringLiteral("Vantrel    ") + locale.toString(forDayName, QStringLiteral("ddd"))
        + QStringLiteral("   ") + generalDateTime(forDateTime, locale) + QStringLiteral("  ")
        + QStringLiteral("    Week Number: ") + QString::number(WeekNumber(forWeek.date()));
}

void Form1::Timer1Timer()
{
    const QDateTime first = m_services.clock.now();
    const QDate second = m_services.clock.now().date();
    const QDateTime third = m_services.clock.now();
    setWindowTitle(captionText(first, second, third, m_services.clock.locale()));
    redrawOwnTitleBar(*this);
}

} // namespace vantrel
