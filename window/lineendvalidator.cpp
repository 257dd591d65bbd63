#include "lineendvalidator.h"

#include "listencoding.h"

namespace vantrel {

QValidator::State LineEndValidator::validate(QString &input, int &pos) const
{
    if (!holdsLineEnd(input))
        return Acceptable;
    QString joined;
    joined.reserve(input.size());
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
        const QChar ch = input.at(i);
        if (ch == u'\r' && i + 1 < input.size() && input.at(i + 1) == u'\n') {
            joined += u' ';
            if (i + 1 < pos)
                --newPos; // two characters became one before the cursor
            ++i;
        } else if (ch == u'\r' || ch == u'\n') {
            joined += u' ';
        } else {
            joined += ch;
        }
    }
    input = joined;
    pos = newPos;
    return Acceptable;
}

} // namespace vantrel
