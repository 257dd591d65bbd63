// instanceholder FOLDER [RUNTIME]: claims the list of FOLDER as Vantrel does, under the runtime
// folder RUNTIME (none: the abstract name), prints what the claim gave ("holding", "answered",
// "no answer") and, while it holds, one line for each request it takes ("forward ID",
// "launch N ID"). The single-instance test stops and kills it as a window may be stopped or
// killed.

#include "qtsingleinstance.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <sys/stat.h>

using namespace vantrel;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    struct stat status;
    if (::stat(argv[1], &status) != 0)
        return 2;
    ProgramFolder folder;
    folder.path = QFile::decodeName(argv[1]);
    folder.device = status.st_dev;
    folder.inode = status.st_ino;

    QtSingleInstance instance(argc > 2 ? QByteArray(argv[2]) : QByteArray());
    instance.onRequest([](const InstanceRequest &request) {
        const QByteArray what = request.slot == 0 ? QByteArray("forward")
                                                  : "launch " + QByteArray::number(request.slot);
        std::printf("%s %s\n", what.constData(), request.activationId.constData());
        std::fflush(stdout);
    });
    const SingleInstance::Claim claimed = instance.claim(folder, {});
    const char *said = claimed == SingleInstance::Claim::Holding ? "holding"
        : claimed == SingleInstance::Claim::Answered             ? "answered"
                                                                 : "no answer";
    std::printf("%s\n", said);
    std::fflush(stdout);
    return claimed == SingleInstance::Claim::Holding ? app.exec() : 0;
}
