// The window of a program whose reading of the installed applications never returns (as one held
// up by a mount that does not answer): it opens the editor panel, which starts the reading, then
// takes File > Exit once the reading has begun, and ends as main.cpp ends. tst_appsuggestions
// runs it and waits for it to end.

#include "fakeservices.h"
#include "form1.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

using namespace vantrel;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    test::FakeServices fakes;
    fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
    fakes.applications.whileReading = [] {
        for (;;)
            ::pause();
    };
    Form1 form(fakes.services(folder.path()));
    if (!form.Form1Load())
        return 1;
    form.show();
    form.Command16Click();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        if (fakes.applications.reads > 0)
            form.ExitClick();
    });
    poll.start(10);
    return app.exec();
}
