// The launcher's split of a command line's own bytes: for UTF-8 exactly QProcess::splitCommand's
// split of the same text, for Windows-1252 that split of the text the list shows, each word in
// the line's own bytes; bytes that are neither are kept whole.

#include "commandwords.h"
#include "listencoding.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace vantrel;

namespace {

QList<QByteArray> utf8Words(const QString &text)
{
    QList<QByteArray> words;
    for (const QString &word : QProcess::splitCommand(text))
        words.append(word.toUtf8());
    return words;
}

// The text of \a bytes as a Windows-1252 line of the list reads.
QString windows1252Text(const QByteArray &bytes)
{
    ListLines line;
    line.bytes = bytes;
    line.lines = { LineSpan { 0, 0, 1, 0 } };
    return line.text(0);
}

} // namespace

class TestCommandWords : public QObject
{
    Q_OBJECT

private slots:
    void utf8SplitsAsQt_data();
    void utf8SplitsAsQt();
    void everyCharacterSeparatesAsInQt();
    void everyWindows1252ByteSeparatesAsItsText();
    void randomLinesSplitAsQt();
    void bytesOfOtherText_data();
    void bytesOfOtherText();
};

void TestCommandWords::utf8SplitsAsQt_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << " \t  ";
    QTest::newRow("plain words") << "/usr/bin/tool --flag value";
    QTest::newRow("blanks around and between") << "  tool \t\n --a   b\r\f\v c  ";
    QTest::newRow("quoted path and argument") << R"("/opt/My Tools/tool" --flag "two words")";
    QTest::newRow("quotes inside a word") << R"(a"b c"d e)";
    QTest::newRow("two quotes inside quotes") << R"("a""b")";
    QTest::newRow("three quotes inside quotes") << R"("a"""b")";
    QTest::newRow("three quotes outside") << R"(a"""b)";
    QTest::newRow("four quotes") << R"("""")";
    QTest::newRow("five quotes") << R"(tool """"" next)";
    QTest::newRow("empty quotes") << R"(tool "" next)";
    QTest::newRow("quoted blank") << R"(tool " " next)";
    QTest::newRow("quote left open") << R"(tool "open to the end)";
    QTest::newRow("quotes at the end") << R"(tool x"")";
    QTest::newRow("no-break space") << "caf\u00e9\u00a0au lait";
    QTest::newRow("quoted no-break space") << "\"caf\u00e9\u00a0au\" lait";
    QTest::newRow("next line, em space, ideographic space")
        << "a\u0085b\u2003c\u3000d\u2028e\u202ff\u205fg\u1680h";
    QTest::newRow("letters of other scripts") << "\u65e5\u672c/\u30c4\u30fc\u30eb \u0645\u0631";
    QTest::newRow("outside the first plane") << "/usr/bin/\U0001F600 \U0001F600x";
    QTest::newRow("zero width space and byte-order mark") << QStringLiteral("\ufeffprog\u200bx y");
    QTest::newRow("replacement character") << "\ufffd \ufffd";
}

void TestCommandWords::utf8SplitsAsQt()
{
    QFETCH(QString, text);
    QCOMPARE(splitCommandBytes(text.toUtf8(), false), utf8Words(text));
}

// Every character of the first plane and a few beyond, between two letters and between a
// quoted letter and another: a blank for the byte split exactly where it is one for Qt's.
void TestCommandWords::everyCharacterSeparatesAsInQt()
{
    int blanks = 0;
    for (char32_t c = 1; c <= 0x10FFFF; c = c < 0xFFFF ? c + 1 : c + 0x1001) {
        if (QChar::isSurrogate(c))
            continue;
        const QString character = QString::fromUcs4(&c, 1);
        for (const QString &text : { QStringLiteral("a") + character + QStringLiteral("b"),
                 QStringLiteral("\"a\"") + character + QStringLiteral("b") }) {
            const QList<QByteArray> words = splitCommandBytes(text.toUtf8(), false);
            if (words != utf8Words(text))
                QFAIL(qPrintable(
                    QStringLiteral("U+%1 in %2").arg(uint(c), 4, 16, QChar(u'0')).arg(text)));
        }
        blanks += QChar::isSpace(c) ? 1 : 0;
    }
    QVERIFY(blanks > 20); // the table's blanks were among them
}

// Each of the 256 bytes in a Windows-1252 line: the words are those of the text the list shows,
// in the line's bytes.
void TestCommandWords::everyWindows1252ByteSeparatesAsItsText()
{
    for (int b = 1; b < 256; ++b) {
        const QByteArray bytes = "a" + QByteArray(1, char(b)) + "b \"c" + QByteArray(1, char(b))
            + "\" d" + QByteArray(1, char(b));
        QList<QByteArray> expected;
        for (const QString &word : QProcess::splitCommand(windows1252Text(bytes)))
            expected.append(encodeLine(word, true));
        if (splitCommandBytes(bytes, true) != expected)
            QFAIL(qPrintable(QStringLiteral("byte 0x%1").arg(b, 2, 16, QChar(u'0'))));
    }
    // The one blank above ASCII: a no-break space separates as the text shows it.
    QCOMPARE(splitCommandBytes("a\xa0"
                               "b",
                 true),
        (QList<QByteArray> { "a", "b" }));
    // Where Latin-1 has a control that Qt takes for a blank, Windows-1252 has "…".
    QCOMPARE(splitCommandBytes("a\x85"
                               "b",
                 true),
        QList<QByteArray> { "a\x85"
                            "b" });
}

// Lines made at random of the characters that split, group or only look like a blank, in
// either encoding: the byte split gives the words of Qt's split of the text the list shows.
void TestCommandWords::randomLinesSplitAsQt()
{
    const char32_t characters[] = { 'a', ' ', ' ', '"', '"', '"', '\t', '\v', 0x1F, 0xA0, 0x85,
        0x2028, 0x3000, 0x202F, 0x200B, 0xFEFF, 0xE9, 0x1F600, 0xFFFD };
    const char bytes[]
        = { 'a', ' ', '"', '"', '\t', '\x1f', '\xa0', '\x85', '\x81', '\xe9', '\xc3' };
    QRandomGenerator random(26); // the same lines at every run
    for (int line = 0; line < 20000; ++line) {
        QString text;
        QByteArray windows1252;
        for (int length = random.bounded(14); length > 0; --length) {
            text += QString::fromUcs4(&characters[random.bounded(int(std::size(characters)))], 1);
            windows1252 += random.bounded(4) == 0 ? char(random.bounded(1, 256))
                                                  : bytes[random.bounded(int(std::size(bytes)))];
        }
        if (splitCommandBytes(text.toUtf8(), false) != utf8Words(text))
            QFAIL(
                qPrintable(QStringLiteral("UTF-8 ") + QString::fromLatin1(text.toUtf8().toHex())));
        QList<QByteArray> expected;
        for (const QString &word : QProcess::splitCommand(windows1252Text(windows1252)))
            expected.append(encodeLine(word, true));
        if (splitCommandBytes(windows1252, true) != expected)
            QFAIL(qPrintable(
                QStringLiteral("Windows-1252 ") + QString::fromLatin1(windows1252.toHex())));
    }
}

void TestCommandWords::bytesOfOtherText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("windows1252");
    QTest::addColumn<QList<QByteArray>>("words");
    using Words = QList<QByteArray>;
    QTest::newRow("Latin-1 program and argument")
        << QByteArray("bin/prog\xe9 caf\xe9") << true << Words { "bin/prog\xe9", "caf\xe9" };
    QTest::newRow("quotes around a Latin-1 word") << QByteArray(
        "prog \"\xe9t\xe9 chaud\" x") << true << Words { "prog", "\xe9t\xe9 chaud", "x" };
    QTest::newRow("bytes Windows-1252 leaves undefined") << QByteArray(
        "prog\x81\x8d \x8f\x90\x9d") << true << Words { "prog\x81\x8d", "\x8f\x90\x9d" };
    // In UTF-8 these two bytes would be one letter; in the line's own code page, a letter and a
    // no-break space.
    QTest::newRow("UTF-8 of a letter, read as Windows-1252") << QByteArray("a\xc3\xa0"
                                                                           "b")
                                                             << true << Words { "a\xc3", "b" };
    QTest::newRow("the same, read as UTF-8") << QByteArray("a\xc3\xa0"
                                                           "b")
                                             << false
                                             << Words { "a\xc3\xa0"
                                                        "b" };
    QTest::newRow("not UTF-8, read as UTF-8")
        << QByteArray("prog\xe9 \x80x \xc2") << false << Words { "prog\xe9", "\x80x", "\xc2" };
    // A blank written in too many bytes is no blank.
    QTest::newRow("overlong blanks") << QByteArray("a\xc0\xa0"
                                                   "b\xe0\x80\xa0"
                                                   "c")
                                     << false
                                     << Words { "a\xc0\xa0"
                                                "b\xe0\x80\xa0"
                                                "c" };
    QTest::newRow("NUL stays in its word") << QByteArray("bin/pro\0be2 y", 13) << false
                                           << Words { QByteArray("bin/pro\0be2", 11), "y" };
}

void TestCommandWords::bytesOfOtherText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, windows1252);
    QFETCH(QList<QByteArray>, words);
    QCOMPARE(splitCommandBytes(bytes, windows1252), words);
}

QTEST_GUILESS_MAIN(TestCommandWords)
#include "tst_commandwords.moc"
