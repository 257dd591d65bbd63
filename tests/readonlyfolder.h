#pragma once

// A program folder that the program cannot write, for as long as the object lives: the folder
// loses its write bits, and root, which file modes do not stop, acts as nobody meanwhile. The
// folder keeps its read and search bits for everyone, so nobody can still reach its files.

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::test {

class ReadOnlyFolder
{
public:
    static constexpr uid_t kNobody = 65534;

    explicit ReadOnlyFolder(const QString &folder)
        : m_folder(QFile::encodeName(folder))
    {
        struct stat st;
        if (::stat(m_folder.constData(), &st) != 0)
            return;
        m_mode = st.st_mode & 07777;
        if (::chmod(m_folder.constData(), 0555) != 0)
            return;
        m_asNobody = ::geteuid() == 0;
        if (m_asNobody && (::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0))
            return;
        m_active = true;
    }

    ~ReadOnlyFolder()
    {
        if (m_asNobody) {
            ::seteuid(0);
            ::setegid(0);
        }
        if (m_mode)
            ::chmod(m_folder.constData(), m_mode);
    }

    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    /// False when the folder could not be made read-only for the program.
    bool active() const { return m_active; }

private:
    QByteArray m_folder;
    mode_t m_mode = 0;
    bool m_asNobody = false;
    bool m_active = false;
};

} // namespace vantrel::test
