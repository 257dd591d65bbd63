#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <limits>

namespace vantrel {

// How a list file's bytes map to text. Lists written on older systems are single-byte
// Windows-1252; anything that is valid UTF-8 is taken as UTF-8.
enum class ListEncoding { Utf8, Utf8WithBom, Windows1252 };

inline constexpr qsizetype kAllLines = std::numeric_limits<qsizetype>::max();

struct DecodedLines
{
    QStringList lines;
    qsizetype count = 0; // all lines of the bytes, also those not kept in lines
    ListEncoding encoding = ListEncoding::Utf8;
};

/// Splits list-file bytes into lines. CR LF, a lone CR and a lone LF each end a line; a line end
/// at the very end adds no empty line. Never fails: every byte sequence decodes one way or the
/// other, and a Windows-1252 decode maps each of the 256 byte values to its own character.
/// Only the first \a keep lines are made into strings; the rest are only counted.
DecodedLines decodeLines(const QByteArray &bytes, qsizetype keep = kAllLines);

/// Splits bytes known to be in \a encoding into lines, by the same line rules.
QStringList decodeLinesAs(const QByteArray &bytes, ListEncoding encoding);

/// Joins lines with CR LF after each one, in the given encoding when it can write every
/// character, else in UTF-8. Returns the bytes; \a used receives the encoding written.
QByteArray encodeLines(const QStringList &lines, ListEncoding wanted, ListEncoding *used = nullptr);

} // namespace vantrel
