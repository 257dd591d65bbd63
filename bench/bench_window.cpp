// The window at 32,767 entries, through the handlers a click runs, on the offscreen platform
// with the window shown. Each timed step ends when the events it posted (the list view's
// layout, the repaint) have been handled, as a user waits for them. The store's own save and
// full load run in the same program as the floor of the list-wide steps. A refresh reads back
// only the ten lines it captions from (it counts the rest), so a second line sets each of those
// steps against the store steps it takes itself. A posix_spawn and its reap from the same
// process are the floor of a launch; Qt's QProcess::startDetached is measured beside it. The
// real launcher has the desktop's parts the program has (on X11 its startup notification, a
// scope asked where a manager is on the session bus); with a systemd user manager, a scoped
// launch is set against systemd-run --user --scope of the same program.

#include "benchlist.h"
#include "desktopconnection.h"
#include "fakeservices.h"
#include "form1.h"
#include "qtservices.h"
#include "ratioreport.h"
#include "shortcutlistbox.h"
#include "storebench.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

using namespace vantrel;
using namespace vantrel::bench;

namespace {

constexpr int kMiddle = kFullList / 2;

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// One window on a program folder of its own, loaded, shown and expanded as a user has it when
// editing. The clock is stopped so that no tick falls into a timed step.
class BenchWindow
{
public:
    explicit BenchWindow(const QStringList &lines, bool realLauncher = false)
        : m_services { m_fakes.beeper, m_fakes.dialogs,
            realLauncher ? static_cast<Launcher &>(m_launcher) : m_fakes.launcher,
            m_fakes.clipboard, m_fakes.clock, m_fakes.fileWatcher, m_fakes.applications,
            m_fakes.windowSystem, m_folder.path() }
    {
        m_fakes.clock.readings = { QDateTime(QDate(2024, 3, 5), QTime(10, 0)) };
        writeFile(m_folder.filePath(QLatin1String(kListFileName)), listFileBytes(lines));
        form = std::make_unique<Form1>(m_services);
        form->Form1Load();
        form->findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
        form->showCentred();
        form->Command16Click();
        settle();
        list = form->findChild<ShortcutListBox *>(QStringLiteral("ListShortcuts"));
        title = form->findChild<QLineEdit *>(QStringLiteral("TxtShortName"));
        path = form->findChild<QLineEdit *>(QStringLiteral("TxtPath"));
    }

    test::FakeServices &fakes() { return m_fakes; }
    DesktopConnection &desktop() { return m_desktop; }

    std::unique_ptr<Form1> form;
    ShortcutListBox *list = nullptr;
    QLineEdit *title = nullptr;
    QLineEdit *path = nullptr;

private:
    QTemporaryDir m_folder { folderTemplate() };
    test::FakeServices m_fakes;
    // vantrel-exec beside the built program.
    DesktopConnection m_desktop { QStringLiteral(VANTREL_PROGRAM_FOLDER) };
    QtLauncher m_launcher { m_desktop.launchDesktop() };
    Services m_services;
};

void WindowForm1Load(benchmark::State &state)
{
    QTemporaryDir folder(folderTemplate());
    writeFile(folder.filePath(QLatin1String(kListFileName)), listFileBytes(lists().a));
    test::FakeServices fakes;
    const Services services = fakes.services(folder.path());
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Form1>(services);
        state.ResumeTiming();
        if (!form->Form1Load())
            state.SkipWithError("start-up failed");
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}

// A repaint of the whole expanded window with a line of 4 MiB first in the list, half of it the
// title that captions slot 1: two list rows and ten launch buttons are drawn.
void WindowRepaintLongLine(benchmark::State &state)
{
    const QString half(2 << 20, u'w');
    BenchWindow window({ half + u',' + half, QStringLiteral("Calc,/usr/bin/calc") });
    for (auto _ : state)
        window.form->repaint();
}

// Alternates the last entry between two texts, so that every refresh has a changed list to save.
void changeLastEntry(ShortcutListBox *list, bool second)
{
    const int last = list->count() - 1;
    list->removeAt(last);
    list->insertAt(last, second ? lists().b.last() : lists().a.last());
}

void WindowRefreshChanged(benchmark::State &state)
{
    BenchWindow window(lists().a);
    bool second = true;
    for (auto _ : state) {
        state.PauseTiming();
        changeLastEntry(window.list, second);
        second = !second;
        settle();
        state.ResumeTiming();
        if (!window.form->RefreshLaunchBar().ok())
            state.SkipWithError("the refresh failed");
        settle();
    }
}

void WindowRefreshEqual(benchmark::State &state)
{
    BenchWindow window(lists().a);
    for (auto _ : state) {
        window.form->Command15Click();
        settle();
    }
}

void WindowAddIt(benchmark::State &state)
{
    BenchWindow window(lists().a.mid(0, kFullList - 1));
    window.title->setText(QStringLiteral("Added"));
    bool second = true;
    for (auto _ : state) {
        state.PauseTiming();
        window.path->setText(second ? QStringLiteral("c:\\b.exe") : QStringLiteral("c:\\a.exe"));
        second = !second;
        state.ResumeTiming();
        window.form->Command11Click();
        settle();
        state.PauseTiming();
        if (window.list->count() != kFullList || window.fakes().beeper.beeps != 0)
            state.SkipWithError("Add It did not add");
        window.list->removeAt(kFullList - 1);
        settle();
        state.ResumeTiming();
    }
}

void WindowMoveUp(benchmark::State &state)
{
    BenchWindow window(lists().a);
    for (auto _ : state) {
        state.PauseTiming();
        window.list->setSelectedIndex(kMiddle);
        settle();
        state.ResumeTiming();
        window.form->Command12Click();
        settle();
    }
    if (window.list->selectedIndex() != kMiddle - 1)
        state.SkipWithError("the entry did not move up");
}

void WindowMoveDown(benchmark::State &state)
{
    BenchWindow window(lists().a);
    for (auto _ : state) {
        state.PauseTiming();
        window.list->setSelectedIndex(kMiddle);
        settle();
        state.ResumeTiming();
        window.form->Command13Click();
        settle();
    }
    if (window.list->selectedIndex() != kMiddle + 1)
        state.SkipWithError("the entry did not move down");
}

void WindowDeleteConfirmed(benchmark::State &state)
{
    BenchWindow window(lists().a);
    bool second = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Two neighbouring entries in turn, so that each delete leaves a list the file does not
        // hold yet.
        const int index = kMiddle + (second ? 1 : 0);
        second = !second;
        const QString deleted = window.list->entries().at(index);
        window.fakes().dialogs.answers = { Answer::Yes };
        window.list->setSelectedIndex(index);
        settle();
        state.ResumeTiming();
        window.form->Command14Click();
        settle();
        state.PauseTiming();
        if (window.list->count() != kFullList - 1)
            state.SkipWithError("the entry was not deleted");
        window.list->insertAt(index, deleted);
        settle();
        state.ResumeTiming();
    }
}

// The launches run in a process that shows the full list, so that every start works from the
// same address space. A launch is timed from the call until it returns, the started process
// reaped outside the timed part (the target's figure), and also with the reap timed: by the
// launcher through the event loop, by waitpid for the floor; the time the process runs is never
// timed. Each launch is followed by the floor, a posix_spawn of the same
// program, so that figure and floor meet the shared machine in the same state. Each benchmark
// iteration is a batch of such pairs and reports the median launch of the batch; the counters
// "reaped", "floor" and "floorReaped" carry the other medians, so that a launch held up by the
// machine's other jobs does not weigh in.
std::unique_ptr<BenchWindow> g_launchWindow;

BenchWindow &launchWindow()
{
    if (!g_launchWindow) {
        QStringList lines = lists().a;
        lines[0] = QStringLiteral("True,/bin/true");
        g_launchWindow = std::make_unique<BenchWindow>(lines, true);
    }
    return *g_launchWindow;
}

// Waits until the child of this process has ended, leaving it to be reaped.
void waitForEnd()
{
    siginfo_t info {};
    while (::waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) { }
}

bool noChildLeft()
{
    siginfo_t info {};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD;
}

// The launcher reaps what it started once the event loop sees the end.
void runUntilReaped()
{
    while (!noChildLeft())
        QCoreApplication::processEvents();
}

void reapOne()
{
    int status = 0;
    while (::waitpid(-1, &status, 0) < 0 && errno == EINTR) { }
}

using LaunchClock = std::chrono::steady_clock;

struct LaunchTimes
{
    double start; // until the start returned
    double reaped; // the same and the reap
};

template <typename Start, typename Reap>
LaunchTimes timeOneLaunch(Start start, Reap reap, bool *started)
{
    const LaunchClock::time_point begun = LaunchClock::now();
    *started = start();
    const LaunchClock::time_point returned = LaunchClock::now();
    waitForEnd();
    const LaunchClock::time_point ended = LaunchClock::now();
    reap();
    const LaunchClock::time_point reaped = LaunchClock::now();
    using Seconds = std::chrono::duration<double>;
    return { Seconds(returned - begun).count(),
        Seconds((returned - begun) + (reaped - ended)).count() };
}

bool spawnTrue()
{
    static char program[] = "/bin/true";
    static char *argv[] = { program, nullptr };
    pid_t pid = 0;
    return ::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0;
}

template <typename Values> double median(Values values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

template <typename Start, typename Reap, typename FloorStart = bool (*)()>
void timeLaunches(
    benchmark::State &state, Start start, Reap reap, FloorStart floorStart = spawnTrue)
{
    constexpr int kBatch = 31;
    std::vector<double> reaped;
    std::vector<double> floor;
    std::vector<double> floorReaped;
    for (auto _ : state) {
        std::array<LaunchTimes, kBatch> launches {};
        std::array<LaunchTimes, kBatch> floors {};
        for (int i = 0; i < kBatch; ++i) {
            bool started = false;
            launches[i] = timeOneLaunch(start, reap, &started);
            if (!started)
                state.SkipWithError("the start failed");
            floors[i] = timeOneLaunch(floorStart, reapOne, &started);
            if (!started)
                state.SkipWithError("the floor's start failed");
        }
        auto medianOf
            = [](const std::array<LaunchTimes, kBatch> &times, double LaunchTimes::*part) {
                  std::array<double, kBatch> values {};
                  for (int i = 0; i < kBatch; ++i)
                      values[i] = times[i].*part;
                  return median(values);
              };
        state.SetIterationTime(medianOf(launches, &LaunchTimes::start));
        reaped.push_back(medianOf(launches, &LaunchTimes::reaped));
        floor.push_back(medianOf(floors, &LaunchTimes::start));
        floorReaped.push_back(medianOf(floors, &LaunchTimes::reaped));
    }
    state.counters["reaped"] = median(reaped);
    state.counters["floor"] = median(floor);
    state.counters["floorReaped"] = median(floorReaped);
}

void LaunchSlot(benchmark::State &state)
{
    BenchWindow &window = launchWindow();
    timeLaunches(
        state, [&window] { return window.form->LaunchSlotClick(1), true; }, runUntilReaped);
}

// The same click with the recording launcher: the window's and the store's own part of a launch.
std::unique_ptr<BenchWindow> g_noProcessWindow;

void LaunchSlotNoProcess(benchmark::State &state)
{
    launchWindow();
    if (!g_noProcessWindow) {
        QStringList lines = lists().a;
        lines[0] = QStringLiteral("True,/bin/true");
        g_noProcessWindow = std::make_unique<BenchWindow>(lines);
    }
    timeLaunches(
        state, [] { return g_noProcessWindow->form->LaunchSlotClick(1), true; },
        [] { QCoreApplication::processEvents(); });
}

void LauncherStart(benchmark::State &state)
{
    QtLauncher launcher(launchWindow().desktop().launchDesktop());
    timeLaunches(
        state,
        [&launcher] {
            QString why;
            return launcher.start(QStringLiteral("/bin/true"), &why);
        },
        runUntilReaped);
}

// True once some child of this process has ended, not yet reaped.
bool someChildEnded()
{
    siginfo_t info {};
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

// With a systemd user manager on the session bus: the launcher's start of /bin/true, held by
// vantrel-exec until the manager has made its scope, against systemd-run --user --scope of the
// same program, which asks for its own scope and waits for the job before its exec. Each is
// timed from the call until the program has run in its scope and ended (the event loop runs
// meanwhile, as the launcher's wait needs it); each launch is followed by its floor.
void ScopedLaunch(benchmark::State &state)
{
    LaunchDesktop desktop = launchWindow().desktop().launchDesktop();
    if (!desktop.scopes->available()) {
        state.SkipWithError("no systemd user manager on the session bus");
        return;
    }
    QtLauncher launcher(desktop);
    const auto vantrel = [&launcher] {
        QString why;
        return launcher.start(QStringLiteral("/bin/true"), &why);
    };
    const auto systemdRun = [] {
        static char program[] = "/usr/bin/systemd-run";
        static char user[] = "--user";
        static char scope[] = "--scope";
        static char quiet[] = "--quiet";
        static char target[] = "/bin/true";
        static char *argv[] = { program, user, scope, quiet, target, nullptr };
        pid_t pid = 0;
        return ::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0;
    };
    const auto timeOne = [&state](auto start, auto reap) {
        const LaunchClock::time_point begun = LaunchClock::now();
        if (!start())
            state.SkipWithError("the start failed");
        // The launcher reaps its own while the event loop runs; the floor's waits to be reaped.
        while (!someChildEnded() && !noChildLeft())
            QCoreApplication::processEvents();
        const LaunchClock::time_point ended = LaunchClock::now();
        reap();
        return std::chrono::duration<double>(ended - begun).count();
    };
    constexpr int kBatch = 31;
    std::vector<double> floor;
    for (auto _ : state) {
        std::array<double, kBatch> launches {};
        std::array<double, kBatch> floors {};
        for (int i = 0; i < kBatch; ++i) {
            launches[i] = timeOne(vantrel, runUntilReaped);
            floors[i] = timeOne(systemdRun, reapOne);
        }
        state.SetIterationTime(median(launches));
        floor.push_back(median(floors));
    }
    state.counters["floor"] = median(floor);
}

// Qt 6.4's detached start, for comparison with posix_spawn: it forks twice and waits for the
// exec. The grandchild comes back to this process (a subreaper).
void FloorStartDetached(benchmark::State &state)
{
    launchWindow();
    timeLaunches(
        state, [] { return QProcess::startDetached(QStringLiteral("/bin/true"), {}); }, reapOne);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // The offscreen platform says so at every fixed-size window; nothing else is dropped.
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (!text.contains(QLatin1String("does not support propagateSizeHints")))
                qt_message_output(type, context, text);
        });
    QApplication app(argc, argv);

    auto ms = [](benchmark::internal::Benchmark *b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    auto us = [](benchmark::internal::Benchmark *b) {
        b->Unit(benchmark::kMicrosecond)->UseRealTime();
    };
    ms(benchmark::RegisterBenchmark("StoreLoad", StoreLoad));
    ms(benchmark::RegisterBenchmark("StoreSaveChanged", StoreSaveChanged));
    ms(benchmark::RegisterBenchmark("StoreSaveEqual", StoreSaveEqual));
    ms(benchmark::RegisterBenchmark("StoreLoadTen", StoreLoadTen));
    ms(benchmark::RegisterBenchmark("WindowForm1Load", WindowForm1Load));
    ms(benchmark::RegisterBenchmark("WindowRefreshChanged", WindowRefreshChanged));
    ms(benchmark::RegisterBenchmark("WindowRefreshEqual", WindowRefreshEqual));
    ms(benchmark::RegisterBenchmark("WindowAddIt", WindowAddIt));
    us(benchmark::RegisterBenchmark("WindowMoveUp", WindowMoveUp));
    us(benchmark::RegisterBenchmark("WindowMoveDown", WindowMoveDown));
    ms(benchmark::RegisterBenchmark("WindowDeleteConfirmed", WindowDeleteConfirmed));
    ms(benchmark::RegisterBenchmark("WindowRepaintLongLine", WindowRepaintLongLine));
    auto launches = [](benchmark::internal::Benchmark *b) {
        // Each iteration is a batch of launches: a fixed number keeps a repetition under a second.
        b->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(16);
    };
    launches(benchmark::RegisterBenchmark("LaunchSlot", LaunchSlot));
    launches(benchmark::RegisterBenchmark("LaunchSlotNoProcess", LaunchSlotNoProcess));
    launches(benchmark::RegisterBenchmark("LauncherStart", LauncherStart));
    launches(benchmark::RegisterBenchmark("FloorStartDetached", FloorStartDetached));
    // Every scoped launch makes a unit of the manager's: fewer batches.
    benchmark::RegisterBenchmark("ScopedLaunch", ScopedLaunch)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(2);

    const int result = runWithRatios(argc, argv,
        {
            { "WindowForm1Load", { "StoreLoad", "StoreSaveEqual", "StoreLoad" }, 0,
                "load, insert all lines, refresh with an unchanged file" },
            { "WindowForm1Load", { "StoreLoad", "StoreSaveEqual", "StoreLoadTen" }, 0,
                "against the store steps it takes, the read-back partial" },
            { "WindowRefreshChanged", { "StoreSaveChanged", "StoreLoad" }, 1.5,
                "refresh after a change: synced save, read-back, ten splits" },
            { "WindowRefreshChanged", { "StoreSaveChanged", "StoreLoadTen" }, 0,
                "against the store steps it takes, the read-back partial" },
            { "WindowRefreshEqual", { "StoreSaveEqual", "StoreLoad" }, 1.5,
                "refresh with nothing changed" },
            { "WindowAddIt", { "StoreSaveChanged", "StoreLoad" }, 1.5,
                "Add It on 32,766 entries, then its refresh" },
            { "WindowAddIt", { "StoreSaveChanged", "StoreLoadTen" }, 0,
                "against the store steps it takes, the read-back partial" },
            { "WindowDeleteConfirmed", { "StoreSaveChanged", "StoreLoad" }, 0,
                "confirmed delete in the middle, then its refresh" },
            { "WindowMoveUp", {}, 0, "", 1e-3 },
            { "WindowMoveDown", {}, 0, "", 1e-3 },
            { "WindowRepaintLongLine", {}, 0, "the window with a 4 MiB line, 12 rows and buttons",
                12 * 3e-3 },
            { "LaunchSlot", { "LaunchSlot:floor" }, 2.0,
                "slot 1 through SplitEntry and the real launcher, until it returns" },
            { "LaunchSlot:reaped", { "LaunchSlot:floorReaped" }, 0,
                "the same with the reaps timed on both sides" },
            { "LauncherStart", { "LauncherStart:floor" }, 0, "the launcher alone" },
            { "LauncherStart:reaped", { "LauncherStart:floorReaped" }, 0,
                "the launcher alone, with the reaps timed" },
            { "LaunchSlotNoProcess", { "LaunchSlotNoProcess:floor" }, 0,
                "the click without a process: selection, SplitEntry" },
            { "FloorStartDetached", { "FloorStartDetached:floor" }, 0,
                "Qt 6.4's detached start, QProcess::startDetached" },
            { "ScopedLaunch", { "ScopedLaunch:floor" }, 0,
                "scoped, until the program ran in its scope and ended: systemd-run --scope" },
        });
    // While the application still exists.
    g_noProcessWindow.reset();
    g_launchWindow.reset();
    return result;
}
