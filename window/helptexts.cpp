/*
 * Builds the help, about and notice texts afresh on each call. The help and about texts are lists
 * with one string per line, put together by one shared helper so the separator is set in a single
 * place; the notice is one unbroken string and bypasses it.
 */
#include "helptexts.h"

#include "version.h"

#include <QStringList>

namespace vantrel {

namespace {

QString joinLines(const QStringList &lines)
{
    // The separator goes between entries only, so three lines give two CRs and no trailing one; an
    // empty entry leaves a blank line.
    return lines.join(u'\r');
}

} // namespace

QString basicHelpText()
{
    return joinLines({
        QStringLiteral("-Use SHOW DETAILS to add apps"),
        QStringLiteral("-The SHORT TITLE is what will appear on the button"),
        QStringLiteral("-The FULL PATH AND EXE is to the app you want to open via the button"),
        QStringLiteral("-Use ADD IT to add it to the list of apps"),
        QStringLiteral("-Use the UP DOWN arrows to rearrange the apps on the buttons"),
        QStringLiteral("-Then use BUTTON IT, REFRESH IT to assign the changes"),
        QStringLiteral("-You can add as many apps in the list as you want. But only the first "
                       "10 in the list will appear."),
    });
}

QString editingHelpText()
{
    return joinLines({
        QStringLiteral("-Double clicking on an existing path in the list box will place that "
                       "information in the FULL PATH AND TEXT and SHORT NAME fields"),
        QStringLiteral("-Use that function to create new paths based on existing paths"),
        QStringLiteral("-Use the TEST BUTTON to test the path before adding it to the working "
                       "list"),
    });
}

QString aboutText()
{
    // Each arg() fills the lowest-numbered marker left, so the calls must stay in the order major,
    // minor, revision: 1, 2 and 3 give "VERSION: 1.2.3".
    return joinLines({
        QString::fromLatin1(kApplicationTitle),
        QStringLiteral("VERSION: %1.%2.%3")
            .arg(kVersionMajor)
            .arg(kVersionMinor)
            .arg(kVersionRevision),
        QStringLiteral("Copyright (c) 2026 the Vantrel developers"),
        QString(),
        QStringLiteral("vantrel@example.org"),
        QStringLiteral("https://vantrel.example.org"),
    });
}

QString noticeText()
{
    return QStringLiteral("Vantrel is free to use. Made by the Vantrel developers "
                          "(vantrel@example.org). Visit https://vantrel.example.org for more.");
}

} // namespace vantrel
