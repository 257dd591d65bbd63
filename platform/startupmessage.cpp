/*
 * Builds the text of a startup notification message and reads the server time back out of a
 * startup id, with no state between calls.
 */
#include "startupmessage.h"

namespace vantrel {

namespace {

QByteArray messageValue(const QByteArray &value)
{
    QByteArray text;
    text.reserve(value.size() + 2);
    bool quote = false;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t' || c == ' ') {
            text.append(' ');
            quote = true;
        } else if (c == '"' || c == '\\') {
            text.append('\\').append(c);
            quote = true;
        } else if (byte >= 0x20 && byte != 0x7f) {
            text.append(c);
        }
    }
    return quote || text.isEmpty() ? '"' + text + '"' : text;
}

} // namespace

QByteArray startupMessage(const char *kind, const QList<StartupField> &fields)
{
    QByteArray message = QByteArray(kind) + ':';
    for (const StartupField &field : fields)
        message += ' ' + QByteArray(field.key) + '=' + messageValue(field.value);
    return message;
}

uint32_t startupIdTime(const QByteArray &id)
{
    // The last "_TIME" counts, as the text before it may hold another: "a_TIME1_TIME25" gives 25.
    // A number too large for 32 bits fails toUInt and gives 0.
    const qsizetype at = id.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const uint32_t time = id.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

} // namespace vantrel
