// Saves the crash test's two lists in turn into the program folder it is given, until it is
// killed. It prints "ready" once, when the lists are built and the saving starts.

#include "crashlists.h"
#include "shortcutstore.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: saver PROGRAM-FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QStringList lists[2] = {crashListA(), crashListB()};
    vantrel::ShortcutStore store(folder);
    if (::write(STDOUT_FILENO, "ready\n", 6) != 6)
        return 3;
    for (;;) {
        for (const QStringList &entries : lists) {
            const vantrel::StoreResult saved = store.SaveShortcutList(entries);
            if (!saved.ok()) {
                std::fprintf(stderr, "%s\n", qPrintable(saved.error));
                return 1;
            }
        }
    }
}
