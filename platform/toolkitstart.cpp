/*
 * Makes the QApplication while holding back Qt's messages, so that a start without a display gives
 * one clear line instead of the toolkit's noise. startToolkit() installs holdOrEnd(), which
 * collects messages through the shared pointer starting. Once the application is made, they are
 * replayed in order; a fatal one ends the process before that.
 */
#include "toolkitstart.h"

#include <QApplication>
#include <QList>

#include <unistd.h>

namespace vantrel {

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    int line;
    QByteArray function;
    QString text;
};

// What the toolkit says while it starts: held, as it is all noise if it then finds no display.
// Qt's message handler is the process's own, so this lives only while the application is made.
struct Starting
{
    QtMessageHandler previous = nullptr;
    void (*noDisplay)(const QString &line) = nullptr;
    QList<HeldMessage> held;
};
// Qt's handler is a plain function with no argument for state of its own, so it finds the state
// here.
Starting *starting = nullptr;

QString named(const char *variable)
{
    const QByteArray value = qgetenv(variable);
    return qEnvironmentVariableIsSet(variable)
        ? QStringLiteral("%1 is \"%2\"").arg(QLatin1String(variable), QString::fromLocal8Bit(value))
        : QStringLiteral("%1 is not set").arg(QLatin1String(variable));
}

void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        // Copies the context's strings, whose pointers need not outlive this call.
        starting->held.append(
            { type, context.category, context.file, context.line, context.function, text });
        return;
    }
    QString line = QStringLiteral("Cannot show the window: no display can be opened (%1, %2")
                       .arg(named("DISPLAY"), named("WAYLAND_DISPLAY"));
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        line += u", " + named("QT_QPA_PLATFORM");
    starting->noDisplay(line + u").");
    ::_exit(1);
}

} // namespace

std::unique_ptr<QApplication> startToolkit(
    int &argc, char **argv, void (*noDisplay)(const QString &line))
{
    Starting start;
    start.noDisplay = noDisplay;
    starting = &start;
    start.previous = qInstallMessageHandler(holdOrEnd);
    auto application = std::make_unique<QApplication>(argc, argv);
    // Put back before the replay, which would otherwise end in holdOrEnd() again, with starting
    // already null.
    qInstallMessageHandler(start.previous);
    starting = nullptr;
    for (const HeldMessage &message : std::as_const(start.held)) {
        // A null pointer was held as a null byte array; constData() alone would turn it into an
        // empty string.
        const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(),
            message.line, message.function.isNull() ? nullptr : message.function.constData(),
            message.category.isNull() ? nullptr : message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    return application;
}

} // namespace vantrel
