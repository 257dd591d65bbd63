/*
 * Carries a bus start between its forms: a desktop file's name becomes the bus name, the bus name
 * becomes the list's command line, and that line yields the name again for the D-Bus message. The
 * functions keep no state. Those that extract or use a name don't check its form, so a caller has
 * to ask isBusName() before making a call with it.
 */
#include "busactivation.h"

#include <QFileInfo>
#include <QProcess>
#include <QVariantMap>

namespace vantrel {

QString busActivationName(const QString &commandLine)
{
    // Split as every command line of the list is split when it starts.
    const QStringList words = QProcess::splitCommand(commandLine);
    if (words.size() != 3 || words.at(0) != QLatin1String("gapplication")
        || words.at(1) != QLatin1String("launch"))
        return {};
    return words.at(2);
}

bool isBusName(const QString &name)
{
    if (name.isEmpty() || name.size() > 255)
        return false;
    const QStringList elements = name.split(u'.');
    if (elements.size() < 2)
        return false;
    // split() keeps empty parts, so "a..b" or a trailing dot gives an empty element, refused here
    // before front() reads it.
    for (const QString &element : elements) {
        if (element.isEmpty() || element.front().isDigit())
            return false;
        for (const QChar ch : element) {
            const bool allowed = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z')
                || (ch >= u'0' && ch <= u'9') || ch == u'_' || ch == u'-';
            if (!allowed)
                return false;
        }
    }
    return true;
}

QString entryBusName(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    if (!name.endsWith(QLatin1String(".desktop")))
        return {};
    name.chop(8);
    return name;
}

QString busActivationLine(const QString &name)
{
    // The name goes in unquoted: one with a space would split into more than three words, and
    // busActivationName() would return nothing for the line.
    return QStringLiteral("gapplication launch ") + name;
}

QString activationFailure(const QString &message)
{
    QString told = message.trimmed();
    if (told.size() > kMostActivationFailureCharacters) {
        qsizetype end = kMostActivationFailureCharacters;
        // Never half of a character.
        if (told.at(end - 1).isHighSurrogate())
            --end;
        return told.first(end) + u'\u2026';
    }
    if (told.endsWith(u'.'))
        told.chop(1);
    return told;
}

QDBusMessage activationCall(
    const QString &name, const QByteArray &startupId, const QByteArray &activationToken)
{
    QString path = u'/' + name;
    // "org.example.My-App" becomes "/org/example/My_App", as an object path allows neither dots
    // nor dashes.
    path.replace(u'.', u'/');
    path.replace(u'-', u'_');
    QDBusMessage call = QDBusMessage::createMethodCall(
        name, path, QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    QVariantMap platformData;
    if (!startupId.isEmpty())
        platformData.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(startupId));
    if (!activationToken.isEmpty())
        platformData.insert(QStringLiteral("activation-token"), QString::fromUtf8(activationToken));
    call << platformData;
    return call;
}

} // namespace vantrel
