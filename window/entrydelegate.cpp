#include "entrydelegate.h"

#include <QApplication>
#include <QRawFont>
#include <QStringView>

namespace vantrel {

namespace {

constexpr QChar kFirstStrongIsolate(0x2068);
constexpr QChar kPopDirectionalIsolate(0x2069);

// The text as one first-strong isolate that nothing inside can leave. Isolates the text opens are
// closed at its end; a closer with nothing of the text's own to close is left out, since it would
// close the surrounding isolate instead; a paragraph separator, which would end every isolate,
// shows as the replacement character. Embeddings and overrides end with the isolate.
QString isolatedRun(const QString &text)
{
    QString run(kFirstStrongIsolate);
    int open = 0;
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++open;
            run += c;
            break;
        case QChar::DirPDI:
            if (open > 0) {
                --open;
                run += c;
            }
            break;
        case QChar::DirB:
            run += QChar(QChar::ReplacementCharacter);
            break;
        default:
            run += c;
        }
    }
    run += QString(open + 1, kPopDirectionalIsolate);
    return run;
}

// Marks that only steer the direction of the text around them and show nothing themselves.
bool isDirectionMark(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirLRE:
    case QChar::DirRLE:
    case QChar::DirLRO:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return c == 0x200E || c == 0x200F || c == 0x061C; // LRM, RLM, ALM
    }
}

// Whether \a font itself has a glyph for everything in \a text that shows. Where a font lacks
// the direction marks, Qt takes them from another installed font that has them, and that
// font's line height then sets the row's; where nothing else needs another font, the text can be
// laid out in the font alone, the marks shown as nothing, the row as tall as without them.
bool fontShowsAll(const QFont &font, QStringView text)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    for (const char32_t c : text.toUcs4()) {
        if (!isDirectionMark(c) && !QChar::isSpace(c) && !raw.supportsCharacter(c))
            return false;
    }
    return true;
}

} // namespace

void EntryDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Each field between commas is a run of its own: the title, the command the split takes,
    // and whatever a split leaves out after a second comma.
    QStringList runs;
    for (const QString &field : option->text.split(u','))
        runs.append(isolatedRun(field));
    option->text = runs.join(u',');
    if (fontShowsAll(option->font, option->text)) {
        option->font.setStyleStrategy(
            QFont::StyleStrategy(option->font.styleStrategy() | QFont::NoFontMerging));
        option->fontMetrics = QFontMetrics(option->font);
    }
}

QSize EntryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem plain = option;
    QStyledItemDelegate::initStyleOption(&plain, index);
    const QWidget *widget = plain.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &plain, QSize(), widget);
}

} // namespace vantrel
