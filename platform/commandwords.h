#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace vantrel {

/// The words of a command line, from its own bytes, split as QProcess::splitCommand splits the
/// line's text: blanks separate words, double quotes group them, three double quotes in a row
/// stand for one, and no word is empty. Each word is the bytes of its characters, never
/// re-encoded. The bytes read as Windows-1252 when \a windows1252 is set, else as UTF-8, a byte
/// that begins no UTF-8 character then being a character of its own; what reads as a blank
/// (QChar::isSpace) separates words. Never fails.
QList<QByteArray> splitCommandBytes(QByteArrayView command, bool windows1252);

} // namespace vantrel
