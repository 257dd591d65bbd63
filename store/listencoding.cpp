#include "listencoding.h"

#include <QStringDecoder>
#include <QtEndian>

#include <array>
#include <bit>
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

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar::fromLatin1(c);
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

bool isAscii(const char *p, qsizetype size)
{
    unsigned char any = 0;
    for (qsizetype i = 0; i < size; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return any < 0x80;
}

// Strict UTF-8, as Qt's decoder takes it: no overlong forms, no surrogates, nothing past
// U+10FFFF, no sequence cut short.
bool isValidUtf8(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *const end = p + size;
    while (p != end) {
        const unsigned lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int follow = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            follow = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            follow = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            follow = 3;
        else
            return false;
        if (end - p <= follow)
            return false;
        const unsigned second = p[1];
        if ((second & 0xC0) != 0x80 || (lead == 0xE0 && second < 0xA0)
            || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90)
            || (lead == 0xF4 && second > 0x8F))
            return false;
        for (int i = 2; i <= follow; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += follow + 1;
    }
    return true;
}

QString fromUtf8Line(const char *p, qsizetype size)
{
    // QString::fromUtf8 drops a leading byte-order mark; inside the file it is text.
    if (QByteArrayView(p, size).startsWith(kBom)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return utf8.decode(QByteArrayView(p, size));
    }
    return QString::fromUtf8(p, size);
}

constexpr quint64 kOnes = 0x0101010101010101u;
constexpr quint64 kHighBits = kOnes << 7;

// The high bit of each zero byte of \a word; exact for the lowest zero byte, which is all that
// is used (a byte above a zero byte may be flagged too).
quint64 zeroBytes(quint64 word)
{
    return (word - kOnes) & ~word & kHighBits;
}

// The first CR or LF in [p, end), or end; every byte before it is ORed into \a high. List lines
// are short, so a search call a line would cost more than it saves: eight bytes are looked at
// a step, and the first line end among them is found from the bits that flag it.
const char *findLineEnd(const char *p, const char *const end, quint64 *high)
{
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        word = qFromLittleEndian(word);
        const quint64 ends = zeroBytes(word ^ (kOnes * '\n')) | zeroBytes(word ^ (kOnes * '\r'));
        if (ends != 0) {
            const int at = std::countr_zero(ends) / 8;
            *high |= word & ((quint64(1) << (8 * at)) - 1);
            return p + at;
        }
        *high |= word;
    }
    for (; p != end; ++p) {
        if (*p == '\n' || *p == '\r')
            return p;
        *high |= static_cast<unsigned char>(*p);
    }
    return end;
}

// Calls line(from, to, crLf, high) for each line of [begin, end): crLf tells whether CR LF
// ended it, high whether it holds a byte above ASCII. CR LF, a lone CR and a lone LF each end a
// line, and a line end at the very end adds no empty line.
template <typename Line>
void forEachByteLine(const char *lineStart, const char *const end, Line line)
{
    while (lineStart != end) {
        quint64 high = 0;
        const char *const stop = findLineEnd(lineStart, end, &high);
        const bool crLf = stop != end && *stop == '\r' && stop + 1 != end && stop[1] == '\n';
        line(lineStart, stop, crLf, (high & kHighBits) != 0);
        lineStart = stop == end ? end : stop + (crLf ? 2 : 1);
    }
}

} // namespace

QString ListLines::text(qsizetype index) const
{
    const QByteArrayView line = lineBytes(index);
    return lines.at(index).windows1252 ? fromWindows1252(line)
                                       : fromUtf8Line(line.data(), line.size());
}

QByteArrayView ListLines::lineBytes(qsizetype index) const
{
    const LineSpan span = lines.at(index);
    const qsizetype next = index + 1 < lines.size() ? lines.at(index + 1).start : bytes.size();
    return QByteArrayView(bytes.constData() + span.start, next - span.lineEnd - span.start);
}

qsizetype Windows1252Lines::find(const QString &text)
{
    if (!m_made) {
        for (qsizetype i = 0; i < m_list.lines.size(); ++i) {
            if (m_list.lines.at(i).windows1252)
                m_lines.insert(m_list.text(i), i);
        }
        m_made = true;
    }
    return m_lines.value(text, -1);
}

ListLines splitListLines(const QByteArray &bytes, qsizetype maxLines)
{
    ListLines list;
    list.bytes = bytes;
    const char *const data = bytes.constData();
    const char *const end = data + bytes.size();
    // A leading byte-order mark is the file's own when the rest of its line is UTF-8.
    const qsizetype bom = bytes.startsWith(kBom) ? kBom.size() : 0;

    // A line takes at least one byte of line end, but one without an end at the very end.
    list.lines.reserve(qMin(maxLines, bytes.size() / 2 + 1));
    qsizetype written = 0; // what writing the lines back with CR LF gives
    bool allCrLf = true;
    bool utf8Text = false; // some line holds more than ASCII and is valid UTF-8
    forEachByteLine(data + bom, end, [&](const char *from, const char *to, bool crLf, bool high) {
        if (++list.count > maxLines) {
            list.lines.clear(); // past the limit the lines are only counted
            return;
        }
        LineSpan span { quint32(from - data), quint32(to == end ? 0 : crLf ? 2 : 1), 0, !high };
        if (high) {
            if (isValidUtf8(from, to - from))
                utf8Text = true;
            else
                span.windows1252 = 1;
        }
        list.holdsWindows1252 = list.holdsWindows1252 || span.windows1252;
        list.lines.append(span);
        written += (to - from) + 2;
        allCrLf = allCrLf && crLf;
    });
    if (list.count > maxLines) {
        list.lines = {};
        return list;
    }

    bool bomIsMark = bom > 0;
    if (bom > 0 && !list.lines.empty() && list.lines.front().windows1252) {
        // Not UTF-8 after all: the three bytes belong to the first line.
        list.lines.front().start = 0;
        bomIsMark = false;
    }
    if (bomIsMark)
        list.encoding = ListEncoding::Utf8WithBom;
    else if (list.holdsWindows1252 && !utf8Text)
        list.encoding = ListEncoding::Windows1252;
    if (!list.lines.empty())
        written += bom; // the mark, or the start of the first line
    list.exact = allCrLf && written == bytes.size();
    return list;
}

QByteArray encodeNewLine(const QString &text, ListEncoding encoding, bool *windows1252)
{
    if (windows1252)
        *windows1252 = false;
    if (encoding == ListEncoding::Windows1252) {
        // Bytes that are also valid UTF-8 would read back as UTF-8, as other text.
        QByteArray bytes;
        if (toWindows1252(text, &bytes)) {
            if (isAscii(bytes.constData(), bytes.size()))
                return bytes;
            if (!isValidUtf8(bytes.constData(), bytes.size())) {
                if (windows1252)
                    *windows1252 = true;
                return bytes;
            }
        }
    }
    return text.toUtf8();
}

QByteArray encodeLine(const QString &text, bool windows1252)
{
    QByteArray bytes;
    if (windows1252 && toWindows1252(text, &bytes))
        return bytes;
    return text.toUtf8();
}

qsizetype firstLineEnd(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n')
            return i;
    }
    return -1;
}

} // namespace vantrel
