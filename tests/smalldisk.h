#pragma once

// A small tmpfs mounted over a folder for as long as the object lives, unmounted when it goes,
// whatever the outcome. Mounting needs root; mounted() tells whether it worked.

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace vantrel::test {

class SmallDisk
{
public:
    SmallDisk(const QString &path, const char *options)
        : m_path(QFile::encodeName(path))
        , m_options(options)
    {
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options)
            == 0;
        if (!m_mounted)
            m_why = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (m_mounted && ::umount2(m_path.constData(), 0) != 0)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    bool remountReadOnly()
    {
        return ::mount("tmpfs", m_path.constData(), "tmpfs",
                   MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, m_options.constData())
            == 0;
    }
    /// Fills what is left of the disk with one file in \a folder; true once a write found it full.
    static bool fill(const QString &folder)
    {
        QFile filler(folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        return filler.error() != QFileDevice::NoError;
    }

private:
    QByteArray m_path;
    QByteArray m_options;
    bool m_mounted = false;
    QString m_why;
};

} // namespace vantrel::test
