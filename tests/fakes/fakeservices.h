#pragma once

#include "services.h"

#include <QDateTime>
#include <QInputEvent>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

namespace vantrel::test {

// Recording stand-ins for the desktop: they remember what the window asked of them.

struct FakeBeeper : Beeper
{
    int beeps = 0;
    void beep() override { ++beeps; }
};

struct ShownBox
{
    QString text;
    Buttons buttons;
    QString title;
    int beepsBefore; // how many beeps had sounded when the box opened
};

struct FakeDialogs : Dialogs
{
    QList<ShownBox> shown;
    QList<Answer> answers; // taken in turn; OK (or No for a question) when none is left
    const int *beeps = nullptr; // the beeper's count, so a box knows what sounded before it
    // Run while the next box is open, once, as the event loop of a modal box runs what comes
    // meanwhile.
    std::function<void()> whileShown;
    int open = 0; // boxes open now
    int mostOpen = 0; // the most boxes that were open at once
    Answer show(const QString &text, Buttons buttons, const QString &title) override
    {
        shown.append({ text, buttons, title, beeps ? *beeps : -1 });
        mostOpen = std::max(mostOpen, ++open);
        if (const std::function<void()> meanwhile = std::exchange(whileShown, nullptr))
            meanwhile();
        --open;
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons == Buttons::YesNoDefaultNo ? Answer::No : Answer::Ok;
    }
};

/// A start as the launcher was asked for it; the input event as it was while start() ran.
struct AskedStart
{
    QString commandLine;
    QByteArray command; // the request's bytes of it
    bool windows1252 = false;
    QString title;
    QByteArray activationId;
    bool withInput = false; // an input event came with it
    QEvent::Type inputType = QEvent::None;
    quint64 inputTime = 0; // that event's timestamp()
    QWidget *window = nullptr;
    std::function<void(const QString &)> failedLater;
};

struct FakeLauncher : Launcher
{
    QStringList started; // every command line asked for, started or not
    QList<AskedStart> requests; // the same starts, as asked for
    QList<QByteArray> endedUnused; // the ids of requests that started nothing
    bool startSucceeds = true;
    bool start(const LaunchRequest &request, QString *why) override
    {
        started.append(request.commandLine);
        requests.append({ request.commandLine, request.command, request.windows1252, request.title,
            request.activationId, request.input != nullptr,
            request.input ? request.input->type() : QEvent::None,
            request.input ? request.input->timestamp() : 0, request.window, request.failedLater });
        if (request.commandLine.isEmpty() || !startSucceeds) {
            *why = QStringLiteral("refused by the test");
            return false;
        }
        return true;
    }
    void startedNothing(const QByteArray &activationId) override
    {
        endedUnused.append(activationId);
    }
};

struct FakeWindowSystem : WindowSystem
{
    struct Asked
    {
        QWidget *window;
        QByteArray activationId;
    };
    QList<Asked> asked;
    std::optional<QRect> frame; // what the display server would say of the window's frame
    bool placesThemselves = true;
    bool drawsTitleBars = false;
    void activate(QWidget *window, const QByteArray &activationId) override
    {
        asked.append({ window, activationId });
    }
    std::optional<QRect> frameOnScreen(const QWidget &) override { return frame; }
    bool windowsPlaceThemselves() override { return placesThemselves; }
    bool toolkitDrawsTitleBars() override { return drawsTitleBars; }
};

struct FakeClipboard : Clipboard
{
    QString text;
    int replacements = 0;
    bool available = true;
    bool replaceText(const QString &newText, QString *why) override
    {
        if (!available) {
            *why = QStringLiteral("held by another program");
            return false;
        }
        text = newText;
        ++replacements;
        return true;
    }
};

struct FakeClock : Clock
{
    QList<QDateTime> readings; // handed out in turn; the last one repeats
    QLocale userLocale = QLocale(QLocale::English, QLocale::UnitedStates);
    QDateTime now() override
    {
        return readings.size() > 1 ? readings.takeFirst() : readings.value(0);
    }
    QLocale locale() override { return userLocale; }
};

struct FakeFileWatcher : FileWatcher
{
    QString path; // the file watched, empty before start-up asks
    std::function<void()> changed;
    void watch(const QString &watched, std::function<void()> onChange) override
    {
        path = watched;
        changed = std::move(onChange);
    }
    /// What the real watcher does once another program's change has settled.
    void fire() const
    {
        if (changed)
            changed();
    }
};

struct FakeApplications : Applications
{
    // What installed() gives; set while no reading runs.
    QList<DesktopApp> apps;
    QStringList folders;
    std::atomic<int> reads { 0 }; // calls of installed(), counted as they begin
    QList<IconRequest> askedFor; // what each call asked of the icons
    // Run inside installed() on the reading's thread before it returns, e.g. to hold it up.
    std::function<void()> whileReading;
    QMap<QString, DesktopApp> files; // what entryAt() finds, by path; any other path is refused
    QStringList watched; // the folders of the last watch(); empty when it ended
    std::function<void()> changed;

    InstalledApps installed(const IconRequest &icons) override
    {
        ++reads;
        if (whileReading)
            whileReading();
        QMutexLocker locker(&m_mutex);
        askedFor.append(icons);
        return { apps, folders };
    }
    std::optional<DesktopApp> entryAt(const QString &path, QString *why) override
    {
        const auto found = files.constFind(path);
        if (found == files.cend()) {
            *why = QStringLiteral("refused by the test");
            return std::nullopt;
        }
        return *found;
    }
    void watch(const QStringList &folders, std::function<void()> onChange) override
    {
        watched = folders;
        changed = std::move(onChange);
    }
    /// What the real watch does once a change to the folders has settled.
    void fire() const
    {
        if (changed)
            changed();
    }

private:
    QMutex m_mutex;
};

struct FakeServices
{
    FakeBeeper beeper;
    FakeDialogs dialogs;
    FakeLauncher launcher;
    FakeClipboard clipboard;
    FakeClock clock;
    FakeFileWatcher fileWatcher;
    FakeApplications applications;
    FakeWindowSystem windowSystem;
    FakeServices() { dialogs.beeps = &beeper.beeps; }
    FakeServices(const FakeServices &) = delete;
    FakeServices &operator=(const FakeServices &) = delete;
    /// The fakes, with \a realLauncher in place of the recording launcher when one is given.
    Services services(const QString &programFolder, Launcher *realLauncher = nullptr)
    {
        return Services { beeper, dialogs, realLauncher ? *realLauncher : launcher, clipboard,
            clock, fileWatcher, applications, windowSystem, programFolder };
    }
};

} // namespace vantrel::test
