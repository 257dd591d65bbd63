// What the "Cannot start" box and stderr show of a text that may hold anything: controls, line
// and paragraph separators and format characters (bidirectional overrides among them) as visible
// escapes; in the box, the command set apart from the text around it, cut to 200 characters,
// and with places to break its long words, which the box's own text layout uses.

#include "visibletext.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QTest>
#include <QTextLayout>

using namespace vantrel;
using namespace Qt::StringLiterals;

class TestVisibleText : public QObject
{
    Q_OBJECT

private slots:
    void visible_data();
    void visible();
    void shownCommand_data();
    void shownCommand();
    void longWordWrapsInsideTheBox_data();
    void longWordWrapsInsideTheBox();
};

void TestVisibleText::visible_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << u"/usr/bin/firefox --new-window"_s
                           << u"/usr/bin/firefox --new-window"_s;
    QTest::newRow("letters of any script, an emoji, a backslash")
        << u"/opt/\u05e9\u05dc\u05d5\u05dd/\U0001F600 a\\b"_s
        << u"/opt/\u05e9\u05dc\u05d5\u05dd/\U0001F600 a\\b"_s;
    QTest::newRow("right-to-left override") << u"/usr/bin/\u202egpj.exe\u202c --really"_s
                                            << u"/usr/bin/\\u202Egpj.exe\\u202C --really"_s;
    QTest::newRow("every bidirectional embedding, override, isolate and mark")
        << u"\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069\u200e\u200f\u061c"_s
        << u"\\u202A\\u202B\\u202C\\u202D\\u202E\\u2066\\u2067\\u2068\\u2069\\u200E\\u200F"
           "\\u061C"_s;
    QTest::newRow("terminal escape sequence")
        << u"x\x1b[2J\x1b]0;owned\x07y"_s << u"x\\u001B[2J\\u001B]0;owned\\u0007y"_s;
    QTest::newRow("line ends, tab, null")
        << QString::fromUtf16(u"a\r\nb\tc\0d", 8) << u"a\\u000D\\u000Ab\\u0009c\\u0000d"_s;
    QTest::newRow("delete and a C1 control") << u"a\x7f\u009b31mb"_s << u"a\\u007F\\u009B31mb"_s;
    QTest::newRow("line and paragraph separators")
        << u"a\u2028b\u2029c"_s << u"a\\u2028b\\u2029c"_s;
    QTest::newRow("invisible format characters")
        << u"fire\u200bfox\ufeff\u00ad"_s << u"fire\\u200Bfox\\uFEFF\\u00AD"_s;
    QTest::newRow("a format character beyond the first plane")
        << u"tag\U000E0041"_s << u"tag\\U000E0041"_s;
    QTest::newRow("half a character") << (u"a"_s + QChar(0xd800) + u"b"_s) << u"a\\uD800b"_s;
}

void TestVisibleText::visible()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(visibleText(text), shown);
    QCOMPARE(visibleText(shown), shown); // nothing in it is escaped twice
}

void TestVisibleText::shownCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("shown"); // between U+2068 and U+2069; | marks a place to break
    const QString a300(300, u'a');
    QString a200;
    for (int i = 0; i < 200; ++i)
        a200 += (i > 0 && i % 24 == 0 ? u"|"_s : QString()) + u'a';
    QTest::newRow("short") << u"/usr/bin/firefx --new-window"_s
                           << u"/usr/bin/firefx --new-window"_s;
    QTest::newRow("override made visible") << u"/usr/bin/\u202egpj.exe\u202c --really"_s
                                           << u"/usr/bin/\\u202Egpj.exe|\\u202C --really"_s;
    QTest::newRow("a word of 24 characters is left whole")
        << QString(24, u'b') << QString(24, u'b');
    QTest::newRow("a word of 25 gets a place to break")
        << QString(25, u'b') << QString(24, u'b') + u"|b"_s;
    QTest::newRow("each word counted from its own start") << QString(20, u'c') + u' '
            + QString(20, u'd') << QString(20, u'c') + u' ' + QString(20, u'd');
    QTest::newRow("a word of 300 characters, cut with its ellipsis") << a300 << a200 + u"\u2026"_s;
    QTest::newRow("exactly 200 characters, not cut") << QString(200, u' ') << QString(200, u' ');
    // The 200th character would be half of the emoji: it goes whole, after the cut.
    QTest::newRow("never half a character")
        << QString(199, u' ') + u"\U0001F600"_s << QString(199, u' ') + u"\u2026"_s;
    // An escape is never cut either: the one that would cross the 200th character goes.
    QTest::newRow("never half an escape")
        << QString(197, u' ') + u"\x1b"_s << QString(197, u' ') + u"\u2026"_s;
    QTest::newRow("an isolate in the command cannot close the box's own")
        << u"\u2069 rm"_s << u"\\u2069 rm"_s;
}

void TestVisibleText::shownCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, shown);
    QCOMPARE(vantrel::shownCommand(command),
        u"\u2068"_s + QString(shown).replace(u'|', u'\u200b') + u"\u2069"_s);
}

void TestVisibleText::longWordWrapsInsideTheBox_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::newRow("9 points") << 9;
    QTest::newRow("20 points") << 20;
}

// Laid out as the box lays out its text, wrapping between words, in a width that holds a quote
// and 24 of the font's widest letters: every line fits, and the ellipsis is shown.
void TestVisibleText::longWordWrapsInsideTheBox()
{
    QFETCH(int, pointSize);
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(u'"' + QString(24, u'W'));
    const QString text = u"Cannot start \""_s + vantrel::shownCommand(QString(300, u'W'))
        + u"\": No such file or directory."_s;

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QVERIFY2(line.naturalTextWidth() <= width,
            qPrintable(u"line %1 is %2 pixels wide, the box %3"_s.arg(lines.size())
                           .arg(line.naturalTextWidth())
                           .arg(width)));
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    QVERIFY(lines.size() > 8);
    QVERIFY(lines.join(QString()).contains(u"W\u2026\u2069\""_s));
}

QTEST_MAIN(TestVisibleText)
#include "tst_visibletext.moc"
