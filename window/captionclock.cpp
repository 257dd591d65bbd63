#include "captionclock.h"

namespace vantrel {

namespace {

bool isAsciiLetter(QChar ch)
{
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

// The letters Qt 6.4 reads in a time form; it prints any other letter as it is. 'p' and 'P'
// count only after 'a' or 'A' ("AP", "ap"); 't', the zone, the caption leaves out.
bool isQtTimeLetter(QChar ch, const QString &before)
{
    if (ch == u'p' || ch == u'P')
        return before.endsWith(u'a') || before.endsWith(u'A');
    return QStringView(u"hHmszaA").contains(ch);
}

} // namespace

QString captionTimeForm(const QString &format)
{
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (ch == u'\'')
            quoted = !quoted;
        if (quoted || !isAsciiLetter(ch)) {
            kept += ch;
            continue;
        }
        const QChar next = i + 1 < format.size() ? format.at(i + 1) : QChar();
        if (ch == u't') {
            // The caption shows only the time. Some locales bracket the zone, "(t)" or "[t]":
            // the brackets go with it.
            if ((kept.endsWith(u'(') && next == u')') || (kept.endsWith(u'[') && next == u']')) {
                kept.chop(1);
                ++i;
            }
        } else if (ch == u'B' || ch == u'b') {
            // A day period ("in the afternoon"), which Qt 6.4 does not know; its morning and
            // afternoon mark keeps a 12-hour time readable.
            while (i + 1 < format.size() && format.at(i + 1) == ch)
                ++i;
            kept += QStringLiteral("AP");
        } else if (isQtTimeLetter(ch, kept)) {
            kept += ch;
        }
    }
    // So does a comma that set the zone off from the time: "h:mm:ss AP, t".
    kept = kept.trimmed();
    while (kept.endsWith(u','))
        kept = kept.chopped(1).trimmed();
    return kept;
}

int msecsToNextTick(const QDateTime &shown)
{
    return 1000 - shown.time().msec() + kTickLatenessMs;
}

int msecsToFirstTick(const QDateTime &loaded)
{
    const int intoSecond = loaded.time().msec();
    const int toSecondBegin = intoSecond == 0 ? 1000 : 2000 - intoSecond;
    return toSecondBegin + kTickLatenessMs;
}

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
    return date + u' '
        + locale.toString(moment.time(), captionTimeForm(locale.timeFormat(QLocale::LongFormat)));
}

QString captionText(
    const QDateTime &forWeek, QDate forDayName, const QDateTime &forDateTime, const QLocale &locale)
{
    return QStringLiteral("Vantrel    ") + locale.toString(forDayName, QStringLiteral("ddd"))
        + QStringLiteral("   ") + generalDateTime(forDateTime, locale) + QStringLiteral("  ")
        + QStringLiteral("    Week Number: ") + QString::number(WeekNumber(forWeek.date()));
}

QStringList sampleCaptions(const QLocale &locale)
{
    QStringList captions;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 22; day < 29; ++day) {
            const QDateTime moment(QDate(2027, month, day), QTime(23, 58, 58));
            captions.append(captionText(moment, moment.date(), moment, locale));
        }
    }
    return captions;
}

} // namespace vantrel
