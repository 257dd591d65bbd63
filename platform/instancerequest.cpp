/*
 * Writes and reads the one-line request that a later start sends to the open window. Words are
 * split at single blanks and LF ends the line, so both directions hold the activation id to the
 * same check, carriable().
 */
#include "instancerequest.h"

#include "childenvironment.h"
#include "services.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>

namespace vantrel {

namespace {

// Passes '!' to '~' only. Bytes above 127 fail whether char is signed or not.
bool carriable(const QByteArray &id)
{
    if (id.size() > kMaxActivationId)
        return false;
    for (const char byte : id) {
        if (byte <= ' ' || byte > '~')
            return false;
    }
    return true;
}

} // namespace

QByteArray encodeRequest(const InstanceRequest &request)
{
    QByteArray line
        = request.slot == 0 ? QByteArray("forward") : "launch " + QByteArray::number(request.slot);
    // An unfit id is dropped, but the request itself still goes out.
    if (!request.activationId.isEmpty() && carriable(request.activationId))
        line += ' ' + request.activationId;
    return line + '\n';
}

std::optional<InstanceRequest> decodeRequest(const QByteArray &line)
{
    if (line.size() > kMaxRequestLine || !line.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> words = line.chopped(1).split(' ');
    InstanceRequest request;
    qsizetype idAt = 1;
    if (words.first() == "launch" && words.size() >= 2) {
        const QByteArray &slot = words.at(1);
        // toInt() alone would take "+1" or "01"; here "10" passes and "010" does not.
        const bool plain = !slot.isEmpty() && slot.size() <= 2 && slot.front() != '0'
            && std::all_of(slot.begin(), slot.end(), [](char c) { return c >= '0' && c <= '9'; });
        request.slot = plain ? slot.toInt() : 0;
        if (request.slot < 1 || request.slot > kSlots)
            return std::nullopt;
        idAt = 2;
    } else if (words.first() != "forward") {
        return std::nullopt;
    }
    // Doubled blanks yield empty words, so "forward  x" counts three and is refused.
    if (words.size() > idAt + 1)
        return std::nullopt;
    if (words.size() == idAt + 1) {
        request.activationId = words.at(idAt);
        if (request.activationId.isEmpty() || !carriable(request.activationId))
            return std::nullopt;
    }
    return request;
}

QByteArray activationIdFromEnvironment()
{
    const QByteArray token = qgetenv(kActivationTokenVariable);
    return token.isEmpty() ? qgetenv(kStartupIdVariable) : token;
}

} // namespace vantrel
