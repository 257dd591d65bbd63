// Opening the editor panel for the first time, which reads the installed applications, and then
// typing into Short Title: the window on the offscreen platform, started and shown, "Show
// Details" through its handler, then the keys of "example app" one by one. One opening a process,
// as a process reads the applications once. Prints
//   open_ms=T ready_ms=R apps=N key_ms=K next_key_ms=M
// T: from the click until the panel's events have been handled (what the user waits for);
// R: from the click until the applications read on their own thread have arrived; N: how many
// applications and actions; K: from the first key until its drop-down is shown and painted; M:
// the median of the same for the keys after it, the drop-down open. The desktop is the one
// XDG_DATA_HOME and XDG_DATA_DIRS name.

#include "appsuggestions.h"
#include "fakeservices.h"
#include "form1.h"
#include "xdgapplications.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

using namespace vantrel;

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QString milliseconds(qint64 nanoseconds)
{
    return QString::number(nanoseconds / 1e6, 'f', 3);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QFile list(folder.filePath(QStringLiteral("vantrel.ini")));
    if (!folder.isValid() || !list.open(QIODevice::WriteOnly)
        || list.write("A,/usr/bin/true\r\n") < 0)
        return 1;
    list.close();
    test::FakeServices fakes;
    fakes.clock.readings = { QDateTime(QDate(2024, 3, 5), QTime(10, 0)) };
    XdgApplications applications;
    Form1 form(Services { fakes.beeper, fakes.dialogs, fakes.launcher, fakes.clipboard, fakes.clock,
        fakes.fileWatcher, applications, fakes.windowSystem, folder.path() });
    if (!form.Form1Load())
        return 1;
    form.findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
    form.showCentred();
    form.activateWindow();
    settle();
    auto *suggestions = form.findChild<AppSuggestions *>();

    QElapsedTimer clock;
    clock.start();
    form.Command16Click();
    settle();
    const qint64 open = clock.nsecsElapsed();
    while (!suggestions->ready())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 ready = clock.nsecsElapsed();

    QTextStream out(stdout);
    out << "open_ms=" << milliseconds(open) << " ready_ms=" << milliseconds(ready)
        << " apps=" << suggestions->applicationCount();
    if (suggestions->applicationCount() == 0) {
        out << Qt::endl;
        return 0;
    }

    auto *title = form.findChild<QLineEdit *>(QStringLiteral("TxtShortName"));
    title->setFocus();
    settle();
    QAbstractItemView *dropDown = form.findChild<QCompleter *>()->popup();
    QList<qint64> keys;
    for (const QChar typed : QStringLiteral("example app")) {
        // Where the keys go: to the drop-down once it is open, which hands them to the box.
        QWidget *target = dropDown->isVisible() ? static_cast<QWidget *>(dropDown) : title;
        const int key
            = typed == u' ' ? int(Qt::Key_Space) : int(Qt::Key_A) + (typed.unicode() - u'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(typed));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(typed));
        clock.restart();
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
        settle();
        keys.append(clock.nsecsElapsed());
        if (!dropDown->isVisible())
            return 2; // every application's name holds what was typed
    }
    QList<qint64> next = keys.mid(1);
    std::sort(next.begin(), next.end());
    out << " key_ms=" << milliseconds(keys.first())
        << " next_key_ms=" << milliseconds(next.at(next.size() / 2)) << Qt::endl;
    return 0;
}
