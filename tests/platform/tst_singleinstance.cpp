// One window per list, with the real local-socket claim: a second claim of the same folder is
// refused and brings the first window forward, other folders are claimed beside it, and a claim
// ends with its holder.

#include "fakeservices.h"
#include "form1.h"
#include "qtsingleinstance.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vantrel;
using namespace vantrel::test;

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondClaimAsksFirstForward();
    void otherFolderClaimedBeside();
    void claimEndsWithHolder();
    void sameFolderByAnotherPath();
    void comeForwardActivatesWindow();
};

void TestSingleInstance::secondClaimAsksFirstForward()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QtSingleInstance first;
    int asked = 0;
    first.onComeForward([&asked] { ++asked; });
    QVERIFY(first.claim(folder.path()));

    QtSingleInstance second;
    QVERIFY(!second.claim(folder.path()));
    QTRY_COMPARE(asked, 1);
    QtSingleInstance third;
    QVERIFY(!third.claim(folder.path()));
    QTRY_COMPARE(asked, 2);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
}

void TestSingleInstance::otherFolderClaimedBeside()
{
    QTemporaryDir one;
    QTemporaryDir two;
    QtSingleInstance first;
    QtSingleInstance second;
    QVERIFY(first.claim(one.path()));
    QVERIFY(second.claim(two.path()));
}

void TestSingleInstance::claimEndsWithHolder()
{
    QTemporaryDir folder;
    auto first = std::make_unique<QtSingleInstance>();
    QVERIFY(first->claim(folder.path()));
    first.reset();
    QtSingleInstance next;
    QVERIFY(next.claim(folder.path()));
}

// A link to the folder names the same list.
void TestSingleInstance::sameFolderByAnotherPath()
{
    QTemporaryDir folder;
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(folder.path(), link));
    QtSingleInstance first;
    QVERIFY(first.claim(folder.path()));
    QtSingleInstance second;
    QVERIFY(!second.claim(link + QStringLiteral("/")));
}

// Wired as the program wires it: the request brings the window to the front and activates it.
void TestSingleInstance::comeForwardActivatesWindow()
{
    QTemporaryDir folder;
    FakeServices fakes;
    fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
    Form1 form(fakes.services(folder.path()));
    QtSingleInstance first;
    QVERIFY(first.claim(folder.path()));
    first.onComeForward([&form] { form.comeForward(); });
    QVERIFY(form.Form1Load());
    form.show();
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    QVERIFY(!form.isActiveWindow());

    QtSingleInstance second;
    QVERIFY(!second.claim(folder.path()));

    QTRY_VERIFY(form.isActiveWindow());
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
