#include "listencoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cstring>

namespace vantrel {

namespace {

const QByteArray kBom("\xEF\xBB\xBF", 3);

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined keep their own
// value (U+0081, U+008D, U+008F, U+0090, U+009D), so every byte reads back to itself.
// clang-format off
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

bool toWindows1252(const QString &text, QByteArray *bytes)
{
    bytes->resize(text.size());
    char *out = bytes->data();
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *out++ = char(u);
            continue;
        }
        int found = -1;
        for (int i = 0; i < int(kHighControls.size()); ++i) {
            if (kHighControls[i] == u) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return false;
        *out++ = char(0x80 + found);
    }
    return true;
}

// Calls line(from, to) for each line of [begin, end): CR LF, a lone CR and a lone LF each end
// a line, and a line end at the very end adds no empty line.
template <typename Char, typename Line>
void forEachLine(const Char *begin, const Char *end, Line line)
{
    const Char *lineStart = begin;
    for (const Char *p = begin; p != end; ++p) {
        if (*p != u'\r' && *p != u'\n')
            continue;
        line(lineStart, p);
        if (*p == u'\r' && p + 1 != end && p[1] == u'\n')
            ++p;
        lineStart = p + 1;
    }
    if (lineStart != end)
        line(lineStart, end);
}

// Makes the first \a keep lines of \a text and counts them all.
qsizetype splitLines(const QString &text, qsizetype keep, QStringList *lines)
{
    qsizetype count = 0;
    forEachLine(
        text.constData(), text.constData() + text.size(), [&](const QChar *from, const QChar *to) {
            if (count++ < keep)
                lines->append(QString(from, to - from));
        });
    return count;
}

// UTF-8 without a leading byte-order mark; \a valid tells whether every byte sequence was UTF-8.
QString fromUtf8(const QByteArray &bytes, bool *valid)
{
    const bool hasBom = bytes.startsWith(kBom);
    // The initial BOM is cut off here; a second one belongs to the text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8.decode(hasBom ? bytes.mid(kBom.size()) : bytes);
    *valid = !utf8.hasError();
    return text;
}

bool isAscii(const QByteArray &bytes)
{
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// splitLines for bytes that are all ASCII, the usual list: each line becomes its string straight
// from the bytes, without the whole file decoded into one text first. The line ends are found
// with memchr, which scans many bytes a step.
qsizetype splitAsciiLines(const QByteArray &bytes, qsizetype keep, QStringList *lines)
{
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    auto find = [](const char *from, const char *to, char c) {
        return static_cast<const char *>(std::memchr(from, c, size_t(to - from)));
    };
    qsizetype count = 0;
    auto line = [&](const char *from, const char *to) {
        if (count++ < keep)
            lines->append(QString::fromLatin1(from, to - from));
    };
    // Only a list kept whole is worth a pass of its own to count the room it needs.
    if (keep == kAllLines) {
        qsizetype lineFeeds = 0;
        for (const char *q = p; (q = find(q, end, '\n')); ++q)
            ++lineFeeds;
        lines->reserve(lineFeeds + 1);
    } else {
        lines->reserve(qMin(keep, bytes.size()));
    }

    const char *lf = find(p, end, '\n'); // the next LF at or after p, or none
    while (p != end) {
        if (lf && lf < p)
            lf = find(p, end, '\n');
        const char *const stop = lf ? lf : end;
        if (const char *cr = find(p, stop, '\r')) { // a CR ends a line, alone or before an LF
            line(p, cr);
            p = cr + 1 == lf ? lf + 1 : cr + 1;
            continue;
        }
        line(p, stop);
        p = lf ? lf + 1 : end;
    }
    return count;
}

} // namespace

DecodedLines decodeLines(const QByteArray &bytes, qsizetype keep)
{
    DecodedLines result;
    if (isAscii(bytes)) {
        result.count = splitAsciiLines(bytes, keep, &result.lines);
        return result;
    }
    bool valid = false;
    QString text = fromUtf8(bytes, &valid);
    if (valid) {
        result.encoding = bytes.startsWith(kBom) ? ListEncoding::Utf8WithBom : ListEncoding::Utf8;
    } else {
        text = fromWindows1252(bytes);
        result.encoding = ListEncoding::Windows1252;
    }
    result.count = splitLines(text, keep, &result.lines);
    return result;
}

QStringList decodeLinesAs(const QByteArray &bytes, ListEncoding encoding)
{
    QStringList lines;
    if (encoding == ListEncoding::Windows1252) {
        splitLines(fromWindows1252(bytes), kAllLines, &lines);
        return lines;
    }
    bool valid = false;
    splitLines(fromUtf8(bytes, &valid), kAllLines, &lines);
    return lines;
}

QByteArray encodeLines(const QStringList &lines, ListEncoding wanted, ListEncoding *used)
{
    if (used)
        *used = wanted;
    if (lines.isEmpty())
        return {}; // an empty list is an empty file, byte-order mark or not

    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    if (wanted != ListEncoding::Windows1252) {
        // Line by line into the bytes, without the whole list as one text in between.
        QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        const qsizetype bom = wanted == ListEncoding::Utf8WithBom ? kBom.size() : 0;
        QByteArray bytes(bom + utf8.requiredSpace(size), Qt::Uninitialized);
        std::copy(kBom.begin(), kBom.begin() + bom, bytes.begin());
        char *out = bytes.data() + bom;
        for (const QString &line : lines) {
            out = utf8.appendToBuffer(out, line);
            *out++ = '\r';
            *out++ = '\n';
        }
        bytes.truncate(out - bytes.constData());
        return bytes;
    }

    QString text;
    text.reserve(size);
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }

    if (wanted == ListEncoding::Windows1252) {
        QByteArray bytes;
        if (toWindows1252(text, &bytes)) {
            if (used)
                *used = wanted;
            return bytes;
        }
        // A character the code page cannot hold: write UTF-8 rather than lose it.
        wanted = ListEncoding::Utf8;
    }
    if (used)
        *used = wanted;
    const QByteArray bytes = text.toUtf8();
    return wanted == ListEncoding::Utf8WithBom ? kBom + bytes : bytes;
}

} // namespace vantrel
