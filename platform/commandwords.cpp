#include "commandwords.h"

#include <QChar>

#include <utility>

namespace vantrel {

namespace {

// The UTF-8 character \a bytes begin with, and in \a length the bytes it takes; a byte that
// begins no character (a stray continuation, a sequence cut short, an overlong form) is a
// character of its own that is no blank.
char32_t utf8Character(QByteArrayView bytes, qsizetype *length)
{
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned lead = byte(0);
    *length = 1;
    if (lead < 0x80)
        return lead;
    const qsizetype follow = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    constexpr char32_t kLeast[] = { 0, 0x80, 0x800, 0x10000 }; // below them the form is overlong
    if (follow == 0 || lead > 0xF4 || bytes.size() <= follow)
        return 0;
    char32_t character = lead & (0x3F >> follow);
    for (qsizetype i = 1; i <= follow; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        character = (character << 6) | (byte(i) & 0x3F);
    }
    if (character < kLeast[follow])
        return 0;
    *length = follow + 1;
    return character;
}

// Whether the character a Windows-1252 byte stands for is a blank: bytes 0x80 to 0x9F stand for
// letters, marks and signs, the others for the Latin-1 character of their own value.
bool windows1252Blank(unsigned char byte)
{
    return (byte < 0x80 || byte >= 0xA0) && QChar::isSpace(char32_t(byte));
}

} // namespace

QList<QByteArray> splitCommandBytes(QByteArrayView command, bool windows1252)
{
    QList<QByteArray> words;
    QByteArray word;
    int quotes = 0; // double quotes in a row
    bool inQuotes = false;
    for (qsizetype at = 0; at < command.size();) {
        qsizetype length = 1;
        bool blank = false;
        if (windows1252)
            blank = windows1252Blank(static_cast<unsigned char>(command[at]));
        else
            blank = QChar::isSpace(utf8Character(command.sliced(at), &length));
        const QByteArrayView character = command.sliced(at, length);
        at += length;
        // The rules of QProcess::splitCommand, character for character.
        if (character.front() == '"') {
            if (++quotes == 3) {
                quotes = 0;
                word += '"';
            }
            continue;
        }
        if (quotes > 0) {
            if (quotes == 1)
                inQuotes = !inQuotes;
            quotes = 0;
        }
        if (!inQuotes && blank) {
            if (!word.isEmpty())
                words.append(std::exchange(word, QByteArray()));
        } else {
            word += character;
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

} // namespace vantrel
