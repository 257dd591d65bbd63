// The startup notification messages as the protocol has receivers read them: each message is
// read back by a reader of the format (the window manager's side) and must give back every
// field, its value as the desktop should show it.

#include "startupmessage.h"

#include <QMap>
#include <QTest>

using namespace vantrel;

namespace {

struct ReadMessage
{
    QByteArray kind;
    QMap<QByteArray, QByteArray> fields;
    bool ok = false;
};

// The reader of the format: "kind: KEY=VALUE KEY="VALUE" ...", a quoted value with a
// backslash before each quote or backslash in it, an unquoted one ended by a blank. The text
// ends at the first NUL, as the messages travel as C strings.
ReadMessage readMessage(const QByteArray &sent)
{
    const QByteArray text = sent.left(sent.indexOf('\0') < 0 ? sent.size() : sent.indexOf('\0'));
    ReadMessage read;
    const qsizetype colon = text.indexOf(':');
    if (colon < 0)
        return read;
    read.kind = text.left(colon);
    qsizetype at = colon + 1;
    while (at < text.size()) {
        while (at < text.size() && text.at(at) == ' ')
            ++at;
        if (at >= text.size())
            break;
        const qsizetype equals = text.indexOf('=', at);
        if (equals < 0)
            return read;
        const QByteArray key = text.mid(at, equals - at);
        at = equals + 1;
        QByteArray value;
        if (at < text.size() && text.at(at) == '"') {
            ++at;
            bool closed = false;
            while (at < text.size()) {
                const char c = text.at(at++);
                if (c == '\\' && at < text.size()) {
                    value.append(text.at(at++));
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    value.append(c);
                }
            }
            if (!closed)
                return read; // cut off inside its quotes
        } else {
            while (at < text.size() && text.at(at) != ' ')
                value.append(text.at(at++));
        }
        read.fields.insert(key, value);
    }
    read.ok = true;
    return read;
}

} // namespace

class TestStartupMessage : public QObject
{
    Q_OBJECT

private slots:
    void valuesReadBackAsSent_data();
    void valuesReadBackAsSent();
    void removeNamesTheLaunch();
    void timeOfAStartupId_data();
    void timeOfAStartupId();
};

void TestStartupMessage::valuesReadBackAsSent_data()
{
    QTest::addColumn<QByteArray>("name"); // the title, as NAME
    QTest::addColumn<QByteArray>("read"); // what a receiver reads
    QTest::addColumn<bool>("quoted"); // the value goes in quotes

    const QByteArray long10k = QByteArray(5000, 'a') + ' ' + QByteArray(5000, 'b');
    QTest::newRow("plain") << QByteArray("Calc") << QByteArray("Calc") << false;
    QTest::newRow("a blank") << QByteArray("Probe Tool") << QByteArray("Probe Tool") << true;
    QTest::newRow("a quote") << QByteArray("say \"hi\"") << QByteArray("say \"hi\"") << true;
    QTest::newRow("a backslash") << QByteArray("C:\\tools\\") << QByteArray("C:\\tools\\") << true;
    QTest::newRow("quote and backslash")
        << QByteArray("\\\"x\\\"") << QByteArray("\\\"x\\\"") << true;
    QTest::newRow("a tab: a blank") << QByteArray("a\tb") << QByteArray("a b") << true;
    QTest::newRow("control bytes dropped")
        << QByteArray("a\x01\x1b[31mb\x7f\rc\n") << QByteArray("a[31mbc") << false;
    QTest::newRow("NUL dropped") << QByteArray("Pro\0be \"Tool\"", 13)
                                 << QByteArray("Probe \"Tool\"") << true;
    QTest::newRow("only control bytes: empty") << QByteArray("\x01\x02") << QByteArray() << true;
    QTest::newRow("empty") << QByteArray() << QByteArray() << true;
    QTest::newRow("UTF-8 kept") << QByteArray("K\xc3\xa4se") << QByteArray("K\xc3\xa4se") << false;
    QTest::newRow("10 KB, whole") << long10k << long10k << true;
}

void TestStartupMessage::valuesReadBackAsSent()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, read);
    QFETCH(bool, quoted);

    const QByteArray message = startupMessage("new",
        { { "ID", "vantrel-1-2-ab_TIME42" }, { "NAME", name }, { "BIN", "launch probe" },
            { "WMCLASS", "launchprobe" }, { "SCREEN", "0" } });

    QVERIFY(!message.contains('\0'));
    const ReadMessage back = readMessage(message);
    QVERIFY(back.ok);
    QCOMPARE(back.kind, QByteArray("new"));
    QCOMPARE(back.fields.keys(), (QList<QByteArray> { "BIN", "ID", "NAME", "SCREEN", "WMCLASS" }));
    QCOMPARE(back.fields.value("NAME"), read);
    QCOMPARE(back.fields.value("ID"), QByteArray("vantrel-1-2-ab_TIME42"));
    QCOMPARE(back.fields.value("BIN"), QByteArray("launch probe"));
    QCOMPARE(back.fields.value("WMCLASS"), QByteArray("launchprobe"));
    QCOMPARE(back.fields.value("SCREEN"), QByteArray("0"));
    QCOMPARE(message.contains(" NAME=\""), quoted);
}

void TestStartupMessage::removeNamesTheLaunch()
{
    QCOMPARE(startupMessage("remove", { { "ID", "menu-7_TIME99" } }),
        QByteArray("remove: ID=menu-7_TIME99"));
}

void TestStartupMessage::timeOfAStartupId_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<uint>("time");
    QTest::newRow("a time") << QByteArray("vantrel-1-2-ab_TIME4294967295") << 4294967295u;
    QTest::newRow("the last _TIME counts") << QByteArray("a_TIME1-b_TIME77") << 77u;
    QTest::newRow("none") << QByteArray("vantrel-1-2-ab") << 0u;
    QTest::newRow("not a number") << QByteArray("x_TIMEsoon") << 0u;
}

void TestStartupMessage::timeOfAStartupId()
{
    QFETCH(QByteArray, id);
    QFETCH(uint, time);
    QCOMPARE(startupIdTime(id), uint32_t(time));
}

QTEST_APPLESS_MAIN(TestStartupMessage)
#include "tst_startupmessage.moc"
