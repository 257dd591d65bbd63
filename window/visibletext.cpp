#include "visibletext.h"

#include <QTextStream>

namespace vantrel {

namespace {

// Enough of a command to know it by; a longer one would widen the box past the screen.
constexpr qsizetype kMostShownCommandCharacters = 200;
// A word longer than this gets a place to break in: a message box wraps only between words, and
// cuts a longer one at its edge.
constexpr int kLongestUnbrokenWord = 24;

bool acts(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate: // half a character, which nothing can draw
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Calls \a each with every character of \a text as it is shown: itself, or its escape.
template <typename Each> void forEachShown(QStringView text, Each each)
{
    for (qsizetype at = 0; at < text.size();) {
        const bool pair
            = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const QStringView unit = text.sliced(at, pair ? 2 : 1);
        at += unit.size();
        const char32_t character
            = pair ? QChar::surrogateToUcs4(unit[0], unit[1]) : char32_t(unit[0].unicode());
        if (!acts(character)) {
            if (!each(unit))
                return;
            continue;
        }
        const bool wide = character > 0xffff;
        const QString escape = (wide ? QStringLiteral("\\U") : QStringLiteral("\\u"))
            + QString::number(uint(character), 16).toUpper().rightJustified(wide ? 8 : 4, u'0');
        if (!each(QStringView(escape)))
            return;
    }
}

} // namespace

QString visibleText(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    forEachShown(text, [&shown](QStringView piece) {
        shown += piece;
        return true;
    });
    return shown;
}

QString shownCommand(QStringView commandLine)
{
    QString shown(u'\u2068');
    qsizetype length = 0;
    qsizetype word = 0; // characters since the last place to break
    bool cut = false;
    forEachShown(commandLine, [&](QStringView piece) {
        if (length + piece.size() > kMostShownCommandCharacters) {
            cut = true;
            return false;
        }
        length += piece.size();
        if (piece == u" ") {
            word = 0;
        } else {
            if (word > 0 && word + piece.size() > kLongestUnbrokenWord) {
                shown += u'\u200b';
                word = 0;
            }
            word += piece.size();
        }
        shown += piece;
        return true;
    });
    if (cut)
        shown += u'\u2026';
    return shown + u'\u2069';
}

void printError(const QString &message)
{
    QTextStream(stderr) << "vantrel: " << visibleText(QString(message).replace(u'\r', u' '))
                        << Qt::endl;
}

} // namespace vantrel
