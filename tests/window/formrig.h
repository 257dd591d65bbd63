#pragma once

// A Form1 on recording fakes, with its own program folder, for the window tests.

#include "fakeservices.h"
#include "form1.h"
#include "launchbutton.h"
#include "listfilebytes.h"
#include "shortcutlistbox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace vantrel::test {

/// Asks FormRig for the window as it is made, before its first frame: without the editor
/// panel's buttons and boxes.
struct BeforeFirstFrame
{
};

class FormRig
{
public:
    /// A window on the fakes, complete as it is once painted; on \a realLauncher for its starts
    /// when one is given.
    explicit FormRig(Launcher *realLauncher = nullptr)
        : FormRig(BeforeFirstFrame {}, realLauncher)
    {
        form->completeWindow();
    }
    explicit FormRig(BeforeFirstFrame, Launcher *realLauncher = nullptr)
    {
        // A fixed reading, should a timer tick come while a test waits for the window.
        fakes.clock.readings = { QDateTime(QDate(2024, 1, 9), QTime(10, 0)) };
        form = std::make_unique<Form1>(fakes.services(folder.path(), realLauncher));
    }
    FormRig(const FormRig &) = delete;
    FormRig &operator=(const FormRig &) = delete;

    bool valid() const { return folder.isValid(); }
    QString listPath() const { return folder.filePath(QStringLiteral("vantrel.ini")); }
    QString scratchPath() const { return folder.filePath(QStringLiteral("temp")); }

    /// Makes the list file hold \a bytes; false when the folder or the file cannot be made.
    bool writeList(const QByteArray &bytes) const
    {
        QFile file(listPath());
        return valid() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && file.write(bytes) == bytes.size();
    }

    QByteArray listBytes() const
    {
        QFile file(listPath());
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray("<no list file>");
        return file.readAll();
    }

    /// Takes every write bit off the list file: the program then counts it as read-only.
    bool makeListReadOnly() const { return ::chmod(QFile::encodeName(listPath()), 0444) == 0; }

    /// Writes \a bytes as the list file, then runs start-up; false when either fails.
    bool startWith(const QByteArray &bytes) { return writeList(bytes) && form->Form1Load(); }

    /// Shows the window and waits until it can take mouse clicks.
    bool show()
    {
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }

    /// Shows the window and waits until it is active, so that it takes keys.
    bool showActive()
    {
        if (!show())
            return false;
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }

    QPushButton *button(const QString &name) const { return form->findChild<QPushButton *>(name); }
    QLineEdit *box(const QString &name) const { return form->findChild<QLineEdit *>(name); }
    ShortcutListBox *list() const
    {
        return form->findChild<ShortcutListBox *>(QStringLiteral("ListShortcuts"));
    }

    /// The titles Command1..Command10 show as their captions, in slot order.
    QStringList captions() const
    {
        QStringList result;
        for (int slot = 1; slot <= 10; ++slot)
            result.append(
                form->findChild<LaunchButton *>(QStringLiteral("Command%1").arg(slot))->title());
        return result;
    }

    /// Command lines the launcher was asked for that are not empty; an empty one starts nothing.
    QStringList startedCommands() const
    {
        QStringList result;
        for (const QString &line : fakes.launcher.started)
            if (!line.isEmpty())
                result.append(line);
        return result;
    }

    QTemporaryDir folder;
    FakeServices fakes;
    std::unique_ptr<Form1> form;
};

/// What a user and the list file show after an edit; a field left unset is not compared.
struct Shown
{
    QStringList entries; // the window's list
    std::optional<QByteArray> fileBytes = {}; // the list file
    std::optional<QStringList> captions = {}; // Command1..Command10 as captions() reads them
    std::optional<int> selected = {}; // the list's selected row
    std::optional<int> beeps = {}; // beeps since the rig was made
};

/// Compares what \a rig shows with \a expected, stopping at the first field that differs; a
/// caller with checks after it ends when QTest::currentTestFailed().
inline void compareShown(const FormRig &rig, const Shown &expected)
{
    QCOMPARE(rig.list()->entries(), expected.entries);
    if (expected.fileBytes)
        QCOMPARE(rig.listBytes(), *expected.fileBytes);
    if (expected.captions)
        QCOMPARE(rig.captions(), *expected.captions);
    if (expected.selected)
        QCOMPARE(rig.list()->selectedIndex(), *expected.selected);
    if (expected.beeps)
        QCOMPARE(rig.fakes.beeper.beeps, *expected.beeps);
}

/// The ten captions: \a titles first, then "" for every slot left.
inline QStringList slotCaptions(QStringList titles)
{
    while (titles.size() < 10)
        titles.append(QString());
    return titles;
}

} // namespace vantrel::test
