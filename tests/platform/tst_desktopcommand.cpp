// Command lines from words and from desktop entries: the words a joined line splits back into
// with the launcher's own split, the field codes of Exec, and the terminal, folder and bus
// starts.

#include "desktopcommand.h"

#include <QProcess>
#include <QTest>

using namespace vantrel;

namespace {

// The fixed name, icon and file path appear again in the expected results of the tables below, so
// changing one here means changing those rows too. Fields not set here keep the defaults of
// DesktopApp until a test sets them.
DesktopApp app(const QStringList &exec)
{
    DesktopApp made;
    made.id = QStringLiteral("org.example.Tool.desktop");
    made.name = QStringLiteral("Example Tool");
    made.icon = QStringLiteral("example-tool");
    made.file = QStringLiteral("/usr/share/applications/org.example.Tool.desktop");
    made.exec = exec;
    return made;
}

} // namespace

// Qt Test runs a slot once for each row its "_data" partner adds, and fetches the columns by name,
// so a column's name and type must match the QFETCH in the slot.
class TestDesktopCommand : public QObject
{
    Q_OBJECT

private slots:
    void joinSplitsBack_data();
    void joinSplitsBack();
    void joinRefusesEmptyWords();
    void fieldCodes_data();
    void fieldCodes();
    void desktopCommand_data();
    void desktopCommand();
    void actionCommand_data();
    void actionCommand();
};

// Each row is checked in both directions: the line must be exactly what joinCommandLine writes,
// and must split back into the same words.
void TestDesktopCommand::joinSplitsBack_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("line");
    QTest::newRow("plain") << QStringList { "/usr/bin/tool", "--flag" } << "/usr/bin/tool --flag";
    QTest::newRow("blank") << QStringList { "/opt/My Tools/tool", "two words" }
                           << R"("/opt/My Tools/tool" "two words")";
    QTest::newRow("tab and no-break space")
        << QStringList { "a\tb", "c\u00a0d" } << "\"a\tb\" \"c\u00a0d\"";
    // Three quotes in a row stand for one literal quote. The four at the end are thus the literal
    // quote after "hi" and the one that closes the word.
    QTest::newRow("quote inside") << QStringList { "tool", R"(say "hi")" }
                                  << R"(tool "say """hi"""")";
    QTest::newRow("quote first and last")
        << QStringList { "tool", R"("x")" } << R"(tool """"x"""")";
    // Five quotes: one opens, three are the literal quote, one closes. The splitter takes the
    // first three as the literal and finds the last two cancelling out, which gives the same word.
    // Two literal quotes make 1 + 3 + 3 + 1 = 8 in the next row.
    QTest::newRow("only a quote") << QStringList { "tool", R"(")", "next" } << R"(tool """"" next)";
    QTest::newRow("two quotes") << QStringList { "tool", R"("")" } << R"(tool """""""")";
    // To splitCommand a backslash is an ordinary character, so it is neither doubled nor a reason
    // to quote.
    QTest::newRow("backslashes stay")
        << QStringList { "tool", R"(back\slash)", R"(\)" } << R"(tool back\slash \)";
    // No shell reads the line, so nothing here is expanded or needs protection.
    QTest::newRow("shell characters stay")
        << QStringList { "tool", "$HOME", "a;b", "'q'" } << "tool $HOME a;b 'q'";
}

void TestDesktopCommand::joinSplitsBack()
{
    QFETCH(QStringList, words);
    QFETCH(QString, line);
    QCOMPARE(joinCommandLine(words), line);
    QCOMPARE(QProcess::splitCommand(line), words);
}

// splitCommand drops an empty pair of quotes, so an empty word could not come back. One such word
// empties the whole result instead of silently shifting the arguments after it.
void TestDesktopCommand::joinRefusesEmptyWords()
{
    QCOMPARE(joinCommandLine({ QStringLiteral("tool"), QString() }), QString());
    QCOMPARE(joinCommandLine({}), QString());
}

void TestDesktopCommand::fieldCodes_data()
{
    QTest::addColumn<QStringList>("exec");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no codes") << QStringList { "tool", "--flag" } << "x"
                              << QStringList { "tool", "--flag" };
    // A word that held nothing but a file code goes away entirely; left empty, it would reach the
    // program as an argument.
    QTest::newRow("files removed")
        << QStringList { "tool", "%f", "%F", "%u", "%U" } << "x" << QStringList { "tool" };
    QTest::newRow("inside a word")
        << QStringList { "tool", "--open=%u" } << "x" << QStringList { "tool", "--open=" };
    QTest::newRow("percent") << QStringList { "tool", "100%%", "%%" } << "x"
                             << QStringList { "tool", "100%", "%" };
    // This one code becomes two words. Without an icon, in the next row, both are left out, since
    // a bare "--icon" would take "--go" as its value.
    QTest::newRow("icon") << QStringList { "tool", "%i", "--go" } << "example-tool"
                          << QStringList { "tool", "--icon", "example-tool", "--go" };
    QTest::newRow("no icon") << QStringList { "tool", "%i", "--go" } << ""
                             << QStringList { "tool", "--go" };
    QTest::newRow("name and file") << QStringList { "tool", "--class=%c", "%k" } << "x"
                                   << QStringList { "tool", "--class=Example Tool",
                                          "/usr/share/applications/org.example.Tool.desktop" };
    // The name holds a blank yet stays one word, because codes are expanded in words already
    // split.
    QTest::newRow("name alone") << QStringList { "tool", "%c" } << "x"
                                << QStringList { "tool", "Example Tool" };
    // Inside a word only the code's two characters go: "a%zb" becomes "ab".
    QTest::newRow("deprecated and unknown") << QStringList { "tool", "%d", "%D", "%n", "%N", "%v",
        "%m", "%z", "a%zb" } << "x" << QStringList { "tool", "ab" };
    QTest::newRow("lone percent at the end")
        << QStringList { "tool", "50%" } << "x" << QStringList { "tool", "50%" };
}

void TestDesktopCommand::fieldCodes()
{
    QFETCH(QStringList, exec);
    QFETCH(QString, icon);
    QFETCH(QStringList, expected);
    DesktopApp entry = app(exec);
    // Replaces the icon set by app(), so that a row can also stand for an entry without one.
    entry.icon = icon;
    QCOMPARE(expandFieldCodes(entry), expected);
}

void TestDesktopCommand::desktopCommand_data()
{
    QTest::addColumn<QStringList>("exec");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<bool>("bus");
    QTest::addColumn<QString>("expected");
    const QString gioLaunch
        = QStringLiteral("gio launch /usr/share/applications/org.example.Tool.desktop");
    QTest::newRow("plain") << QStringList { "tool", "--new", "%U" } << "" << false << false
                           << "tool --new";
    QTest::newRow("quoted") << QStringList { "/opt/My Tool/tool", "two words" } << "" << false
                            << false << R"("/opt/My Tool/tool" "two words")";
    QTest::newRow("terminal") << QStringList { "htop", "-d", "10" } << "" << true << false
                              << "x-terminal-emulator -e htop -d 10";
    // The "--" ends env's own options, and the folder is quoted for its blank like any other word.
    QTest::newRow("folder") << QStringList { "tool", "%f" } << "/srv/my data" << false << false
                            << R"(env -C "/srv/my data" -- tool)";
    // The terminal comes first and runs env, which changes the folder and then runs the program.
    QTest::newRow("terminal in a folder") << QStringList { "tool" } << "/srv" << true << false
                                          << "x-terminal-emulator -e env -C /srv -- tool";
    // By the name of its entry's file, as GLib's own tool starts it; never by its Exec.
    const QString overTheBus = QStringLiteral("gapplication launch org.example.Tool");
    QTest::newRow("over the bus") << QStringList { "tool" } << "" << false << true << overTheBus;
    QTest::newRow("over the bus, no Exec") << QStringList() << "" << false << true << overTheBus;
    // Starting over the bus takes precedence: neither the terminal nor the folder leaves a trace
    // in the line.
    QTest::newRow("over the bus, in a terminal and a folder")
        << QStringList { "tool" } << "/srv" << true << true << overTheBus;
    // Where the words cannot be written as one line, the entry's file is handed to "gio launch",
    // which reads the Exec itself.
    QTest::newRow("empty word") << QStringList { "tool", "", "--after" } << "" << false << false
                                << gioLaunch;
    QTest::newRow("line end in a word")
        << QStringList { "tool", "one\ntwo" } << "" << false << false << gioLaunch;
    QTest::newRow("carriage return in a word")
        << QStringList { "tool", "one\rtwo" } << "" << false << false << gioLaunch;
    // Even after "--", env takes a leading word with "=" as a variable to set, so it would never
    // run this program. The entry goes to "gio launch" instead.
    QTest::newRow("program with = in a folder")
        << QStringList { "/opt/a=b/tool" } << "/srv" << false << false << gioLaunch;
    // Removing the file code leaves no word at all, and so no program to name.
    QTest::newRow("nothing left") << QStringList { "%U" } << "" << false << false << gioLaunch;
}

void TestDesktopCommand::desktopCommand()
{
    QFETCH(QStringList, exec);
    QFETCH(QString, folder);
    QFETCH(bool, terminal);
    QFETCH(bool, bus);
    QFETCH(QString, expected);
    DesktopApp entry = app(exec);
    entry.folder = folder;
    entry.terminal = terminal;
    entry.dbusActivatable = bus;
    QCOMPARE(desktopCommandLine(entry), expected);
}

void TestDesktopCommand::actionCommand_data()
{
    // A desktop action is started with its own Exec: "gio launch" and "gapplication launch" would
    // start the application.
    QTest::addColumn<QStringList>("exec");
    QTest::addColumn<bool>("bus");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringList { "tool", "--private", "%u" } << false
                           << "tool --private";
    QTest::newRow("of an application over the bus")
        << QStringList { "tool", "--quick" } << true << "tool --quick";
    // An action has no "gio launch" to fall back on, so words that cannot be joined give an empty
    // line.
    QTest::newRow("an empty word") << QStringList { "tool", "" } << false << "";
    QTest::newRow("a line end in a word") << QStringList { "tool", "a\nb" } << true << "";
    // Unlike a whole application, an action without an Exec gets no line even when the bus flag is
    // set.
    QTest::newRow("no Exec") << QStringList() << true << "";
}

void TestDesktopCommand::actionCommand()
{
    QFETCH(QStringList, exec);
    QFETCH(bool, bus);
    QFETCH(QString, expected);
    DesktopApp entry = app(exec);
    entry.dbusActivatable = bus;
    // Setting the action is what sets these rows apart from those of desktopCommand: the same bus
    // flag no longer leads to "gapplication launch".
    entry.action = QStringLiteral("new-window");
    entry.actionName = QStringLiteral("New Window");
    QCOMPARE(desktopCommandLine(entry), expected);
}

QTEST_GUILESS_MAIN(TestDesktopCommand)
#include "tst_desktopcommand.moc"
