/*
 * Turns the argument list into one CommandLine value, leaving the printing and the exit code to
 * the caller. parseCommandLine matches the accepted forms by first argument and count, sends both
 * spellings of --launch through the same slot check, and refuses whatever is left. No state is
 * kept, so the result depends on the arguments alone.
 */
#include "commandline.h"

#include "services.h"

namespace vantrel {

namespace {

// An argument as the reason quotes it: on the reason's one line, so a line end or another
// control character in it shows as a blank.
QString quoted(QString argument)
{
    for (QChar &each : argument) {
        if (each.unicode() < 0x20 || each.unicode() == 0x7f)
            each = u' ';
    }
    return u'"' + argument + u'"';
}

CommandLine refuse(const QString &reason)
{
    CommandLine command;
    command.action = CommandLine::Action::Refuse;
    command.reason = reason;
    return command;
}

// Only plain decimal digits: no sign, no blanks, no other numeral forms.
CommandLine launch(const QString &slot)
{
    int value = 0;
    bool digits = !slot.isEmpty();
    for (const QChar each : slot) {
        // Once false it stays false: "1x2" is refused whatever follows the x.
        digits = digits && each >= u'0' && each <= u'9';
        // The value stops growing once it is past kSlots, so a long run of digits cannot overflow:
        // with ten slots "99999" stays at 99, still out of range below. Leading zeros are
        // accepted, "007" being 7.
        if (digits && value <= kSlots)
            value = value * 10 + (each.unicode() - u'0');
    }
    if (!digits || value < 1 || value > kSlots)
        return refuse(
            QStringLiteral("--launch takes a slot number from 1 to 10, not %1").arg(quoted(slot)));
    CommandLine command;
    command.launchSlot = value;
    return command;
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return {};
    const QString &first = arguments.first();
    const QString launchPrefix = QStringLiteral("--launch=");
    if ((first == u"--help" || first == u"-h") && arguments.size() == 1) {
        CommandLine command;
        command.action = CommandLine::Action::Help;
        return command;
    }
    if (first == u"--launch" && arguments.size() == 1)
        return refuse(QStringLiteral("--launch needs a slot number from 1 to 10"));
    if (first == u"--launch" && arguments.size() == 2)
        return launch(arguments.at(1));
    // A bare "--launch=" passes an empty slot, which launch() refuses.
    if (first.startsWith(launchPrefix) && arguments.size() == 1)
        return launch(first.mid(launchPrefix.size()));
    // A known first argument that gets this far has too many after it, so the first surplus one is
    // named: x in "--launch 3 x" (index 2) and in "--help x" (index 1). The shorter forms have
    // returned above, which keeps the index in range.
    const bool known = first == u"--help" || first == u"-h" || first == u"--launch"
        || first.startsWith(launchPrefix);
    const QString unexpected = known ? arguments.at(first == u"--launch" ? 2 : 1) : first;
    return refuse(
        QStringLiteral("unexpected argument %1 (see vantrel --help)").arg(quoted(unexpected)));
}

QString helpText()
{
    return QStringLiteral(
        "Usage: vantrel [--launch N]\n"
        "\n"
        "Opens the Vantrel window for the shortcut list beside the program (vantrel.ini), or\n"
        "brings the window already open for that list forward.\n"
        "\n"
        "  --launch N  starts slot N (1 to 10) of that list as a click on its button does:\n"
        "              through the window already open for the list, which then starts it,\n"
        "              or else by opening the window first\n"
        "  --help      shows this text\n"
        "\n"
        "Ends with 0 when done; 1 when Vantrel cannot start (its folder or its list cannot be\n"
        "used, the window open for the list does not answer, or there is no display to open\n"
        "the window on), after saying why; 2 when the arguments are wrong.\n");
}

} // namespace vantrel
