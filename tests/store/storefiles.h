#pragma once

// File helpers the store tests share: they read and write real files in a test's folder.

#include "shortcutstore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace vantrel::test {

/// The file's bytes, or a marker naming the file when it cannot be read.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read ") + QFile::encodeName(path) + '>';
    return file.readAll();
}

/// Writes \a bytes as the whole file; false when that fails.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

/// Everything in the folder, hidden files included.
inline QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

/// A program folder of its own for one test, removed with everything in it when the test ends.
class StoreFolder : public QTemporaryDir
{
public:
    QString listFile() const { return filePath(QStringLiteral("vantrel.ini")); }
    QString scratchFile() const { return filePath(QStringLiteral("temp")); }
    /// Makes the list file hold \a bytes; false when the folder or the file cannot be made.
    bool writeList(const QByteArray &bytes) const
    {
        return isValid() && writeBytes(listFile(), bytes);
    }
    QByteArray listBytes() const { return readBytes(listFile()); }
    /// Everything in the folder, hidden files included.
    QStringList files() const { return folderEntries(path()); }
};

/// A program folder of its own with a store on it, for one test.
struct StoreRig
{
    StoreFolder folder;
    ShortcutStore store { folder.path() };

    /// Makes the list file hold \a bytes, then has the store read it, keeping \a keep lines.
    /// The read's result; its error says so when the list file cannot be written.
    LoadResult load(const QByteArray &bytes, qsizetype keep = kAllLines)
    {
        if (!folder.writeList(bytes)) {
            LoadResult failed;
            failed.error = QStringLiteral("cannot write ") + folder.listFile();
            return failed;
        }
        return store.LoadShortcutList(keep);
    }
};

} // namespace vantrel::test
