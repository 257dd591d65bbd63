// The window follows the list file: another program's change is loaded when the file watcher
// reports it, and a save that finds the file changed replaces nothing, loads it and says so.

#include "formrig.h"

#include <QAction>
#include <QDir>

#include <sys/stat.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

const QByteArray kStart("A,1\r\nB,2\r\n");
const QByteArray kOutside("A,1\r\nB,2\r\nC,3\r\n"); // what the other program wrote
const QStringList kOutsideEntries { "A,1", "B,2", "C,3" };

enum class Change { Append, RenameOver, RewriteInPlace, DeleteAndRecreate };

// Changes the list file as another program would, to \a bytes.
bool changeOutside(const FormRig &rig, Change how, const QByteArray &bytes)
{
    const QString path = rig.listPath();
    switch (how) {
    case Change::Append: {
        QFile file(path);
        const QByteArray old = rig.listBytes();
        return bytes.startsWith(old) && file.open(QIODevice::Append)
            && file.write(bytes.mid(old.size())) == bytes.size() - old.size();
    }
    case Change::RenameOver: {
        const QString copy = rig.folder.filePath(QStringLiteral("vantrel.ini.new"));
        QFile file(copy);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
            && (file.close(), ::rename(QFile::encodeName(copy), QFile::encodeName(path)) == 0);
    }
    case Change::RewriteInPlace:
        return rig.writeList(bytes);
    case Change::DeleteAndRecreate:
        return QFile::remove(path) && rig.writeList(bytes);
    }
    return false;
}

int boxesTitledVantrel(const FormRig &rig)
{
    int count = 0;
    for (const ShownBox &box : rig.fakes.dialogs.shown)
        count += box.title == QLatin1String("Vantrel") ? 1 : 0;
    return count;
}

QString lastText(const FormRig &rig)
{
    return rig.fakes.dialogs.shown.isEmpty() ? QString() : rig.fakes.dialogs.shown.last().text;
}

QByteArray lines(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "L,x\r\n";
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestListFollow : public QObject
{
    Q_OBJECT

private slots:
    void watcherReloads_data();
    void watcherReloads();
    void ownSaveDoesNotReload();
    void sameBytesAgainAreNoChange();
    void failedReloadKeepsListAndReportsOnce_data();
    void failedReloadKeepsListAndReportsOnce();
    void saveFindsFileChanged_data();
    void saveFindsFileChanged();
    void addItAgainAddsToReloadedList();
    void listFileDeletedIsWrittenAgain();
};

void TestListFollow::watcherReloads_data()
{
    QTest::addColumn<Change>("how");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("append") << Change::Append << kOutside << kOutsideEntries;
    QTest::newRow("save by rename")
        << Change::RenameOver << QByteArray("Z,9\r\nA,1\r\n") << QStringList { "Z,9", "A,1" };
    // The same size, written at once after the window's own save: only the bytes tell.
    QTest::newRow("rewrite in place, same size")
        << Change::RewriteInPlace << QByteArray("X,7\r\nY,8\r\n") << QStringList { "X,7", "Y,8" };
    QTest::newRow("delete and re-create, lone LF, no last line end")
        << Change::DeleteAndRecreate << QByteArray("Q,1\nR,2") << QStringList { "Q,1", "R,2" };
    QTest::newRow("emptied") << Change::RewriteInPlace << QByteArray() << QStringList();
}

// Loaded as at start-up, the unsaved move dropped, no message, no beep, and the file left as the
// other program wrote it.
void TestListFollow::watcherReloads()
{
    QFETCH(Change, how);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    FormRig rig;
    QVERIFY(rig.startWith(kStart));
    QCOMPARE(rig.fakes.fileWatcher.path, rig.listPath());
    QVERIFY(rig.list()->setSelectedIndex(1));
    rig.form->Command12Click(); // a move, not saved
    QVERIFY(changeOutside(rig, how, bytes));

    rig.fakes.fileWatcher.fire();

    QCOMPARE(rig.list()->entries(), entries);
    QStringList titles;
    for (const QString &entry : entries)
        titles.append(entry.section(u',', 0, 0));
    QCOMPARE(rig.captions(), slotCaptions(titles));
    QCOMPARE(rig.listBytes(), bytes);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
    QCOMPARE(rig.fakes.beeper.beeps, 0);
}

// The watcher also reports the window's own saves and splits; they change nothing.
void TestListFollow::ownSaveDoesNotReload()
{
    FormRig rig;
    QVERIFY(rig.startWith(kStart));
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("C"));
    rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("3"));
    rig.form->Command11Click();
    QCOMPARE(rig.listBytes(), kOutside);
    rig.form->Command12Click(); // C,3 moves up, not saved
    const QStringList moved { "A,1", "C,3", "B,2" };
    QCOMPARE(rig.list()->entries(), moved);

    rig.fakes.fileWatcher.fire();

    QCOMPARE(rig.list()->entries(), moved);
    QCOMPARE(rig.captions(), slotCaptions({ "A", "B", "C" }));
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
}

// The same bytes under a new inode and time (an editor's save without edits) change nothing: the
// next save goes ahead and writes the unsaved move.
void TestListFollow::sameBytesAgainAreNoChange()
{
    FormRig rig;
    QVERIFY(rig.startWith(kStart));
    QVERIFY(changeOutside(rig, Change::RenameOver, kStart));
    rig.fakes.fileWatcher.fire();
    QVERIFY(rig.list()->setSelectedIndex(1));
    rig.form->Command12Click();

    rig.form->Command15Click();

    QCOMPARE(rig.listBytes(), QByteArray("B,2\r\nA,1\r\n"));
    QCOMPARE(rig.captions(), slotCaptions({ "B", "A" }));
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
}

void TestListFollow::failedReloadKeepsListAndReportsOnce_data()
{
    QTest::addColumn<bool>("folder"); // else a file of too many lines
    QTest::newRow("32,768 lines") << false;
    QTest::newRow("no longer a plain file") << true;
}

// A file that cannot be loaded leaves the window's list; it is reported once, and no save of the
// window ever replaces it.
void TestListFollow::failedReloadKeepsListAndReportsOnce()
{
    QFETCH(bool, folder);
    FormRig rig;
    QVERIFY(rig.startWith(kStart));
    QVERIFY(rig.show());
    const QByteArray tooMany = lines(kMaxEntries + 1);
    if (folder)
        QVERIFY(QFile::remove(rig.listPath()) && QDir(rig.folder.path()).mkdir("vantrel.ini"));
    else
        QVERIFY(changeOutside(rig, Change::RenameOver, tooMany));

    rig.fakes.fileWatcher.fire();
    rig.fakes.fileWatcher.fire();

    QCOMPARE(rig.list()->entries(), QStringList({ "A,1", "B,2" }));
    QCOMPARE(rig.captions(), slotCaptions({ "A", "B" }));
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
    QCOMPARE(rig.fakes.dialogs.shown.first().title, QStringLiteral("Vantrel"));
    QVERIFY2(lastText(rig).contains(rig.listPath()), qPrintable(lastText(rig)));

    rig.form->Command15Click();
    rig.form->ExitClick();

    QCOMPARE(rig.fakes.dialogs.shown.size(), 3);
    QVERIFY(rig.form->isVisible());
    QCOMPARE(rig.list()->entries(), QStringList({ "A,1", "B,2" }));
    if (folder)
        QVERIFY(QFileInfo(rig.listPath()).isDir());
    else
        QCOMPARE(rig.listBytes(), tooMany);
}

void TestListFollow::saveFindsFileChanged_data()
{
    QTest::addColumn<QString>("handler");
    QTest::addColumn<Change>("how");
    QTest::newRow("Add It, after an append") << "Add It" << Change::Append;
    QTest::newRow("Add It, after a save by rename") << "Add It" << Change::RenameOver;
    QTest::newRow("Button It, Refresh It") << "Refresh" << Change::RewriteInPlace;
    QTest::newRow("X, answered Yes") << "Delete" << Change::RenameOver;
    QTest::newRow("File > Exit") << "Exit" << Change::Append;
}

// The other program's change is kept, the window takes it in, one message says so, and the
// handler goes no further: Add It keeps both boxes and adds nothing, Exit leaves the window open.
void TestListFollow::saveFindsFileChanged()
{
    QFETCH(QString, handler);
    QFETCH(Change, how);
    FormRig rig;
    QVERIFY(rig.startWith(kStart));
    QVERIFY(rig.show());
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("New"));
    rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("/bin/new"));
    QVERIFY(rig.list()->setSelectedIndex(0));
    QVERIFY(changeOutside(rig, how, kOutside));

    if (handler == QLatin1String("Add It")) {
        rig.form->Command11Click();
    } else if (handler == QLatin1String("Refresh")) {
        rig.form->Command15Click();
    } else if (handler == QLatin1String("Delete")) {
        rig.fakes.dialogs.answers = { Answer::Yes };
        rig.form->Command14Click();
    } else {
        rig.form->findChild<QAction *>(QStringLiteral("Exit"))->trigger();
    }

    QCOMPARE(rig.listBytes(), kOutside);
    QCOMPARE(rig.list()->entries(), kOutsideEntries);
    QCOMPARE(rig.captions(), slotCaptions({ "A", "B", "C" }));
    QCOMPARE(boxesTitledVantrel(rig), 1);
    QVERIFY2(lastText(rig).contains(QLatin1String("changed by another program"))
            && lastText(rig).contains(QLatin1String("loaded it again")),
        qPrintable(lastText(rig)));
    QCOMPARE(rig.box(QStringLiteral("TxtShortName"))->text(), QStringLiteral("New"));
    QCOMPARE(rig.box(QStringLiteral("TxtPath"))->text(), QStringLiteral("/bin/new"));
    QVERIFY(rig.form->isVisible());
    QCOMPARE(rig.fakes.beeper.beeps, 0);
}

// One more click, and the entry joins the list as the other program left it.
void TestListFollow::addItAgainAddsToReloadedList()
{
    FormRig rig;
    QVERIFY(rig.startWith(kStart));
    rig.box(QStringLiteral("TxtShortName"))->setText(QStringLiteral("New"));
    rig.box(QStringLiteral("TxtPath"))->setText(QStringLiteral("/bin/new"));
    QVERIFY(changeOutside(rig, Change::Append, kOutside));
    rig.form->Command11Click();

    rig.form->Command11Click();

    QCOMPARE(rig.listBytes(), kOutside + "New,/bin/new\r\n");
    QCOMPARE(rig.captions(), slotCaptions({ "A", "B", "C", "New" }));
    QCOMPARE(rig.fakes.dialogs.shown.size(), 1);
}

// A deleted list holds nothing a save could overwrite: the next save writes the window's list.
void TestListFollow::listFileDeletedIsWrittenAgain()
{
    FormRig rig;
    QVERIFY(rig.startWith(kStart));
    QVERIFY(QFile::remove(rig.listPath()));

    rig.fakes.fileWatcher.fire();
    QCOMPARE(rig.list()->entries(), QStringList({ "A,1", "B,2" }));
    rig.form->Command15Click();

    QCOMPARE(rig.listBytes(), kStart);
    QCOMPARE(rig.fakes.dialogs.shown.size(), 0);
}

QTEST_MAIN(TestListFollow)
#include "tst_listfollow.moc"
