#pragma once

#include "qtlauncher.h"
#include "services.h"

namespace vantrel {

// The real desktop, through Qt.

class QtBeeper : public Beeper
{
public:
    void beep() override;
};

class QtDialogs : public Dialogs
{
public:
    Answer show(const QString &text, Buttons buttons, const QString &title) override;
};

class QtClipboard : public Clipboard
{
public:
    bool replaceText(const QString &text, QString *why) override;
};

class QtClock : public Clock
{
public:
    QDateTime now() override;
    /// The locale named by the first of LC_ALL, LC_TIME and LANG that is set, for every form
    /// the caption shows, digits included; the C locale when none is set.
    QLocale locale() override;

    /// The locale of a POSIX locale name, language[_territory][.codeset][@modifier]; a
    /// "latin" or "cyrillic" modifier chooses the script. The C locale for "C", "POSIX" and
    /// any name whose language Qt does not know.
    static QLocale localeNamed(QStringView name);
};

} // namespace vantrel
