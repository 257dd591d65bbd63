// Reads the installed applications of the desktop its environment names, as the program does,
// in a process of its own: GIO keeps what it has set up for the whole process. Prints the id of
// each offer, one a line, then for each file named on the command line what a drop of it gives:
// "entry: " and its name, or "refused: " and why.

#include "xdgapplications.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    vantrel::XdgApplications applications;
    QTextStream out(stdout);
    for (const vantrel::DesktopApp &offer : applications.installed({}).apps)
        out << offer.id << '\n';
    const QStringList files = QCoreApplication::arguments().mid(1);
    for (const QString &file : files) {
        QString why;
        const std::optional<vantrel::DesktopApp> entry = applications.entryAt(file, &why);
        out << (entry ? QStringLiteral("entry: ") + entry->name : QStringLiteral("refused: ") + why)
            << '\n';
    }
    return 0;
}
