// The program folder is the executable's folder or nothing: a folder that cannot be found or
// opened, or whose path leaves no room for the paths of its files, is refused with the reason,
// never replaced by another folder. Each case points a link, as the kernel's link to the
// running program does, at an executable path of its own. Where there is no such link (no
// /proc), the name the program was started with gives the folder, with the same refusals.

#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vantrel;
using namespace Qt::StringLiterals;

class TestProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void executablesFolder();
    void refused_data();
    void refused();
    void withoutTheLink_data();
    void withoutTheLink();
};

void TestProgramFolder::executablesFolder()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath(u"program"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString link = root.filePath(u"exe"_s);
    QVERIFY(QFile::link(folder + u"/vantrel"_s, link));

    const ProgramFolder found = findProgramFolder(QFile::encodeName(link).constData(), nullptr);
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
    QTest::newRow("no link") << QString()
                             << u"Cannot find the program folder: No such file "
                                "or directory."_s;
    QTest::newRow("folder gone") << u"/nonexistent-folder/vantrel"_s
                                 << u"Cannot open the program folder %1: No such file or "
                                    "directory."_s;
    QTest::newRow("folder is a file") << u"@/file/vantrel"_s
                                      << u"Cannot open the program folder %1: Not a "
                                         "directory."_s;
    QTest::newRow("no room for its files") << deep + u"/vantrel"_s
                                           << u"Cannot use the program folder "_s + deep
            + u": its path is 4031 bytes long, too "
              "long for the files in it (the system allows 4095 bytes a path)."_s;
    QTest::newRow("room just left") << roomy
            + u"/vantrel"_s << u"Cannot open the program folder %1: No such file or directory."_s;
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

    const ProgramFolder found = findProgramFolder(QFile::encodeName(link).constData(), nullptr);
    QVERIFY(!found.ok());
    QCOMPARE(found.error, error.contains(u"%1") ? error.arg(target.section(u'/', 0, -2)) : error);
    QVERIFY(found.path.isEmpty());
}

namespace {

constexpr int kDeep = 22; // folders of 200 bytes: 4,400 bytes and more

// Removes the deep folders under \a top, each through the one above it, as QTemporaryDir cannot.
void removeDeep(const QByteArray &top, const QByteArray &part)
{
    std::vector<int> folders { ::open(top.constData(), O_PATH | O_DIRECTORY) };
    while (folders.back() >= 0 && int(folders.size()) <= kDeep)
        folders.push_back(::openat(folders.back(), part.constData(), O_PATH | O_DIRECTORY));
    for (size_t at = folders.size() - 1; at > 0; --at) {
        if (folders[at] >= 0) {
            ::unlinkat(folders[at], "vantrel", 0);
            ::close(folders[at]);
        }
        ::unlinkat(folders[at - 1], part.constData(), AT_REMOVEDIR);
    }
    ::close(folders.front());
}

} // namespace

void TestProgramFolder::withoutTheLink_data()
{
    QTest::addColumn<QString>("startedAs"); // @ for the temporary folder; relative to the current
                                            // folder when it does not begin with @
    QTest::addColumn<QString>("folder"); // what is found, @ as above; empty: refused
    QTest::addColumn<QString>("error");
    QTest::newRow("absolute") << u"@/program/vantrel"_s << u"@/program"_s << QString();
    QTest::newRow("relative to the folder started in")
        << u"program/vantrel"_s << u"@/program"_s << QString();
    QTest::newRow("through a link") << u"@/bin/vantrel"_s << u"@/program"_s << QString();
    QTest::newRow("through a link to its folder")
        << u"@/linked/vantrel"_s << u"@/program"_s << QString();
    QTest::newRow("gone") << u"@/gone/vantrel"_s << QString()
                          << u"Cannot find the program folder: No such file or directory."_s;
    QTest::newRow("deeper than the system allows")
        << u"@/deep"_s << QString()
        << u"Cannot find the program folder: its path is longer than the system allows (4095 "
           "bytes)."_s;
    QTest::newRow("no name either") << QString() << QString()
                                    << u"Cannot find the program folder: No such file or "
                                       "directory."_s;
}

void TestProgramFolder::withoutTheLink()
{
    QFETCH(QString, startedAs);
    QFETCH(QString, folder);
    QFETCH(QString, error);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir().mkpath(root.filePath(u"program"_s)) && QDir().mkpath(root.filePath(u"bin"_s)));
    QFile executable(root.filePath(u"program/vantrel"_s));
    QVERIFY(executable.open(QIODevice::WriteOnly));
    executable.close();
    QVERIFY(QFile::link(root.filePath(u"program/vantrel"_s), root.filePath(u"bin/vantrel"_s)));
    QVERIFY(QFile::link(root.filePath(u"program"_s), root.filePath(u"linked"_s)));
    const QByteArray part(200, 'd');
    if (startedAs == u"@/deep") {
        // Made a folder at a time from the one before, as no path may name it whole.
        startedAs = u"@"_s;
        int at = ::open(QFile::encodeName(root.path()).constData(), O_PATH | O_DIRECTORY);
        for (int depth = 0; depth < kDeep && at >= 0; ++depth) {
            ::mkdirat(at, part.constData(), 0700);
            const int next = ::openat(at, part.constData(), O_PATH | O_DIRECTORY);
            ::close(at);
            at = next;
            startedAs += u'/' + QString::fromLatin1(part);
        }
        QVERIFY(at >= 0);
        const int file = ::openat(at, "vantrel", O_WRONLY | O_CREAT, 0700);
        QVERIFY(file >= 0);
        ::close(file);
        ::close(at);
        startedAs += u"/vantrel"_s;
    }
    if (!startedAs.isEmpty() && !startedAs.startsWith(u'@'))
        startedAs = QDir::current().relativeFilePath(root.filePath(startedAs));
    startedAs.replace(u'@', root.path());
    folder.replace(u'@', root.path());
    const QByteArray name = QFile::encodeName(startedAs);

    const ProgramFolder found = findProgramFolder(QFile::encodeName(root.filePath(u"exe"_s)),
        startedAs.isEmpty() ? nullptr : name.constData());
    removeDeep(QFile::encodeName(root.path()), part);
    QCOMPARE(found.error, error);
    QCOMPARE(found.path, folder);
    if (found.ok()) {
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
        QCOMPARE(found.device, status.st_dev);
        QCOMPARE(found.inode, status.st_ino);
    }
}

QTEST_APPLESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
