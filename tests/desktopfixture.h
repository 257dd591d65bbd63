#pragma once

// The desktop a test of the installed applications runs on: the folder of desktop entries in
// tests/platform/desktopentries as $XDG_DATA_HOME (user/) and the only $XDG_DATA_DIRS
// (system/), two entries that point at each other (a symlink loop), the desktop "TestDesk", and
// a folder first on PATH where argvprobe answers to its own name, to x-terminal-emulator, to gio
// and to vt-zebra-run. A started argvprobe writes its working folder and arguments to
// argvFile(). The icons, each one colour: in hicolor, "vt-ordinary" (16 pixels dark green, 32
// yellow) and the generic "application-x-executable" (grey); in the theme "vttheme", which
// inherits hicolor, "vt-ordinary" (magenta); "vt-pixmap" (blue) in the pixmaps folder; and the
// file of vt-absicon.desktop's absolute Icon (red); in hicolor too, red, "vt-giant" of 2100
// pixels a side and "vt-cracked", cut short. Pipes stand where nothing may wait:
// vt-fifo.desktop among the entries, the icon "vt-pipetheme" in hicolor and the absolute Icon of
// vt-pipeicon.desktop (pipes()).
//
// GLib reads these variables once, so a test program sets the desktop up before anything asks
// for the applications (in initTestCase) and keeps it for its whole run.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::test {

class DesktopFixture
{
public:
    /// Builds the desktop from the entries in \a entries and the program \a argvProbe.
    bool setUp(const QString &entries, const QString &argvProbe)
    {
        if (!m_folder.isValid())
            return false;
        const QString user = path(QStringLiteral("user"));
        const QString system = path(QStringLiteral("system"));
        const QString bin = path(QStringLiteral("bin"));
        if (!copyFolder(entries + QStringLiteral("/user"), user)
            || !copyFolder(entries + QStringLiteral("/system"), system) || !QDir().mkpath(bin))
            return false;
        // Kept out of the source tree, where a checkout might not keep them.
        const QByteArray loop = QFile::encodeName(system + QStringLiteral("/applications/vt-loop"));
        if (::symlink("vt-loop2.desktop", loop + "1.desktop") != 0
            || ::symlink("vt-loop1.desktop", loop + "2.desktop") != 0)
            return false;
        const QString hicolor = system + QStringLiteral("/icons/hicolor");
        const QString own = system + QStringLiteral("/icons/vttheme");
        const QString pictures = path(QStringLiteral("pictures"));
        const QString applications = system + QStringLiteral("/applications/");
        if (!QDir().mkpath(hicolor + QStringLiteral("/16x16/apps"))
            || !QDir().mkpath(hicolor + QStringLiteral("/32x32/apps"))
            || !QDir().mkpath(own + QStringLiteral("/16x16/apps"))
            || !QDir().mkpath(system + QStringLiteral("/pixmaps")) || !QDir().mkpath(pictures)
            || !writeFile(hicolor + QStringLiteral("/index.theme"),
                "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps,32x32/apps\n\n"
                "[16x16/apps]\nSize=16\nType=Fixed\n\n[32x32/apps]\nSize=32\nType=Fixed\n")
            || !writeFile(own + QStringLiteral("/index.theme"),
                "[Icon Theme]\nName=Vt\nInherits=hicolor\nDirectories=16x16/apps\n\n"
                "[16x16/apps]\nSize=16\nType=Fixed\n")
            || !writeIcon(
                hicolor + QStringLiteral("/16x16/apps/vt-ordinary.png"), 16, Qt::darkGreen)
            || !writeIcon(hicolor + QStringLiteral("/32x32/apps/vt-ordinary.png"), 32, Qt::yellow)
            || !writeIcon(
                hicolor + QStringLiteral("/16x16/apps/application-x-executable.png"), 16, Qt::gray)
            || !writeIcon(own + QStringLiteral("/16x16/apps/vt-ordinary.png"), 16, Qt::magenta)
            || !writeIcon(hicolor + QStringLiteral("/16x16/apps/vt-giant.png"), 2100, Qt::red)
            || !writeIcon(hicolor + QStringLiteral("/16x16/apps/vt-cracked.png"), 16, Qt::red)
            || !QFile::resize(hicolor + QStringLiteral("/16x16/apps/vt-cracked.png"), 100)
            || !writeIcon(system + QStringLiteral("/pixmaps/vt-pixmap.xpm"), 16, Qt::blue)
            || !writeIcon(pictures + QStringLiteral("/absolute.png"), 16, Qt::red))
            return false;
        m_pipes = { applications + QStringLiteral("vt-fifo.desktop"),
            hicolor + QStringLiteral("/16x16/apps/vt-pipetheme.png"),
            pictures + QStringLiteral("/pipe.png") };
        for (const QString &pipe : std::as_const(m_pipes)) {
            if (::mkfifo(QFile::encodeName(pipe).constData(), 0644) != 0)
                return false;
        }
        auto entryWithIcon = [](const char *name, const QString &icon) {
            return "[Desktop Entry]\nType=Application\nName=" + QByteArray(name)
                + "\nIcon=" + QFile::encodeName(icon) + "\nExec=argvprobe\n";
        };
        if (!writeFile(applications + QStringLiteral("vt-absicon.desktop"),
                entryWithIcon("Absolute Icon", pictures + QStringLiteral("/absolute.png")))
            || !writeFile(applications + QStringLiteral("vt-pipeicon.desktop"),
                entryWithIcon("Pipe Icon", pictures + QStringLiteral("/pipe.png"))))
            return false;
        // Copies, not links: a test that reads as nobody must reach them, and the build folder
        // may lie in a folder only its owner can enter.
        for (const char *name : { "argvprobe", "x-terminal-emulator", "gio", "vt-zebra-run" }) {
            const QString program = bin + u'/' + QLatin1String(name);
            if (!QFile::copy(argvProbe, program)
                || ::chmod(QFile::encodeName(program).constData(), 0755) != 0)
                return false;
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(user));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(system));
        qputenv("XDG_CURRENT_DESKTOP", "TestDesk");
        qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
        qputenv("VANTREL_ARGVPROBE_OUT", QFile::encodeName(argvFile()));
        return true;
    }

    QString path(const QString &relative) const { return m_folder.filePath(relative); }
    QString entry(const QString &name) const
    {
        return path(QStringLiteral("system/applications/") + name);
    }
    QString bin(const QString &name) const { return path(QStringLiteral("bin/") + name); }
    QString argvFile() const { return path(QStringLiteral("argv")); }
    /// The pipes that stand where an entry or an icon is looked for.
    QStringList pipes() const { return m_pipes; }

    /// The working folder and the arguments of the last argvprobe started, and removes its
    /// record; empty until one has written it.
    QStringList takeStarted() const
    {
        QFile file(argvFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList fields;
        for (const QByteArray &field : file.readAll().split('\0'))
            fields.append(QString::fromUtf8(field));
        fields.removeLast(); // after the last NUL
        file.remove();
        return fields;
    }

private:
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static bool writeIcon(const QString &path, int side, Qt::GlobalColor colour)
    {
        QImage icon(side, side, QImage::Format_ARGB32);
        icon.fill(colour);
        return icon.save(path);
    }

    static bool copyFolder(const QString &from, const QString &to)
    {
        const QDir source(from);
        if (!QDir().mkpath(to))
            return false;
        for (const QFileInfo &item :
            source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString target = to + u'/' + item.fileName();
            if (item.isDir() ? !copyFolder(item.filePath(), target)
                             : !QFile::copy(item.filePath(), target))
                return false;
        }
        return true;
    }

    QTemporaryDir m_folder;
    QStringList m_pipes;
};

// Tells whether anything waits on a pipe: a program opening one for reading waits until another
// opens it for writing, so every 50 ms the guard opens each for writing without waiting. Where
// that succeeds, a reader was waiting: the pipe is noted and let go at once (its reader then
// finds the end of the file), so a test that would hang fails instead.
class PipeGuard
{
public:
    explicit PipeGuard(QStringList pipes)
        : m_pipes(std::move(pipes))
        , m_thread([this] { watch(); })
    {
    }
    ~PipeGuard()
    {
        m_stop = true;
        m_thread.join();
    }
    PipeGuard(const PipeGuard &) = delete;
    PipeGuard &operator=(const PipeGuard &) = delete;

    /// The pipes a reader was found waiting on since the last call.
    QStringList takeWaitedOn()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_waitedOn, {});
    }

private:
    void watch()
    {
        while (!m_stop) {
            for (const QString &pipe : m_pipes) {
                const int fd = ::open(
                    QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0)
                    continue; // ENXIO: no reader
                ::close(fd);
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_waitedOn.contains(pipe))
                    m_waitedOn.append(pipe);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    const QStringList m_pipes;
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    QStringList m_waitedOn;
    std::thread m_thread;
};

} // namespace vantrel::test
