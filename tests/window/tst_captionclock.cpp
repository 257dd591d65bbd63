// The caption clock: the week number of a date, the caption a tick of Timer1 writes from the
// clock's three readings in the user's locale, and when each tick comes.

#include "captionclock.h"
#include "formrig.h"
#include "qtservices.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>
#include <QTimer>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The child run of systemLocaleFollowsEnvironment prints the caption of this moment.
const char kPrintSystemCaption[] = "VANTREL_TEST_PRINT_SYSTEM_CAPTION";

// Builds a local-time moment. Tests of the timer pass milliseconds; the rest leave them 0, so a
// moment given as 0, 0, 0 is exactly midnight.
QDateTime at(int year, int month, int day, int hour, int minute, int second, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

// Looks the timer up by object name among the form's children, so renaming it makes this return
// null. The form keeps ownership.
QTimer *timer1(const FormRig &rig)
{
    return rig.form->findChild<QTimer *>(QStringLiteral("Timer1"));
}

// The letters of \a form outside quotes that are not in \a known; "AP" and "ap" count as one
// letter each when \a known holds 'A' and 'a'.
QString strangeLetters(const QString &form, QStringView known)
{
    // Letters are collected in order with repeats, so a failing check can be traced to the form.
    // With "hHmszaA" known, "h:mm AP" gives an empty result, while "h:mm p" gives "p".
    QString strange;
    bool quoted = false;
    for (qsizetype i = 0; i < form.size(); ++i) {
        const QChar ch = form.at(i);
        // A doubled apostrophe flips the state twice and leaves it as it was, which fits its
        // meaning of a literal apostrophe in a format.
        if (ch == u'\'')
            quoted = !quoted;
        // Letters beyond ASCII, such as the Chinese ones for year and month, cannot be format
        // letters, so printing them as they stand is right.
        if (quoted || ch.unicode() > 127 || !ch.isLetter())
            continue;
        // A p counts only as the second half of "ap" or "AP", directly after the a. When the known
        // letters hold no 'A', as for dates, a p is reported like any other stranger.
        const bool dayPeriodMark = (ch == u'p' || ch == u'P') && i > 0
            && (form.at(i - 1) == u'a' || form.at(i - 1) == u'A') && known.contains(u'A');
        if (!dayPeriodMark && !known.contains(ch))
            strange += ch;
    }
    return strange;
}

const QLocale kUsEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

} // namespace

// Qt Test runs each private slot as a test, once for every row of the slot with the same name plus
// "_data". Most tests build a FormRig of their own, queue readings in its fake clock, run a tick
// and then look at the window title or at Timer1. The form functions and week numbers are tested
// directly, and the real clock in a child process. A tick uses up readings from the front of the
// queue, and the last one stays to answer further calls, so a list of one reading serves a whole
// tick.
class TestCaptionClock : public QObject
{
    Q_OBJECT

private slots:
    void weekNumber_data();
    void weekNumber();
    void caption_data();
    void caption();
    void tickTakesThreeReadings();
    void tickArmsNextSecond_data();
    void tickArmsNextSecond();
    void tickFollowsClockJumpBack();
    void firstTick_data();
    void firstTick();
    void captionTimeForm_data();
    void captionTimeForm();
    void everyLocaleFormHasOnlyQtLetters();
    void longTimeCarriesNoZone_data();
    void longTimeCarriesNoZone();
    void noLocaleShowsZone();
    void captionIsDesignCaptionBeforeFirstTick();
    void timerTickRewritesCaption();
    void systemLocaleFollowsEnvironment_data();
    void systemLocaleFollowsEnvironment();
};

// Weeks begin on Sunday and week 1 is whatever part of a week 1 January falls in. With the days
// from Sunday to 1 January as offset, the week is (day of year - 1 + offset) / 7 + 1, rounded
// down. For 9 January 2024 the offset is 1 (Monday), so (8 + 1) / 7 + 1 = 2.
void TestCaptionClock::weekNumber_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("week");

    // 1 January is in week 1 whatever its day of the week.
    QTest::newRow("1 Jan 2023, a Sunday") << QDate(2023, 1, 1) << 1;
    QTest::newRow("1 Jan 2024, a Monday") << QDate(2024, 1, 1) << 1;
    QTest::newRow("1 Jan 2019, a Tuesday") << QDate(2019, 1, 1) << 1;
    QTest::newRow("1 Jan 2020, a Wednesday") << QDate(2020, 1, 1) << 1;
    QTest::newRow("1 Jan 2026, a Thursday") << QDate(2026, 1, 1) << 1;
    QTest::newRow("1 Jan 2021, a Friday") << QDate(2021, 1, 1) << 1;
    QTest::newRow("1 Jan 2022, a Saturday") << QDate(2022, 1, 1) << 1;

    // 7 January: still week 1 only when the year begins on a Sunday.
    QTest::newRow("7 Jan 2023, year begins Sunday") << QDate(2023, 1, 7) << 1;
    QTest::newRow("8 Jan 2023, year begins Sunday") << QDate(2023, 1, 8) << 2;
    QTest::newRow("7 Jan 2024, year begins Monday") << QDate(2024, 1, 7) << 2;
    QTest::newRow("6 Jan 2024, year begins Monday") << QDate(2024, 1, 6) << 1;
    // Offset 6 for a Saturday: (6 + 6) / 7 + 1 = 2, since week 1 was the single day of 1 January.
    QTest::newRow("7 Jan 2022, year begins Saturday") << QDate(2022, 1, 7) << 2;

    // A year beginning on a Saturday: its first Sunday already starts week 2.
    QTest::newRow("2 Jan 2022, year begins Saturday") << QDate(2022, 1, 2) << 2;
    QTest::newRow("3 Jan 2021, Sunday, ISO would say 2020-W53") << QDate(2021, 1, 3) << 2;

    // 31 December never falls into the next year's week 1.
    QTest::newRow("31 Dec 2023, common year") << QDate(2023, 12, 31) << 53;
    QTest::newRow("31 Dec 2021, common year") << QDate(2021, 12, 31) << 53;
    QTest::newRow("31 Dec 2022, common year beginning Saturday") << QDate(2022, 12, 31) << 53;
    QTest::newRow("31 Dec 2024, leap year beginning Monday") << QDate(2024, 12, 31) << 53;
    QTest::newRow("31 Dec 2020, leap year beginning Wednesday") << QDate(2020, 12, 31) << 53;
    QTest::newRow("30 Dec 2024, ISO would say 2025-W01") << QDate(2024, 12, 30) << 53;
    // Week 54 needs both a leap year and a start on Saturday: (365 + 6) / 7 + 1 = 54 exactly. One
    // day less, as on 30 December or in a common year, gives 370 / 7 and so 53.
    QTest::newRow("31 Dec 2000, leap year beginning Saturday") << QDate(2000, 12, 31) << 54;
    QTest::newRow("30 Dec 2000, the Saturday before") << QDate(2000, 12, 30) << 53;
    QTest::newRow("31 Dec 2028, leap year beginning Saturday") << QDate(2028, 12, 31) << 54;

    // Ordinary dates, counted by hand from the first Sunday of the year.
    QTest::newRow("9 Jan 2024, Tuesday") << QDate(2024, 1, 9) << 2;
    // Day 90 with offset 1: 90 / 7 + 1 = 13. The next day, a Sunday, reaches 91 / 7 = 13 and so
    // week 14.
    QTest::newRow("30 Mar 2024, Saturday") << QDate(2024, 3, 30) << 13;
    QTest::newRow("31 Mar 2024, Sunday") << QDate(2024, 3, 31) << 14;
    QTest::newRow("1 Apr 2024, Monday") << QDate(2024, 4, 1) << 14;
    QTest::newRow("29 Feb 2024, leap day") << QDate(2024, 2, 29) << 9;
    QTest::newRow("4 Jul 2026, Saturday") << QDate(2026, 7, 4) << 27;
    QTest::newRow("5 Jul 2026, Sunday") << QDate(2026, 7, 5) << 28;
}

void TestCaptionClock::weekNumber()
{
    QFETCH(QDate, date);
    QFETCH(int, week);
    QCOMPARE(WeekNumber(date), week);
}

// Every expected caption is written out in full, blanks included, because the title is compared as
// a whole. The label "Week Number:" stays English in each locale; the day name, date and time
// change.
void TestCaptionClock::caption_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QList<QDateTime>>("readings");
    QTest::addColumn<QString>("caption");

    // "Vantrel", four blanks, the day, three blanks, date and time, six blanks, the week.
    QTest::newRow("US English, week 2")
        << kUsEnglish << QList<QDateTime> { at(2024, 1, 9, 13, 2, 3) }
        << QStringLiteral("Vantrel    Tue   1/9/24 1:02:03 PM      Week Number: 2");
    QTest::newRow("US English, week 14, morning")
        << kUsEnglish << QList<QDateTime> { at(2024, 4, 1, 9, 5, 7) }
        << QStringLiteral("Vantrel    Mon   4/1/24 9:05:07 AM      Week Number: 14");
    QTest::newRow("US English, week 54")
        << kUsEnglish << QList<QDateTime> { at(2000, 12, 31, 18, 30, 0) }
        << QStringLiteral("Vantrel    Sun   12/31/00 6:30:00 PM      Week Number: 54");
    // The German abbreviated day names carry their full stop in the locale's data.
    QTest::newRow("German, 24-hour time")
        << kGerman << QList<QDateTime> { at(2024, 1, 9, 13, 2, 3) }
        << QStringLiteral("Vantrel    Di.   09.01.24 13:02:03      Week Number: 2");
    QTest::newRow("German, week 14")
        << kGerman << QList<QDateTime> { at(2024, 4, 1, 9, 5, 7) }
        << QStringLiteral("Vantrel    Mo.   01.04.24 09:05:07      Week Number: 14");

    // Qt's own long time form for zh_TW starts with a day period Qt does not know, "B".
    QTest::newRow("Traditional Chinese, afternoon")
        << QLocale(QStringLiteral("zh_TW")) << QList<QDateTime> { at(2024, 5, 14, 18, 30, 1) }
        << QStringLiteral("Vantrel    週二   2024/5/14 下午6:30:01      Week Number: 20");
    QTest::newRow("Traditional Chinese, morning")
        << QLocale(QStringLiteral("zh_TW")) << QList<QDateTime> { at(2024, 5, 14, 9, 5, 7) }
        << QStringLiteral("Vantrel    週二   2024/5/14 上午9:05:07      Week Number: 20");

    // Exactly midnight shows the date alone; a second either side shows the time.
    QTest::newRow("US English, exactly midnight")
        << kUsEnglish << QList<QDateTime> { at(2024, 1, 9, 0, 0, 0) }
        << QStringLiteral("Vantrel    Tue   1/9/24      Week Number: 2");
    QTest::newRow("German, exactly midnight")
        << kGerman << QList<QDateTime> { at(2024, 1, 9, 0, 0, 0) }
        << QStringLiteral("Vantrel    Di.   09.01.24      Week Number: 2");
    QTest::newRow("US English, a second after midnight")
        << kUsEnglish << QList<QDateTime> { at(2024, 1, 9, 0, 0, 1) }
        << QStringLiteral("Vantrel    Tue   1/9/24 12:00:01 AM      Week Number: 2");
    QTest::newRow("German, a second before midnight")
        << kGerman << QList<QDateTime> { at(2024, 1, 8, 23, 59, 59) }
        << QStringLiteral("Vantrel    Mo.   08.01.24 23:59:59      Week Number: 2");

    // A tick around midnight: the week from the first reading, the day from the second, the
    // date and time from the third.
    QTest::newRow("New Year's Eve into 2023")
        << kUsEnglish
        << QList<QDateTime> { at(2022, 12, 31, 23, 59, 59), at(2023, 1, 1, 0, 0, 0),
               at(2023, 1, 1, 0, 0, 1) }
        << QStringLiteral("Vantrel    Sun   1/1/23 12:00:01 AM      Week Number: 53");
    // Midnight is judged by the third reading alone, so the time drops out although the day name
    // still belongs to the evening before.
    QTest::newRow("into 2023, third reading exactly midnight")
        << kUsEnglish
        << QList<QDateTime> { at(2022, 12, 31, 23, 59, 59), at(2022, 12, 31, 23, 59, 59),
               at(2023, 1, 1, 0, 0, 0) }
        << QStringLiteral("Vantrel    Sat   1/1/23      Week Number: 53");
    // Three dates far apart expose any swap: week 14 is that of 1 April 2024, "Di." is 9 January
    // 2024, and the date and time are those of 4 July 2026, which by itself would give a Saturday
    // in week 27.
    QTest::newRow("each piece from its own reading")
        << kGerman
        << QList<QDateTime> { at(2024, 4, 1, 9, 5, 7), at(2024, 1, 9, 13, 2, 3),
               at(2026, 7, 4, 22, 15, 30) }
        << QStringLiteral("Vantrel    Di.   04.07.26 22:15:30      Week Number: 14");
}

void TestCaptionClock::caption()
{
    QFETCH(QLocale, locale);
    QFETCH(QList<QDateTime>, readings);
    QFETCH(QString, caption);
    FormRig rig;
    QVERIFY(rig.valid());
    rig.fakes.clock.userLocale = locale;
    rig.fakes.clock.readings = readings;

    // Calling the slot directly runs the tick at once, without an event loop, so the title can be
    // compared on the next line.
    rig.form->Timer1Timer();

    QCOMPARE(rig.form->windowTitle(), caption);
}

void TestCaptionClock::tickTakesThreeReadings()
{
    FormRig rig;
    QVERIFY(rig.valid());
    // The fourth reading lies in another year, so a caption that used it would differ in day,
    // date, time and week.
    const QDateTime fourth = at(2030, 6, 15, 12, 0, 0);
    rig.fakes.clock.readings
        = { at(2024, 1, 9, 13, 2, 3), at(2024, 1, 9, 13, 2, 3), at(2024, 1, 9, 13, 2, 3), fourth };

    rig.form->Timer1Timer();

    // A tick taking fewer than three readings would leave more than the fourth in the queue.
    QCOMPARE(rig.fakes.clock.readings, QList<QDateTime> { fourth });
    QCOMPARE(rig.form->windowTitle(),
        QStringLiteral("Vantrel    Tue   1/9/24 1:02:03 PM      Week Number: 2"));

    // The next tick builds its caption from scratch out of new readings.
    rig.form->Timer1Timer();
    // The one reading left now serves all three calls. 15 June 2030 is day 166 of a year beginning
    // on a Tuesday: (165 + 2) / 7 + 1 = 24.
    QCOMPARE(rig.form->windowTitle(),
        QStringLiteral("Vantrel    Sat   6/15/30 12:00:00 PM      Week Number: 24"));
}

void TestCaptionClock::tickArmsNextSecond_data()
{
    QTest::addColumn<QList<QDateTime>>("readings");
    QTest::addColumn<int>("toNextSecond");
    QTest::addColumn<QString>("caption");

    const QString fiveAfter
        = QStringLiteral("Vantrel    Mon   4/1/24 9:00:05 AM      Week Number: 14");
    QTest::newRow("at .000") << QList<QDateTime> { at(2024, 4, 1, 9, 0, 5, 0) } << 1000
                             << fiveAfter;
    QTest::newRow("at .329") << QList<QDateTime> { at(2024, 4, 1, 9, 0, 5, 329) } << 671
                             << fiveAfter;
    QTest::newRow("at .829") << QList<QDateTime> { at(2024, 4, 1, 9, 0, 5, 829) } << 171
                             << fiveAfter;
    QTest::newRow("at .999") << QList<QDateTime> { at(2024, 4, 1, 9, 0, 5, 999) } << 1 << fiveAfter;
    // The reading the time is shown from sets the next tick.
    QTest::newRow("timed from the shown reading") << QList<QDateTime> {
        at(2024, 4, 1, 9, 0, 5, 100), at(2024, 4, 1, 9, 0, 5, 200), at(2024, 4, 1, 9, 0, 5, 329)
    } << 671 << fiveAfter;
    // Timing from the first reading would give 2 ms and from the second 1 ms; the third, at .001,
    // gives 999. The caption must show second 5 as well, so text and timer are tied to the same
    // reading.
    QTest::newRow("the shown reading a second later") << QList<QDateTime> {
        at(2024, 4, 1, 9, 0, 4, 998), at(2024, 4, 1, 9, 0, 4, 999), at(2024, 4, 1, 9, 0, 5, 1)
    } << 999 << fiveAfter;
}

// Each tick arms Timer1 once, precisely, for just after the next second of the clock begins.
void TestCaptionClock::tickArmsNextSecond()
{
    QFETCH(QList<QDateTime>, readings);
    QFETCH(int, toNextSecond);
    QFETCH(QString, caption);
    FormRig rig;
    QVERIFY(rig.valid());
    rig.fakes.clock.readings = readings;

    rig.form->Timer1Timer();

    QCOMPARE(rig.form->windowTitle(), caption);
    QTimer *timer = timer1(rig);
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    // A single-shot timer stops once it has fired, so the clock keeps running only because each
    // tick arms it again.
    QVERIFY(timer->isSingleShot());
    // Qt's coarse timers may be off by up to 5 percent, some 50 ms in a second. Firing that much
    // early would show the old second again.
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    // The allowance puts the tick just past the boundary instead of on it. Using the program's own
    // constant keeps this check right when the allowance is changed.
    QCOMPARE(timer->interval(), toNextSecond + kTickLatenessMs);
}

// The clock set back seven seconds between two ticks: the next caption shows the new time,
// and the tick after it comes when the new time's next second begins.
void TestCaptionClock::tickFollowsClockJumpBack()
{
    FormRig rig;
    QVERIFY(rig.valid());
    // The first three readings feed the first tick; the fourth, staying in the queue, answers all
    // three calls of the second.
    rig.fakes.clock.readings = { at(2024, 4, 1, 9, 0, 5, 4), at(2024, 4, 1, 9, 0, 5, 4),
        at(2024, 4, 1, 9, 0, 5, 4), at(2024, 4, 1, 8, 59, 58, 450) };

    rig.form->Timer1Timer();
    // 1000 - 4 = 996, counted from 9:00:05.004.
    QCOMPARE(timer1(rig)->interval(), 996 + kTickLatenessMs);

    rig.form->Timer1Timer();
    QCOMPARE(rig.form->windowTitle(),
        QStringLiteral("Vantrel    Mon   4/1/24 8:59:58 AM      Week Number: 14"));
    QVERIFY(timer1(rig)->isActive());
    // 1000 - 450 = 550, counted from the new time. A schedule kept from the earlier tick would not
    // give this value.
    QCOMPARE(timer1(rig)->interval(), 550 + kTickLatenessMs);
}

// The wait is one full second plus what is then missing to the next whole second, from 1000 to
// 1999. Loaded at .329 it is 1000 + 671 = 1671; at .000 nothing is missing and it stays 1000.
void TestCaptionClock::firstTick_data()
{
    QTest::addColumn<QDateTime>("loaded");
    QTest::addColumn<int>("toFirstTick");

    // The first second that begins at least one second after start-up.
    QTest::newRow("loaded at .000") << at(2024, 4, 1, 9, 0, 5, 0) << 1000;
    QTest::newRow("loaded at .001") << at(2024, 4, 1, 9, 0, 5, 1) << 1999;
    QTest::newRow("loaded at .329") << at(2024, 4, 1, 9, 0, 5, 329) << 1671;
    QTest::newRow("loaded at .999") << at(2024, 4, 1, 9, 0, 5, 999) << 1001;
}

void TestCaptionClock::firstTick()
{
    QFETCH(QDateTime, loaded);
    QFETCH(int, toFirstTick);
    FormRig rig;
    // The reading has to be queued before startWith, because start-up itself reads the clock to
    // time the first tick.
    rig.fakes.clock.readings = { loaded };

    QVERIFY(rig.startWith("A,1\r\n"));

    QCOMPARE(rig.form->windowTitle(), QStringLiteral("Vantrel"));
    QVERIFY(timer1(rig)->isActive());
    QVERIFY(timer1(rig)->isSingleShot());
    QCOMPARE(timer1(rig)->timerType(), Qt::PreciseTimer);
    QCOMPARE(timer1(rig)->interval(), toFirstTick + kTickLatenessMs);
}

// Each row pairs a locale's long time form with the form the caption uses. A run of B or b becomes
// a single "AP" whatever its length, and a letter Qt does not read goes together with the blank or
// brackets around it. Quoted text and Qt's own marks come through unchanged.
void TestCaptionClock::captionTimeForm_data()
{
    QTest::addColumn<QString>("longTimeForm");
    QTest::addColumn<QString>("captionForm");

    QTest::newRow("zh_TW's day period")
        << QStringLiteral("Bh:mm:ss [t]") << QStringLiteral("APh:mm:ss");
    QTest::newRow("a long day period")
        << QStringLiteral("h:mm:ss BBBB") << QStringLiteral("h:mm:ss AP");
    QTest::newRow("the other day period") << QStringLiteral("bh:mm") << QStringLiteral("APh:mm");
    QTest::newRow("quoted letters stay")
        << QStringLiteral("H 'Bh' mm") << QStringLiteral("H 'Bh' mm");
    QTest::newRow("Qt's marks stay")
        << QStringLiteral("ap h:mm, A H") << QStringLiteral("ap h:mm, A H");
    QTest::newRow("an unknown letter goes")
        << QStringLiteral("HH:mm:ss Q") << QStringLiteral("HH:mm:ss");
    // Qt reads p only as part of "ap" or "AP", so here it would be printed as a plain letter.
    QTest::newRow("a lone p goes") << QStringLiteral("h:mm p") << QStringLiteral("h:mm");
}

void TestCaptionClock::captionTimeForm()
{
    QFETCH(QString, longTimeForm);
    QFETCH(QString, captionForm);
    // The qualifier is needed: inside the class the plain name means this test slot, which hides
    // the function.
    QCOMPARE(vantrel::captionTimeForm(longTimeForm), captionForm);
}

// Whatever the user's locale, every format letter of the caption's forms is one Qt reads; Qt
// would print any other as it is.
void TestCaptionClock::everyLocaleFormHasOnlyQtLetters()
{
    // With all three arguments set to "any", this yields every locale Qt has data for. The count
    // check below keeps the loop from passing on an empty or nearly empty list.
    const QList<QLocale> locales
        = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QVERIFY(locales.size() > 100);
    for (const QLocale &locale : locales) {
        const QString time = vantrel::captionTimeForm(locale.timeFormat(QLocale::LongFormat));
        const QString date = locale.dateFormat(QLocale::ShortFormat);
        // Names the locale and both forms in the failure message, since a loop has no data row to
        // tell which locale failed.
        const QByteArray what = (locale.name() + u' ' + date + u' ' + time).toUtf8();
        // The zone letter 't' is left out of the known letters on purpose, so a zone that
        // captionTimeForm failed to strip is reported too.
        QVERIFY2(strangeLetters(time, u"hHmszaA").isEmpty(), what.constData());
        QVERIFY2(strangeLetters(date, u"dMy").isEmpty(), what.constData());
    }
}

// Only the zone and its wrapping may go. Other text in the form, such as "kl." in nn_NO or the
// "h", "min" and "s" of fr_CA, has to survive, which rules out simply cutting the form down to its
// digits.
void TestCaptionClock::longTimeCarriesNoZone_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("caption");

    // Every one of these locales names the time zone in its long time form, in its own place
    // and punctuation: after a blank, after a comma, in parentheses or brackets, in front.
    QTest::newRow("en_US, zone after a blank")
        << kUsEnglish << QStringLiteral("Vantrel    Tue   1/9/24 1:02:03 PM      Week Number: 2");
    QTest::newRow("de_DE, zone after a blank")
        << kGerman << QStringLiteral("Vantrel    Di.   09.01.24 13:02:03      Week Number: 2");
    QTest::newRow("nn_NO, words before the time")
        << QLocale(QStringLiteral("nn_NO"))
        << QStringLiteral("Vantrel    ty.   09.01.2024 kl. 13:02:03      Week Number: 2");
    QTest::newRow("fr_CA, units between the digits")
        << QLocale(QStringLiteral("fr_CA"))
        << QStringLiteral("Vantrel    mar.   2024-01-09 13 h 02 min 03 s      Week Number: 2");
    QTest::newRow("ca_ES, zone in parentheses")
        << QLocale(QStringLiteral("ca_ES"))
        << QStringLiteral("Vantrel    dt.   9/1/24 13:02:03      Week Number: 2");
    QTest::newRow("eu_ES, zone in parentheses")
        << QLocale(QStringLiteral("eu_ES"))
        << QStringLiteral("Vantrel    ar.   24/1/9 13:02:03      Week Number: 2");
    QTest::newRow("sq_AL, zone after a comma")
        << QLocale(QStringLiteral("sq_AL"))
        << QStringLiteral("Vantrel    Mar   9.1.24 1:02:03 E PASDITES      Week Number: 2");
    QTest::newRow("zh_HK, zone in brackets")
        << QLocale(QStringLiteral("zh_HK"))
        << QStringLiteral("Vantrel    週二   9/1/2024 下午1:02:03      Week Number: 2");
}

void TestCaptionClock::longTimeCarriesNoZone()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, caption);
    // Makes sure the row tests something: a locale whose long form has no 't' would pass without
    // any zone being removed.
    QVERIFY(locale.timeFormat(QLocale::LongFormat).contains(u't'));
    FormRig rig;
    QVERIFY(rig.valid());
    rig.fakes.clock.userLocale = locale;
    // A reading that knows its offset from UTC, so a zone name would have something to show.
    rig.fakes.clock.readings
        = { QDateTime(QDate(2024, 1, 9), QTime(13, 2, 3), Qt::OffsetFromUTC, 3600) };

    rig.form->Timer1Timer();

    QCOMPARE(rig.form->windowTitle(), caption);
}

// Whatever the user's locale, the date-time piece shows no zone name and nothing that was
// wrapped around one.
void TestCaptionClock::noLocaleShowsZone()
{
    // An afternoon time, because at exactly midnight the text would be the date alone and the
    // prefix check below, which wants a blank after the date, would fail.
    const QDateTime reading = at(2024, 1, 9, 13, 2, 3);
    const QString zone = reading.timeZoneAbbreviation();
    // Every string contains the empty string, so without a zone abbreviation the search below
    // would fail for each locale and point at the wrong cause.
    QVERIFY(!zone.isEmpty());
    const QList<QLocale> locales
        = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QVERIFY(locales.size() > 100);
    for (const QLocale &locale : locales) {
        // Calls the function behind the date-time piece directly; going through hundreds of
        // locales needs no form.
        const QString text = generalDateTime(reading, locale);
        const QByteArray what = (locale.name() + u' ' + text).toUtf8();
        QVERIFY2(!text.contains(zone), what.constData());
        QVERIFY2(!text.contains(QLatin1String("()")), what.constData());
        QVERIFY2(!text.contains(QLatin1String("[]")), what.constData());
        // Removing a zone from the end can leave behind the comma or blank that set it apart, as
        // in "13:02:03, ".
        QVERIFY2(!text.endsWith(u',') && !text.endsWith(u' '), what.constData());
        // The text must open with the locale's own short date and one blank, so stripping the zone
        // may not disturb the date or the join between the two parts.
        QVERIFY2(text.startsWith(locale.toString(reading.date(), QLocale::ShortFormat) + u' '),
            what.constData());
    }
}

void TestCaptionClock::captionIsDesignCaptionBeforeFirstTick()
{
    FormRig rig;
    // Two readings, so that taking one shows: the last reading stays in the queue, and a list of
    // one would look untouched.
    const QList<QDateTime> readings { at(2024, 1, 9, 13, 2, 3), at(2024, 1, 9, 13, 2, 4) };
    rig.fakes.clock.readings = readings;
    QCOMPARE(rig.form->windowTitle(), QStringLiteral("Vantrel"));

    QVERIFY(rig.startWith("A,1\r\nB,2\r\nC,3\r\n"));

    QCOMPARE(rig.form->windowTitle(), QStringLiteral("Vantrel"));
    // Start-up reads the clock once, to time the first tick, and writes no caption.
    QCOMPARE(rig.fakes.clock.readings, readings.mid(1));
}

// The one test here that lets Timer1 fire by itself, which proves the timer is really connected to
// the tick.
void TestCaptionClock::timerTickRewritesCaption()
{
    FormRig rig;
    rig.fakes.clock.readings = { at(2024, 4, 1, 9, 5, 7) };
    QVERIFY(rig.startWith("A,1\r\nB,2\r\nC,3\r\n"));

    // Start-up starts Timer1; its first tick a second later writes the clock and arms the next.
    const QTimer *timer = timer1(rig);
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000 + kTickLatenessMs);
    // Keeps the event loop running until the title matches. The tick is due after little more than
    // a second; the 15 seconds leave room for a slow machine. The fake clock stands still, so
    // further ticks write the same caption.
    QTRY_COMPARE_WITH_TIMEOUT(rig.form->windowTitle(),
        QStringLiteral("Vantrel    Mon   4/1/24 9:05:07 AM      Week Number: 14"), 15000);
    // Being single-shot, the timer would be inactive by now had the tick not armed it again.
    QVERIFY(timer->isActive());
}

// Each row lists the only locale variables the child gets. The first non-empty one of LC_ALL,
// LC_TIME and LANG decides day name, date, time and digits together.
void TestCaptionClock::systemLocaleFollowsEnvironment_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("caption");

    const QString us = QStringLiteral("Vantrel    Tue   1/9/24 1:02:03 PM      Week Number: 2");
    const QString german = QStringLiteral("Vantrel    Di.   09.01.24 13:02:03      Week Number: 2");
    QTest::newRow("LANG en_US") << QStringList { "LANG=en_US.UTF-8" } << us;
    QTest::newRow("LANG de_DE") << QStringList { "LANG=de_DE.UTF-8" } << german;
    QTest::newRow("LANG de_DE without codeset") << QStringList { "LANG=de_DE" } << german;
    QTest::newRow("LC_TIME before LANG")
        << QStringList { "LANG=en_US.UTF-8", "LC_TIME=de_DE.UTF-8" } << german;
    QTest::newRow("LC_ALL before LC_TIME and LANG")
        << QStringList { "LANG=de_DE.UTF-8", "LC_TIME=de_DE.UTF-8", "LC_ALL=en_US.UTF-8" } << us;
    QTest::newRow("LC_MESSAGES, LC_NUMERIC and LANGUAGE play no part") << QStringList {
        "LANG=en_US.UTF-8", "LC_MESSAGES=de_DE.UTF-8", "LC_NUMERIC=de_DE.UTF-8", "LANGUAGE=de"
    } << us;
    // With LANG in Arabic, the digits of the caption must still follow LC_TIME and stay 0 to 9.
    QTest::newRow("LC_TIME before LANG, digits too")
        << QStringList { "LANG=ar_EG.UTF-8", "LC_TIME=en_US.UTF-8" } << us;
    QTest::newRow("LC_NUMERIC set apart")
        << QStringList { "LANG=en_US.UTF-8", "LC_NUMERIC=ar_EG.UTF-8" } << us;
    // Date and time use Arabic-Indic digits, while the week number keeps European ones because it
    // is not formatted by the locale.
    QTest::newRow("LANG ar_EG")
        << QStringList { "LANG=ar_EG.UTF-8" }
        << QStringLiteral("Vantrel    الثلاثاء   ٩‏/١‏/٢٠٢٤ ١:٠٢:٠٣ م      "
                          "Week Number: 2");
    QTest::newRow("LC_TIME fa_IR alone")
        << QStringList { "LC_TIME=fa_IR.UTF-8" }
        << QStringLiteral(
               "Vantrel    سه‌شنبه   ۲۰۲۴/۱/۹ ۱۳:۰۲:۰۳      Week Number: 2");
    QTest::newRow("LANG zh_TW") << QStringList {
        "LANG=zh_TW.UTF-8"
    } << QStringLiteral("Vantrel    週二   2024/1/9 下午1:02:03      Week Number: 2");
    QTest::newRow("LANG sr_RS, Cyrillic")
        << QStringList { "LANG=sr_RS.UTF-8" }
        << QStringLiteral("Vantrel    уто   9.1.24. 13:02:03      Week Number: 2");
    // The modifier after the codeset picks the script: "uto" in place of "уто" for the same
    // Tuesday.
    QTest::newRow("LANG sr_RS@latin")
        << QStringList { "LANG=sr_RS.UTF-8@latin" }
        << QStringLiteral("Vantrel    uto   9.1.24. 13:02:03      Week Number: 2");
    QTest::newRow("LANG uz_UZ@cyrillic")
        << QStringList { "LANG=uz_UZ@cyrillic" }
        << QStringLiteral("Vantrel    сеш   09/01/24 13:02:03      Week Number: 2");
    QTest::newRow("an empty LC_ALL counts as unset")
        << QStringList { "LC_ALL=", "LANG=de_DE.UTF-8" } << german;
    const QString c = QStringLiteral("Vantrel    Tue   9 Jan 2024 13:02:03      Week Number: 2");
    // A name Qt does not know leads to the C locale's forms; it does not fall through to LANG,
    // which would give the German caption.
    QTest::newRow("unknown to Qt") << QStringList { "LANG=de_DE", "LC_TIME=xx_YY.UTF-8" } << c;
    QTest::newRow("C.UTF-8") << QStringList { "LANG=C.UTF-8" } << c;
    QTest::newRow("POSIX") << QStringList { "LC_ALL=POSIX", "LANG=de_DE.UTF-8" } << c;
    QTest::newRow("nothing set") << QStringList {}
                                 << QStringLiteral(
                                        "Vantrel    Tue   9 Jan 2024 13:02:03      Week Number: 2");
}

// The program's clock takes the user's forms from the process environment; a child run of this
// test program prints the caption under each setting.
void TestCaptionClock::systemLocaleFollowsEnvironment()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, caption);

    // Starts from the full environment, since the child may need other variables to run, and then
    // drops every LC_ and LANG name, LANGUAGE included, so the tester's own settings cannot decide
    // a row. keys() returns a separate list, so removing inside the loop does not disturb it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        if (name.startsWith(QLatin1String("LC_")) || name.startsWith(QLatin1String("LANG")))
            environment.remove(name);
    // Splits at the first '=': "LC_ALL=" is set with an empty value, which differs from not
    // setting it at all.
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    // Sends the child into the printing branch of main. Without it the child would run the whole
    // test program, this test included, and start children of its own.
    environment.insert(QString::fromLatin1(kPrintSystemCaption), QStringLiteral("1"));

    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    // Also false when the child could not be started. The exit status is checked before the exit
    // code because the code means nothing after a crash.
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // Compared without trimming, so the child may print nothing besides the caption, not even a
    // line end.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), caption);
}

// The program has two roles: the test run, and, with the variable set, a child that prints one
// caption and exits before any test object exists.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kPrintSystemCaption)) {
        // Printing a caption needs no window, so the child does without QApplication and a
        // display.
        QCoreApplication app(argc, argv);
        QtClock clock;
        const QDateTime moment = at(2024, 1, 9, 13, 2, 3);
        // The same moment fills every place, leaving the locale as the one thing that varies
        // between children. The temporary stream flushes when the statement ends, so the text is
        // out before main returns.
        QTextStream(stdout) << captionText(moment, moment.date(), moment, clock.locale());
        return 0;
    }
    // Has to exist before the tests run, as the rigs create windows and timers.
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestCaptionClock test;
    // Returns nonzero when a test fails, which becomes the exit code of the program.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_captionclock.moc"
