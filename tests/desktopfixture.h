#pragma once

// The desktop a test of the installed applications runs on: the folder of desktop entries in
// tests/platform/desktopentries as $XDG_DATA_HOME (user/) and the only $XDG_DATA_DIRS
// (system/), an icon theme holding the icon "vt-ordinary", two entries that point at each
// other (a symlink loop), the desktop "TestDesk", and a folder first on PATH where argvprobe
// answers to its own name, to x-terminal-emulator and to gio. A started argvprobe writes its
// working folder and arguments to argvFile().
//
// GLib reads these variables once, so a test program sets the desktop up before anything asks
// for the applications (in initTestCase) and keeps it for its whole run.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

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
        const QString theme = system + QStringLiteral("/icons/hicolor");
        if (!QDir().mkpath(theme + QStringLiteral("/16x16/apps"))
            || !writeFile(theme + QStringLiteral("/index.theme"),
                "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps\n\n"
                "[16x16/apps]\nSize=16\nType=Fixed\n"))
            return false;
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::darkGreen);
        if (!icon.save(theme + QStringLiteral("/16x16/apps/vt-ordinary.png")))
            return false;
        // Copies, not links: a test that reads as nobody must reach them, and the build folder
        // may lie in a folder only its owner can enter.
        for (const char *name : { "argvprobe", "x-terminal-emulator", "gio" }) {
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
};

} // namespace vantrel::test
