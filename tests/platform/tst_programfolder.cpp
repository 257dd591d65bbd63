// The program folder is the executable's folder or nothing: a folder that cannot be found or
// opened, or whose path leaves no room for the paths of its files, is refused with the reason,
// never replaced by another folder. Each case points a link, as the kernel's link to the
// running program does, at an executable path of its own.

#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantrel;
using namespace Qt::StringLiterals;

class TestProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void executablesFolder();
    void refused_data();
    void refused();
};

void TestProgramFolder::executablesFolder()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(u"program"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString link = root.filePath(u"exe"_s);
    QVERIFY(QFile::link(folder + u"/vantrel"_s, link));

    const ProgramFolder found = findProgramFolder(QFile::encodeName(link).constData());
    QVERIFY2(found.ok(), qPrintable(found.error));
    QCOMPARE(found.path, folder);
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
    QCOMPARE(found.device, status.st_dev);
    QCOMPARE(found.inode, status.st_ino);
}

void TestProgramFolder::refused_data()
{
    QTest::addColumn<QString>("target"); // where the link points, @ for a temporary folder;
                                         // empty: no link at all
    QTest::addColumn<QString>("error"); // %1: the target's folder
    // The longest folder path that leaves room for its files' names, and one byte more, in
    // names of 100 bytes.
    QString roomy;
    while (roomy.size() < PATH_MAX - kLongestFileNameInFolder - 2)
        roomy += u'/' + QString(99, u'd');
    roomy.truncate(PATH_MAX - kLongestFileNameInFolder - 2);
    const QString deep = roomy + u'd';
    QTest::newRow("no link") << QString() << u"Cannot find the program folder: No such file "
                                             "or directory."_s;
    QTest::newRow("folder gone") << u"/nonexistent-folder/vantrel"_s
                                 << u"Cannot open the program folder %1: No such file or "
                                    "directory."_s;
    QTest::newRow("folder is a file") << u"@/file/vantrel"_s
                                      << u"Cannot open the program folder %1: Not a "
                                         "directory."_s;
    QTest::newRow("no room for its files")
        << deep + u"/vantrel"_s
        << u"Cannot use the program folder "_s + deep + u": its path is 4031 bytes long, too "
           "long for the files in it (the system allows 4095 bytes a path)."_s;
    QTest::newRow("room just left")
        << roomy + u"/vantrel"_s
        << u"Cannot open the program folder %1: No such file or directory."_s;
    QTest::newRow("relative") << u"program/vantrel"_s
                              << u"Cannot find the program folder: the system names the program "
                                 "without an absolute path."_s;
}

void TestProgramFolder::refused()
{
    QFETCH(QString, target);
    QFETCH(QString, error);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QFile file(root.filePath(u"file"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    target.replace(u'@', root.path());
    const QString link = root.filePath(u"exe"_s);
    if (!target.isEmpty())
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link)), 0);

    const ProgramFolder found = findProgramFolder(QFile::encodeName(link).constData());
    QVERIFY(!found.ok());
    QCOMPARE(found.error, error.contains(u"%1") ? error.arg(target.section(u'/', 0, -2)) : error);
    QVERIFY(found.path.isEmpty());
}

QTEST_APPLESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
