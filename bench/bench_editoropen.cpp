// Opening the editor panel for the first time, which reads the installed applications: the
// window on the offscreen platform, started and shown, then "Show Details" through its handler.
// One opening a process, as GIO keeps what it read for the rest of the process. Prints
//   open_ms=T ready_ms=R apps=N
// T: from the click until the panel's events have been handled (what the user waits for);
// R: from the click until the applications read on their own thread have arrived; N: how many.
// The desktop is the one XDG_DATA_HOME and XDG_DATA_DIRS name.

#include "appsuggestions.h"
#include "fakeservices.h"
#include "form1.h"
#include "xdgapplications.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

using namespace vantrel;

namespace {

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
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
        fakes.fileWatcher, applications, folder.path(), &fakes.activation });
    if (!form.Form1Load())
        return 1;
    form.findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
    form.showCentred();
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
    QTextStream(stdout) << "open_ms=" << QString::number(open / 1e6, 'f', 3)
                        << " ready_ms=" << QString::number(ready / 1e6, 'f', 3)
                        << " apps=" << suggestions->applicationCount() << Qt::endl;
    return 0;
}
