// The bytes of the list and scratch files: UTF-8 lists, legacy Windows-1252 lists, odd bytes.
// Nothing a list holds is ever lost or replaced.

#include "shortcutstore.h"
#include "storefiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;
using namespace Qt::StringLiterals;

namespace {

// Takes the size explicitly so that NUL bytes inside the data survive; QByteArray(const char *)
// alone would stop at the first one.
QByteArray bytesOf(const char *data, qsizetype size)
{
    return QByteArray(data, size);
}

const QByteArray kBom("\xEF\xBB\xBF");

// Windows-1252 at 0x80..0x9F; the five bytes it leaves undefined stand for themselves.
const char16_t kCp1252High[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

} // namespace

// Each test slot runs once per row of its _data slot and makes its own StoreRig, so no list and no
// encoding learned by a store carries over to the next row.
class TestStoreEncoding : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void savedEditKeepsEncoding_data();
    void savedEditKeepsEncoding();
    void mixedListKeepsLineBytes_data();
    void mixedListKeepsLineBytes();
    void scratchFileFollowsList_data();
    void scratchFileFollowsList();
};

// Each row pairs raw file bytes with the texts they must load as. The bytes must end every line,
// the last included, in CR LF: roundTrip() compares them with what a save writes, and a save ends
// entries that way whatever the file had.
void TestStoreEncoding::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    const QByteArray utf8("Caf\xC3\xA9,/opt/caf\xC3\xA9/run\r\n"
                          "\xE4\xB8\xAD\xE6\x96\x87,zh\r\n"
                          "\xE2\x80\x9CQuoted\xE2\x80\x9D,\xF0\x9F\x98\x80\r\n");
    const QStringList utf8Lines
        = { u"Café,/opt/café/run"_s, u"中文,zh"_s, u"“Quoted”,\U0001F600"_s };
    QTest::newRow("UTF-8") << utf8 << utf8Lines;
    QTest::newRow("UTF-8 with byte-order mark") << kBom + utf8 << utf8Lines;
    // Unicode counts U+0085 (C2 85) and U+2028 (E2 80 A8) as line breaks, yet here they stay
    // inside one entry. The literal is split before B because B is a hex digit and would be read
    // as part of the \x85 escape.
    QTest::newRow("UTF-8 NEL and line separator are no line ends") << QByteArray(
        "A\xC2\x85"
        "B,\xE2\x80\xA8x\r\n") << QStringList { u"A\u0085B,\u2028x"_s };
    QTest::newRow("UTF-8 second byte-order mark is text") << kBom + kBom + "A,1\r\n"
                                                          << QStringList { u"\uFEFFA,1"_s };

    QTest::newRow("Windows-1252 accents and quotes")
        << QByteArray("Caf\xE9,c:\\caf\xE9.exe\r\n"
                      "\x93Quoted\x94,\x91x\x92\r\n"
                      "Na\xEFve \x80 \x96 \x85,y\r\n")
        << QStringList { u"Café,c:\\café.exe"_s, u"“Quoted”,‘x’"_s, u"Naïve € – …,y"_s };
    QTest::newRow("Windows-1252 undefined bytes") << QByteArray(
        "\x81\x8D\x8F\x90\x9D,x\r\n") << QStringList { u"\u0081\u008D\u008F\u0090\u009D,x"_s };
    // The E9 before the comma makes this single line invalid as UTF-8, so the leading EF BB BF is
    // text too and reads as ï»¿. Where a valid UTF-8 line follows the same three bytes, as in a
    // later row, they count as a mark and stay out of the text.
    QTest::newRow("Windows-1252 starting like a byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                                                "Caf\xE9,1\r\n")
                                                                  << QStringList { u"ï»¿Café,1"_s };

    // Not UTF-8 as a whole: each line that is valid UTF-8 reads as UTF-8, the others as
    // Windows-1252.
    QTest::newRow("UTF-8 lines and a Windows-1252 line")
        << QByteArray("Caf\xC3\xA9,/opt/caf\xC3\xA9/run\r\n"
                      "Na\xEFve,c:\\na\xEFve.exe\r\n"
                      "\xE4\xB8\xAD,zh\r\n")
        << QStringList { u"Café,/opt/café/run"_s, u"Naïve,c:\\naïve.exe"_s, u"中,zh"_s };
    QTest::newRow("byte-order mark, a UTF-8 and a Windows-1252 line") << kBom
            + "Caf\xC3\xA9,1\r\n\x93Q\x94,2\r\n" << QStringList { u"Café,1"_s, u"“Q”,2"_s };
    QTest::newRow("Windows-1252 undefined bytes beside UTF-8")
        << QByteArray("\x81\x8D\x8F\x90\x9D,x\r\n\xC3\xA9,y\r\n")
        << QStringList { u"\u0081\u008D\u008F\u0090\u009D,x"_s, u"é,y"_s };

    // Every byte value but CR and LF: the low half on one line, the high half on the next.
    QByteArray all;
    QString low;
    QString high;
    for (int b = 0; b < 0x80; ++b) {
        if (b == '\r' || b == '\n')
            continue;
        all.append(char(b));
        low.append(QChar(b));
    }
    all.append("\r\n");
    // The line starts with 80, which cannot begin a UTF-8 character, so it reads as Windows-1252.
    // The counter is an int because an unsigned char would wrap from FF to 0 and never end the
    // loop.
    for (int b = 0x80; b <= 0xFF; ++b) {
        all.append(char(b));
        // 80 takes entry 0, U+20AC, and 9F takes entry 31, U+0178. From A0 up the byte value is
        // the code point, so E9 gives U+00E9.
        high.append(b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    all.append("\r\n");
    QTest::newRow("every byte value but CR and LF") << all << QStringList { low, high };

    QByteArray big(1 << 20, 'x');
    big.replace(0, 4, "Big,");
    QTest::newRow("a line of 1 MiB") << big + "\r\nSmall,1\r\n"
                                     << QStringList { QString::fromLatin1(big), "Small,1" };

    // sizeof counts the closing NUL of the literal, so one is taken off: 19 bytes remain, two of
    // them NUL.
    const char controls[] = "A\0B\x01\x02\x1B[0m\x7F\t,\0cmd\x0B\x0C\x1F";
    const QByteArray controlBytes = bytesOf(controls, sizeof controls - 1);
    QTest::newRow("NUL bytes and control characters")
        << controlBytes + "\r\n" + controlBytes + "\r\n"
        << QStringList { QString::fromLatin1(controlBytes), QString::fromLatin1(controlBytes) };
}

// The entries handed to a save are plain text and say nothing of their encoding, so getting E9
// back for é, and not C3 A9, depends on saving through the rig that loaded the list. Bytes are
// compared as well as texts, since a re-encoded file could still load as the same texts.
void TestStoreEncoding::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    StoreRig rig;
    const LoadResult loaded = rig.load(bytes);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    const QString listFile = rig.folder.listFile();
    QCOMPARE(loaded.lines, lines);

    const StoreResult saved = rig.store.SaveShortcutList(loaded.lines);
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(readBytes(listFile), bytes);

    // Written anew from nothing, the entries still give the same bytes.
    QVERIFY(QFile::remove(listFile));
    // The removal rules out a pass that comes merely from a save finding the file equal and
    // leaving it alone.
    const StoreResult rewritten = rig.store.SaveShortcutList(loaded.lines);
    QVERIFY2(rewritten.ok(), qPrintable(rewritten.error));
    QCOMPARE(readBytes(listFile), bytes);
}

// Each row appends one line to a loaded list. The old bytes must come back first; how the new line
// is encoded follows from the list and the text. For example, ü becomes C3 BC in the UTF-8 list
// and FC in the Windows-1252 one, and € becomes E2 82 AC or 80.
void TestStoreEncoding::savedEditKeepsEncoding_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("UTF-8") << QByteArray("Caf\xC3\xA9,1\r\n") << u"Neu,ü“”€"_s
                           << QByteArray("Caf\xC3\xA9,1\r\nNeu,\xC3\xBC\xE2\x80\x9C\xE2\x80\x9D"
                                         "\xE2\x82\xAC\r\n");
    QTest::newRow("UTF-8 with byte-order mark") << kBom + "A,1\r\n"
                                                << u"Neu,ü"_s << kBom + "A,1\r\nNeu,\xC3\xBC\r\n";
    QTest::newRow("Windows-1252") << QByteArray("Caf\xE9,1\r\n") << u"Neu,ü“”€"_s
                                  << QByteArray("Caf\xE9,1\r\nNeu,\xFC\x93\x94\x80\r\n");
    // A character the code page cannot write: that line is UTF-8, the others keep their bytes.
    QTest::newRow("Windows-1252 with a CJK character")
        << QByteArray("Caf\xE9,1\r\n\x93Q\x94,2\r\n") << u"中文,zh"_s
        << QByteArray("Caf\xE9,1\r\n\x93Q\x94,2\r\n"
                      "\xE4\xB8\xAD\xE6\x96\x87,zh\r\n");
    QTest::newRow("Windows-1252 with an emoji")
        << QByteArray("Caf\xE9,1\r\n") << u"Smile,\U0001F600"_s
        << QByteArray("Caf\xE9,1\r\nSmile,\xF0\x9F\x98\x80\r\n");
    // Code-page bytes that would read back as UTF-8 ("Ã©" is C3 A9) are written in UTF-8.
    QTest::newRow("Windows-1252 with text that looks like UTF-8") << QByteArray(
        "Caf\xE9,1\r\n") << u"Ã©,x"_s << QByteArray("Caf\xE9,1\r\n\xC3\x83\xC2\xA9,x\r\n");
    // A list with a UTF-8 line writes new lines in UTF-8; its other lines keep their bytes.
    QTest::newRow("UTF-8 and Windows-1252 lines")
        << QByteArray("Caf\xC3\xA9,1\r\nNa\xEFve,2\r\n") << u"Neu,ü€"_s
        << QByteArray("Caf\xC3\xA9,1\r\nNa\xEFve,2\r\nNeu,\xC3\xBC\xE2\x82\xAC\r\n");
}

void TestStoreEncoding::savedEditKeepsEncoding()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, added);
    QFETCH(QByteArray, after);
    StoreRig rig;
    const LoadResult loaded = rig.load(before);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    const QString listFile = rig.folder.listFile();

    const QStringList edited = loaded.lines + QStringList { added };
    const StoreResult saved = rig.store.SaveShortcutList(edited);

    QVERIFY2(saved.ok(), qPrintable(saved.error));
    const QByteArray written = readBytes(listFile);
    QCOMPARE(written, after);
    // A question mark and EF BF BD are what encoders commonly write for a character they cannot
    // encode. A new row therefore cannot have either in its expected bytes, even as genuine text.
    QVERIFY(!written.contains('?'));
    QVERIFY(!written.contains("\xEF\xBF\xBD"));
    // A fresh store holds nothing from the first load or the save, so this result rests on the
    // file alone.
    const LoadResult reloaded = ShortcutStore(rig.folder.path()).LoadShortcutList();
    QVERIFY2(reloaded.ok(), qPrintable(reloaded.error));
    QCOMPARE(reloaded.lines, edited);
}

// The rows start from the three lines that mixedListKeepsLineBytes() loads. The byte constants
// below must stay equal to that literal, line by line.
void TestStoreEncoding::mixedListKeepsLineBytes_data()
{
    QTest::addColumn<QList<int>>("order"); // the loaded lines kept, in their new order
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QByteArray>("after");

    const QByteArray utf8("Caf\xC3\xA9,1\r\n");
    const QByteArray cp1252("Na\xEFve,2\r\n");
    const QByteArray quoted("\x93Q\x94,3\r\n");
    // A new text goes out as UTF-8 here, ü as C3 BC, because the list has a UTF-8 line. In the
    // last row the added text matches a loaded line, so it takes that line's bytes, with ï as EF.
    QTest::newRow("added") << QList<int> { 0, 1, 2 } << QStringList { u"Neu,ü"_s }
                           << utf8 + cp1252 + quoted + "Neu,\xC3\xBC\r\n";
    QTest::newRow("first deleted") << QList<int> { 1, 2 } << QStringList() << cp1252 + quoted;
    QTest::newRow("moved") << QList<int> { 2, 0, 1 } << QStringList() << quoted + utf8 + cp1252;
    // The same text typed anew is that line again.
    QTest::newRow("a line's text added again") << QList<int> { 0, 1,
        2 } << QStringList { u"Naïve,2"_s } << utf8 + cp1252 + quoted + cp1252;
}

void TestStoreEncoding::mixedListKeepsLineBytes()
{
    QFETCH(QList<int>, order);
    QFETCH(QStringList, added);
    QFETCH(QByteArray, after);
    StoreRig rig;
    const LoadResult loaded = rig.load("Caf\xC3\xA9,1\r\nNa\xEFve,2\r\n\x93Q\x94,3\r\n");
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    const QString listFile = rig.folder.listFile();
    // The inner parentheses are needed: the preprocessor splits macro arguments at commas inside
    // braces, but not inside parentheses. The check also proves that the indexes in the order
    // column point at the intended lines.
    QCOMPARE(loaded.lines, (QStringList { u"Café,1"_s, u"Naïve,2"_s, u"“Q”,3"_s }));

    QStringList edited;
    // The order { 2, 0, 1 } gives “Q”,3 then Café,1 then Naïve,2. An index left out is a deleted
    // line.
    for (const int i : order)
        edited.append(loaded.lines.at(i));
    edited += added;
    const StoreResult saved = rig.store.SaveShortcutList(edited);

    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(readBytes(listFile), after);
    const LoadResult reloaded = ShortcutStore(rig.folder.path()).LoadShortcutList();
    QVERIFY2(reloaded.ok(), qPrintable(reloaded.error));
    QCOMPARE(reloaded.lines, edited);
}

void TestStoreEncoding::scratchFileFollowsList_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("scratch");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("command");

    const QByteArray cp1252("Caf\xE9,x\r\n");
    QTest::newRow("Windows-1252 list")
        << cp1252 << u"Café,x"_s << QByteArray("Caf\xE9,x\r\n") << u"Café"_s << u"x"_s;
    QTest::newRow("Windows-1252 quotes and euro")
        << cp1252 << u"“Q”,€ ‘x’"_s << QByteArray("\x93Q\x94,\x80 \x91x\x92\r\n") << u"“Q”"_s
        << u"€ ‘x’"_s;
    // The code page has no byte for 中, so this line goes out as UTF-8, E4 B8 AD, although the list
    // itself has no such line.
    QTest::newRow("Windows-1252 list, line it cannot write")
        << cp1252 << u"中,y"_s << QByteArray("\xE4\xB8\xAD,y\r\n") << u"中"_s << u"y"_s;
    QTest::newRow("UTF-8 list") << QByteArray("Caf\xC3\xA9,x\r\n") << u"Café,x"_s
                                << QByteArray("Caf\xC3\xA9,x\r\n") << u"Café"_s << u"x"_s;
    QTest::newRow("UTF-8 list with byte-order mark")
        << kBom + "Caf\xC3\xA9,x\r\n"
        << u"Café,x"_s << QByteArray("Caf\xC3\xA9,x\r\n") << u"Café"_s << u"x"_s;
}

void TestStoreEncoding::scratchFileFollowsList()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, line);
    QFETCH(QByteArray, scratch);
    QFETCH(QString, title);
    QFETCH(QString, command);
    StoreRig rig;
    // The load has to come first because the split takes its encoding from the list: the same text
    // Café,x must be written with E9 in one row and with C3 A9 in another.
    const LoadResult loaded = rig.load(list);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));

    QString titleOut;
    QString commandOut;
    rig.store.SplitEntry(line, titleOut, commandOut);

    QCOMPARE(readBytes(rig.folder.scratchFile()), scratch);
    QCOMPARE(titleOut, title);
    QCOMPARE(commandOut, command);
}

// Makes a main() with a core application, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestStoreEncoding)
#include "tst_storeencoding.moc"
