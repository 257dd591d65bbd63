// The start of an application over the session bus, as the list keeps it and as the bus gets
// it: which command lines are such a start, the Activate call with its object path and platform
// data, and what a failed one is told with.

#include "busactivation.h"

#include <QTest>

using namespace vantrel;

// Checks three kinds of text and message work as plain function results: reading and writing the
// command line that stands for a bus start, building the D-Bus call, and shortening a failure's
// message. Nothing here sends the call or waits for an answer. Qt Test runs each slot once for
// every row its _data partner adds, and QFETCH finds a value by column name and type, so a renamed
// or retyped column must change in both.
class TestBusActivation : public QObject
{
    Q_OBJECT

private slots:
    void name_data();
    void name();
    void lineReadBack();
    void call_data();
    void call();
    void failure_data();
    void failure();
};

// Only the three words gapplication, launch and a name make a bus start; one word more, one fewer
// or another first word gives an empty name.
void TestBusActivation::name_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name"); // empty: started as a process
    QTest::newRow("the tool's form") << "gapplication launch org.example.Editor"
                                     << "org.example.Editor";
    QTest::newRow("blanks around and between") << "  gapplication   launch org.example.Editor "
                                               << "org.example.Editor";
    QTest::newRow("quoted words") << R"("gapplication" launch "org.example.Editor")"
                                  << "org.example.Editor";
    // The name is not judged while the line is read: it comes back as it stands, so the line still
    // counts as a bus start and is not run as a program.
    QTest::newRow("a name that is none: the bus refuses it") << "gapplication launch not-a-name"
                                                             << "not-a-name";
    QTest::newRow("the tool by its path") << "/usr/bin/gapplication launch org.example.Editor"
                                          << "";
    QTest::newRow("files to open") << "gapplication launch org.example.Editor /tmp/a.txt"
                                   << "";
    QTest::newRow("an action") << "gapplication action org.example.Editor new-window"
                               << "";
    QTest::newRow("no name") << "gapplication launch"
                             << "";
    QTest::newRow("another program")
        << "gio launch /usr/share/applications/org.example.Editor.desktop"
        << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestBusActivation::name()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QCOMPARE(busActivationName(line), name);
}

// Whatever line is written for a name must be read back as the same name. This one has a dash, an
// underscore and a digit, and needs no quotes.
void TestBusActivation::lineReadBack()
{
    const QString name = QStringLiteral("org.example.Tool-Box_2");
    QCOMPARE(busActivationLine(name), QStringLiteral("gapplication launch org.example.Tool-Box_2"));
    QCOMPARE(busActivationName(busActivationLine(name)), name);
}

void TestBusActivation::call_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("startupId");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariantMap>("platformData");
    // The ids are wrapped in QByteArray because Qt Test stores a bare string literal as a QString,
    // which would not fit these columns.
    QTest::newRow("X11: the startup id")
        << "org.example.Editor" << QByteArray("vantrel-1-host-2_TIME42") << QByteArray()
        << "/org/example/Editor"
        << QVariantMap { { "desktop-startup-id", QString("vantrel-1-host-2_TIME42") } };
    QTest::newRow("Wayland: the token")
        << "org.example.Editor" << QByteArray() << QByteArray("tok-7") << "/org/example/Editor"
        << QVariantMap { { "activation-token", QString("tok-7") } };
    // With nothing to pass on, the map is empty rather than holding keys with empty values.
    QTest::newRow("neither") << "org.example.Editor" << QByteArray() << QByteArray()
                             << "/org/example/Editor" << QVariantMap();
    // A D-Bus object path may not hold a dash, though a bus name may: org.example.tool-box is
    // called at /org/example/tool_box, while call() still expects the service with its dash.
    QTest::newRow("dashes as underscores") << "org.example.tool-box" << QByteArray() << QByteArray()
                                           << "/org/example/tool_box" << QVariantMap();
}

void TestBusActivation::call()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, startupId);
    QFETCH(QByteArray, token);
    QFETCH(QString, path);
    QFETCH(QVariantMap, platformData);
    const QDBusMessage call = activationCall(name, startupId, token);
    QCOMPARE(call.type(), QDBusMessage::MethodCallMessage);
    QCOMPARE(call.service(), name);
    QCOMPARE(call.path(), path);
    QCOMPARE(call.interface(), QStringLiteral("org.freedesktop.Application"));
    QCOMPARE(call.member(), QStringLiteral("Activate"));
    // A map of variants goes as a{sv}, as the interface has it.
    QCOMPARE(call.arguments().size(), 1);
    // The type is compared on its own because toMap() also converts other types, such as a
    // QVariantHash. The size check before it ends the test on an empty list, where first() must
    // not be called.
    QCOMPARE(call.arguments().first().metaType(), QMetaType::fromType<QVariantMap>());
    QCOMPARE(call.arguments().first().toMap(), platformData);
}

void TestBusActivation::failure_data()
{
    QTest::addColumn<QString>("message"); // the bus's, or the application's
    QTest::addColumn<QString>("told");
    const qsizetype most = kMostActivationFailureCharacters;
    QTest::newRow("the bus's own") << "The name org.example.Gone was not provided by any .service "
                                      "files"
                                   << "The name org.example.Gone was not provided by any .service "
                                      "files";
    // Only the last full stop goes; the one between the sentences stays.
    QTest::newRow("its full stop left to the text around it")
        << "Did not receive a reply. The network connection was broken."
        << "Did not receive a reply. The network connection was broken";
    QTest::newRow("blanks around") << "  refused \n"
                                   << "refused";
    QTest::newRow("line ends and overrides kept, for the window to show") << "one\ntwo \u202Eeno"
                                                                          << "one\ntwo \u202Eeno";
    // The limit itself still fits, so no ellipsis is added.
    QTest::newRow("as long as it may be") << QString(most, u'a') << QString(most, u'a');
    // The ellipsis comes on top of the limit: 100,001 characters become the first most of them and
    // one more.
    QTest::newRow("longer: its beginning")
        << QString(100000, u'a') + u'.' << QString(most, u'a') + u'\u2026';
    // The emoji takes two UTF-16 units, at indexes most - 1 and most. A cut at most would keep
    // half of it, so the text ends one unit earlier, before the ellipsis.
    QTest::newRow("cut before a character of two halves")
        << QString(most - 1, u'a') + QStringLiteral("\U0001F600") + QStringLiteral("tail")
        << QString(most - 1, u'a') + u'\u2026';
}

void TestBusActivation::failure()
{
    QFETCH(QString, message);
    QFETCH(QString, told);
    QCOMPARE(activationFailure(message), told);
}

QTEST_GUILESS_MAIN(TestBusActivation)
#include "tst_busactivation.moc"
