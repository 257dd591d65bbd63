#include "entrydelegate.h"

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
}

} // namespace vantrel
