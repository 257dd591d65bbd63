// The installed applications as GIO reads them, on a desktop of the tests' own (desktopfixture.h):
// which entries are offered, a user's entry hiding a system one, the names in the caption's
// language, the values read from an entry, and the entry of a single file, as a drop gives it.

#include "gioapplications.h"

#include "desktopfixture.h"

#include <QTest>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Used where a test isn't about language, so that the results don't depend on the locale of the
// machine.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Returns a copy, not a pointer into the list: some callers pass the temporary that installed()
// returns, which is gone at the end of their statement. An id that isn't in the list gives an
// empty optional, so check before reading.
std::optional<DesktopApp> findApp(const QList<DesktopApp> &apps, const QString &id)
{
    const auto found = std::find_if(
        apps.cbegin(), apps.cend(), [&id](const DesktopApp &app) { return app.id == id; });
    if (found == apps.cend())
        return std::nullopt;
    return *found;
}

} // namespace

// The fixture is filled once and shared, while each read goes through a new GioApplications
// object. Whole lists come from installed() and single files from entryAt(), which differ in what
// they accept.
class TestGioApplications : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void offeredEntries();
    void userEntryHidesSystemOne();
    void valuesOfAnEntry();
    void namesInTheLanguage_data();
    void namesInTheLanguage();
    void translationNames_data();
    void translationNames();
    void entryOfAFile_data();
    void entryOfAFile();
    void unreadableEntry();

private:
    DesktopFixture m_desktop;
};

void TestGioApplications::initTestCase()
{
    // Runs before the first test. If the set-up fails, Qt Test runs none of the others, so they
    // can rely on the entries being in place.
    QVERIFY(m_desktop.setUp(QStringLiteral(VANTREL_DESKTOP_ENTRIES), QStringLiteral(VANTREL_ARGVPROBE)));
}

void TestGioApplications::offeredEntries()
{
    QStringList ids;
    for (const DesktopApp &app : GioApplications().installed(kEnglish))
        ids.append(app.id);
    // Sorting keeps the order of installed() out of the test. An id listed twice would still fail,
    // as the two lists then differ in length.
    ids.sort();
    // Left out: Hidden, NoDisplay, OnlyShowIn/NotShowIn another desktop, a missing TryExec
    // program, a link, no Exec, an Exec that does not parse or is not UTF-8, a name that is not
    // UTF-8, no entry group, a user's Hidden entry over a system one, the symlink loop.
    const QStringList expected { "vt-bus.desktop", "vt-codes.desktop", "vt-comma.desktop",
        "vt-emptyword.desktop", "vt-files.desktop", "vt-folder.desktop", "vt-onlythis.desktop",
        "vt-ordinary.desktop", "vt-quoted.desktop", "vt-shadowed.desktop", "vt-terminal.desktop",
        "vt-translated.desktop", "vt-twolines.desktop", "vtsub-tool.desktop" };
    QCOMPARE(ids, expected);
}

void TestGioApplications::userEntryHidesSystemOne()
{
    const std::optional<DesktopApp> app
        = findApp(GioApplications().installed(kEnglish), QStringLiteral("vt-shadowed.desktop"));
    QVERIFY(app);
    QCOMPARE(app->name, QStringLiteral("Shadowed User Editor"));
    QCOMPARE(app->file, m_desktop.path(QStringLiteral("user/applications/vt-shadowed.desktop")));
    QCOMPARE(app->exec, QStringList({ "argvprobe", "--user" }));
}

void TestGioApplications::valuesOfAnEntry()
{
    const QList<DesktopApp> apps = GioApplications().installed(kEnglish);
    const std::optional<DesktopApp> quoted = findApp(apps, QStringLiteral("vt-quoted.desktop"));
    QVERIFY(quoted);
    // The key file's escapes (\\ and \s) undone first, then the quoting of the words.
    const QStringList words { "argvprobe", "two words", R"(say "hi")", R"(back\slash)",
        "$HOME and `date`", "100%%", "it's", "a", "b" };
    // The words are held with their field codes not yet replaced: 100%% still has both percent
    // signs here.
    QCOMPARE(quoted->exec, words);
    QCOMPARE(quoted->icon, QStringLiteral("/no/such/icon.png"));
    QCOMPARE(quoted->file, m_desktop.entry(QStringLiteral("vt-quoted.desktop")));
    QVERIFY(!quoted->terminal && !quoted->dbusActivatable && quoted->folder.isEmpty());

    const std::optional<DesktopApp> terminal = findApp(apps, QStringLiteral("vt-terminal.desktop"));
    QVERIFY(terminal && terminal->terminal);
    const std::optional<DesktopApp> folder = findApp(apps, QStringLiteral("vt-folder.desktop"));
    QVERIFY(folder);
    QCOMPARE(folder->folder, QStringLiteral("/usr"));
    const std::optional<DesktopApp> bus = findApp(apps, QStringLiteral("vt-bus.desktop"));
    QVERIFY(bus && bus->dbusActivatable);
    const std::optional<DesktopApp> ordinary = findApp(apps, QStringLiteral("vt-ordinary.desktop"));
    QVERIFY(ordinary);
    QCOMPARE(ordinary->icon, QStringLiteral("vt-ordinary"));
}

void TestGioApplications::namesInTheLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("name");
    QTest::newRow("en_US") << kEnglish << "Calculator";
    QTest::newRow("C") << QLocale::c() << "Calculator";
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "Rechner";
    QTest::newRow("de_CH, from de") << QLocale(QLocale::German, QLocale::Switzerland) << "Rechner";
    QTest::newRow("sr_RS") << QLocale(QLocale::Serbian, QLocale::Serbia) << "Калкулатор";
    // Language and country are those of the row above; the script alone makes the difference
    // between the two names.
    QTest::newRow("sr_RS@latin") << QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia)
                                 << "Kalkulator";
}

void TestGioApplications::namesInTheLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, name);
    const std::optional<DesktopApp> app
        = findApp(GioApplications().installed(locale), QStringLiteral("vt-translated.desktop"));
    QVERIFY(app);
    QCOMPARE(app->name, name);
}

// A script suffix appears where the script isn't the usual one for the language and country.
// Serbian in Serbia is Cyrillic by default, so sr_RS has no suffix and Latin gives sr_RS@latin;
// Uzbek is the reverse, Latin by default.
void TestGioApplications::translationNames_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("C") << QLocale::c() << QByteArray("C");
    QTest::newRow("en_US") << kEnglish << QByteArray("en_US");
    QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil) << QByteArray("pt_BR");
    QTest::newRow("sr_RS") << QLocale(QLocale::Serbian, QLocale::Serbia) << QByteArray("sr_RS");
    QTest::newRow("sr_RS latin") << QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia)
                                 << QByteArray("sr_RS@latin");
    QTest::newRow("uz_UZ cyrillic")
        << QLocale(QLocale::Uzbek, QLocale::CyrillicScript, QLocale::Uzbekistan)
        << QByteArray("uz_UZ@cyrillic");
}

void TestGioApplications::translationNames()
{
    QFETCH(QLocale, locale);
    QFETCH(QByteArray, name);
    QCOMPARE(GioApplications::translationName(locale), name);
}

void TestGioApplications::entryOfAFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name"); // empty: no entry
    QTest::newRow("ordinary") << "system/applications/vt-ordinary.desktop" << "Ordinary Editor";
    // NoDisplay keeps an entry out of installed() but not out of entryAt(). Hidden, two rows
    // below, keeps it out of both.
    QTest::newRow("not shown in menus, but dropped") << "system/applications/vt-nodisplay.desktop"
                                                     << "Nodisplay Editor";
    QTest::newRow("over the bus") << "system/applications/vt-bus.desktop" << "Bus Service";
    QTest::newRow("hidden") << "system/applications/vt-hidden.desktop" << "";
    QTest::newRow("link") << "system/applications/vt-link.desktop" << "";
    QTest::newRow("no Exec") << "system/applications/vt-noexec.desktop" << "";
    QTest::newRow("name not UTF-8") << "system/applications/vt-badname.desktop" << "";
    QTest::newRow("missing TryExec") << "system/applications/vt-tryexec.desktop" << "";
    QTest::newRow("symlink loop") << "system/applications/vt-loop1.desktop" << "";
    QTest::newRow("a folder") << "system/applications" << "";
    QTest::newRow("no such file") << "system/applications/vt-none.desktop" << "";
    QTest::newRow("icon theme file") << "system/icons/hicolor/index.theme" << "";
}

void TestGioApplications::entryOfAFile()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    const std::optional<DesktopApp> app = GioApplications().entryAt(m_desktop.path(file), kEnglish);
    // One comparison covers both cases: a missing entry turns into an empty string, which is what
    // the rows without a name expect.
    QCOMPARE(app ? app->name : QString(), name);
    if (app)
        QCOMPARE(app->file, m_desktop.path(file));
}

void TestGioApplications::unreadableEntry()
{
    // Root reads any file, so the entry is read as nobody, from folders everyone may enter.
    constexpr uid_t kNobody = 65534;
    const QString folder = m_desktop.path(QStringLiteral("unreadable"));
    const QString file = folder + QStringLiteral("/vt-secret.desktop");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(m_desktop.entry(QStringLiteral("vt-ordinary.desktop")), file));
    // Opening a file needs search permission on the folders above it, so the test opens up both of
    // these. Otherwise the first read could fail because of a folder, and the second would prove
    // nothing about the file's mode.
    QVERIFY(::chmod(QFile::encodeName(m_desktop.path(QString())).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    // Sets the mode, reads the entry and returns its name, or an empty string for no entry. A
    // failed step comes back as text in angle brackets, which matches neither expected value, so
    // the comparison prints the reason.
    auto readAsNobody = [&file](mode_t mode) {
        if (::chmod(QFile::encodeName(file).constData(), mode) != 0)
            return QStringLiteral("<chmod failed>");
        const bool root = ::geteuid() == 0;
        // The group goes first: once the user is nobody, the process may no longer change its
        // group. The way back is the reverse, user and then group. Just the effective ids change;
        // the real user stays root, which is what allows the return.
        if (root && (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0))
            return QStringLiteral("<could not become nobody>");
        const std::optional<DesktopApp> app = GioApplications().entryAt(file, kEnglish);
        // Going on as nobody would change what the rest of the run can read and remove, so the
        // process ends here instead.
        if (root && (::seteuid(0) != 0 || ::setegid(0) != 0))
            qFatal("could not become root again");
        return app ? app->name : QString();
    };
    // The readable case proves that the reader gets as far as the file, so the empty result below
    // comes from mode 0. For an ordinary user the test works too, as mode 0 shuts out the owner as
    // well.
    QCOMPARE(readAsNobody(0644), QStringLiteral("Ordinary Editor"));
    QCOMPARE(readAsNobody(0), QString());
}

QTEST_MAIN(TestGioApplications)
#include "tst_gioapplications.moc"
