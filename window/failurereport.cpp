/*
 * Puts failures before the user, printed and in a box; a save refused because the list file
 * changed outside first reloads that file, and each path ends in one report.
 */
#include "form1.h"

#include "version.h"
#include "visibletext.h"

namespace vantrel {

void Form1::reportFailure(const QString &message)
{
    printError(message);
    m_boxes.show(message, Buttons::Ok, QString::fromLatin1(kApplicationTitle));
}

void Form1::reportStoreFailure(const StoreResult &result)
{
    // Any other failure leaves the window's list untouched, so the unsaved entries stay there.
    if (!result.changedOutside) {
        reportFailure(result.error);
        return;
    }
    const QString path = m_store.listFilePath();
    if (const StoreResult reloaded = reloadFromFile(); !reloaded.ok()) {
        // Both values go into one arg call, so a path that itself contains "%2" is not filled in
        // with the error.
        reportFailure(QStringLiteral("The list file %1 was changed by another program. Vantrel "
                                     "has not saved over it, and could not load it again: %2")
                          .arg(path, reloaded.error));
        return;
    }
    reportFailure(QStringLiteral("The list file %1 was changed by another program. Vantrel has not "
                                 "saved over it and has loaded it again; please make your last "
                                 "change once more.")
                      .arg(path));
}

} // namespace vantrel
