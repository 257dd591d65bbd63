#pragma once

#include <QString>
#include <QStringView>

namespace vantrel {

/// \a text with every character that is not drawn but acts (controls, line and paragraph
/// separators, format characters such as the bidirectional overrides and isolates) written as a
/// visible escape, \uXXXX (\UXXXXXXXX beyond the first plane), so that the text reads in the
/// order it is stored and nothing in it moves a terminal's cursor or reorders a box's line.
QString visibleText(QStringView text);

/// A command line as a message box quotes it: visibleText(), cut to 200 characters with "…"
/// (never inside an escape or a character), set apart from the text around it (between U+2068
/// and U+2069, so that right-to-left letters in it reorder nothing outside), and with a place to
/// break the line in every 24 characters of a word, so that a long word wraps inside the box.
QString shownCommand(QStringView commandLine);

/// Writes "vantrel: " and \a message as one line on stderr, its CR-separated lines joined by
/// blanks and the rest of it as visibleText() shows it. Every error line of the program goes
/// through here.
void printError(const QString &message);

} // namespace vantrel
