#include "desktopcommand.h"

#include "busactivation.h"
#include "listencoding.h"

#include <algorithm>

namespace vantrel {

QString joinCommandLine(const QStringList &words)
{
    QString line;
    for (const QString &word : words) {
        if (word.isEmpty())
            return {};
        if (!line.isEmpty())
            line += u' ';
        const bool plain = std::none_of(
            word.cbegin(), word.cend(), [](QChar ch) { return ch.isSpace() || ch == u'"'; });
        if (plain) {
            line += word;
            continue;
        }
        // The split counts a run of quotes in threes, each three one quote, and takes one left
        // over as opening or closing the group: the quotes around the word stay what they are
        // next to the word's own.
        line += u'"';
        for (const QChar ch : word) {
            if (ch == u'"')
                line += QLatin1String(R"(""")");
            else
                line += ch;
        }
        line += u'"';
    }
    return line;
}

QStringList expandFieldCodes(const DesktopApp &app)
{
    QStringList words;
    for (const QString &word : app.exec) {
        QString expanded;
        bool anyCode = false;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word.at(i) != u'%' || i + 1 == word.size()) {
                expanded += word.at(i);
                continue;
            }
            const QChar code = word.at(++i);
            anyCode = true;
            if (code == u'%') {
                expanded += u'%';
            } else if (code == u'i' && word.size() == 2) {
                if (!app.icon.isEmpty())
                    words << QStringLiteral("--icon") << app.icon;
            } else if (code == u'c') {
                expanded += app.name;
            } else if (code == u'k') {
                expanded += app.file;
            }
            // %f %F %u %U: no file is given; %d %D %n %N %v %m are deprecated: all removed, as
            // is any code the entry format does not know.
        }
        // A word of field codes that gave nothing is gone; an empty word is kept as it is.
        if (!expanded.isEmpty() || !anyCode)
            words.append(expanded);
    }
    return words;
}

QString desktopCommandLine(const DesktopApp &app)
{
    const bool action = !app.action.isEmpty();
    // Over the bus by its name, never by its Exec.
    if (app.dbusActivatable && !action)
        return busActivationLine(entryBusName(app.file));
    QStringList words = expandFieldCodes(app);
    // env would take a program whose name holds "=" for a variable to set.
    const bool folderPossible
        = app.folder.isEmpty() || (!words.isEmpty() && !words.first().contains(u'='));
    if (!words.isEmpty() && folderPossible) {
        if (!app.folder.isEmpty())
            words = QStringList {
                QStringLiteral("env"), QStringLiteral("-C"), app.folder, QStringLiteral("--")
            } + words;
        if (app.terminal)
            words = QStringList { QStringLiteral("x-terminal-emulator"), QStringLiteral("-e") }
                + words;
        // The list keeps one entry a line.
        if (std::none_of(words.cbegin(), words.cend(), holdsLineEnd)) {
            if (QString line = joinCommandLine(words); !line.isEmpty())
                return line;
        }
    }
    // GIO starts the entry itself, with the words the line could not hold. It would start the
    // application, not the action.
    if (action || holdsLineEnd(app.file))
        return {};
    return joinCommandLine({ QStringLiteral("gio"), QStringLiteral("launch"), app.file });
}

} // namespace vantrel
