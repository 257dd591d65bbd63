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
    int show(const QString &text, int flags, const QString &title) override;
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
    QLocale locale() override;
};

/// The folder that holds the running executable.
QString programFolder();

} // namespace vantrel
