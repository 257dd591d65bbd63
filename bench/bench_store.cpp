// The shortcut store at 32,767 entries against the I/O floor: the same bytes written with a
// plain buffered C++ stream and one fsync, and read back line by line with a stream.

#include "benchlist.h"
#include "ratioreport.h"
#include "shortcutstore.h"
#include "storebench.h"

#include <QFile>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vantrel;
using namespace vantrel::bench;

namespace {

// Converts the lists to UTF-8 before the timed loop starts, so the stream floor is charged for
// writing and syncing but not for decoding QString.
std::vector<std::string> stdLines(const QStringList &lines)
{
    std::vector<std::string> out;
    out.reserve(size_t(lines.size()));
    for (const QString &line : lines)
        out.push_back(line.toStdString());
    return out;
}

// Opens the file anew because a std::ofstream gives no access to its descriptor; fsync flushes the
// file's data whichever descriptor wrote it. Bytes still in a stream's own buffer are out of its
// reach, so the stream must be closed before this is called.
void syncFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ::fsync(fd);
    ::close(fd);
}

// Times the split of one entry alone. The two result strings are created inside the loop, so each
// pass starts with empty ones and pays for filling them.
void StoreSplitEntry(benchmark::State &state)
{
    QTemporaryDir folder(folderTemplate());
    ShortcutStore store(folder.path());
    // entry(12345) is "Shortcut 12345,c:\windows\system32\app12345.exe": one comma, with the title
    // before it and the command after.
    const QString line = entry(12345);
    for (auto _ : state) {
        QString title;
        QString command;
        store.SplitEntry(line, title, command);
        benchmark::DoNotOptimize(command.data());
    }
}

void FloorStreamWriteSync(benchmark::State &state)
{
    QTemporaryDir folder(folderTemplate());
    const std::string path
        = QFile::encodeName(folder.filePath(QStringLiteral("floor"))).toStdString();
    const std::vector<std::string> a = stdLines(lists().a);
    const std::vector<std::string> b = stdLines(lists().b);
    // The first pass writes list b, the next a, and so on, so successive passes do not write the
    // same list.
    bool second = true;
    // The unlink is timed too: every pass creates a new file instead of truncating the one left by
    // the pass before.
    for (auto _ : state) {
        ::unlink(path.c_str());
        {
            // The inner block matters: its end destroys the stream, which flushes and closes it,
            // so syncFile then finds all the bytes in the file.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            for (const std::string &line : second ? b : a)
                out << line << "\r\n";
        }
        syncFile(path);
        second = !second;
    }
}

// The physical floors: the same bytes in one write(2) plus one fsync, and read back whole with
// read(2) into one buffer, without splitting them into lines.
void FloorBytesWriteSync(benchmark::State &state)
{
    QTemporaryDir folder(folderTemplate());
    const std::string path
        = QFile::encodeName(folder.filePath(QStringLiteral("floor"))).toStdString();
    const QByteArray a = listFileBytes(lists().a);
    const QByteArray b = listFileBytes(lists().b);
    bool second = true;
    for (auto _ : state) {
        ::unlink(path.c_str());
        const QByteArray &bytes = second ? b : a;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        // A short write counts as a failure as well, since a floor that wrote fewer bytes would
        // look faster than it is.
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            state.SkipWithError("the floor could not write");
        ::fsync(fd);
        ::close(fd);
        second = !second;
    }
}

void FloorBytesRead(benchmark::State &state)
{
    QTemporaryDir folder(folderTemplate());
    const QString path = folder.filePath(QStringLiteral("floor"));
    const QByteArray bytes = listFileBytes(lists().a);
    writeFile(path, bytes);
    const std::string native = QFile::encodeName(path).toStdString();
    // One byte more than the file should hold: if the file were longer, read would return size + 1
    // and the check below would notice, where an exact buffer would hide the excess.
    std::vector<char> buffer(size_t(bytes.size()) + 1);
    for (auto _ : state) {
        const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        // There is no loop around read, so a partial read ends the benchmark with an error instead
        // of passing as a quick result.
        if (n != bytes.size())
            state.SkipWithError("the floor did not read the file whole");
        benchmark::DoNotOptimize(buffer.data());
    }
}

void FloorStreamRead(benchmark::State &state)
{
    QTemporaryDir folder(folderTemplate());
    const QString path = folder.filePath(QStringLiteral("floor"));
    writeFile(path, listFileBytes(lists().a));
    const std::string native = QFile::encodeName(path).toStdString();
    for (auto _ : state) {
        std::ifstream in(native, std::ios::binary);
        // Declared inside the loop and not reserved, so the growth of the vector and the
        // allocation of each line belong to the measured time.
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            // The stream is binary and getline removes only the '\n', so the '\r' of each CRLF
            // ending is still there and is taken off here.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        // The final line ending yields no extra empty line, so a whole read gives exactly
        // kFullList lines.
        if (lines.size() != size_t(kFullList))
            state.SkipWithError("the floor did not read the list whole");
        benchmark::DoNotOptimize(lines.data());
    }
}

// Sends one entry through a scratch file and splits it at the comma while reading it back. Nothing
// is synced, so this floor measures file calls and stream work, not the disk.
void FloorStreamLine(benchmark::State &state)
{
    QTemporaryDir folder(folderTemplate());
    const std::string path
        = QFile::encodeName(folder.filePath(QStringLiteral("floor"))).toStdString();
    const std::string text = entry(12345).toStdString();
    for (auto _ : state) {
        ::unlink(path.c_str());
        {
            // The block closes the stream before the file is opened for reading; otherwise the
            // line could still sit in the output buffer and the reads would find an empty file.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << text << "\r\n";
        }
        std::ifstream in(path, std::ios::binary);
        std::string title;
        std::string command;
        std::getline(in, title, ',');
        // The entry has no second comma, so this reads to the end of the file: title is "Shortcut
        // 12345" and command is the rest, including the CRLF.
        std::getline(in, command, ',');
        benchmark::DoNotOptimize(command.data());
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Wall-clock time is used throughout because a thread waiting in fsync uses almost no CPU
    // time, and CPU time would hide most of the cost of a save.
    benchmark::RegisterBenchmark("StoreLoad", StoreLoad)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("StoreLoadTen", StoreLoadTen)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("FloorStreamRead", FloorStreamRead)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("StoreSaveChanged", StoreSaveChanged)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("FloorStreamWriteSync", FloorStreamWriteSync)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("StoreSaveEqual", StoreSaveEqual)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("StoreSplitEntry", StoreSplitEntry)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("FloorBytesWriteSync", FloorBytesWriteSync)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("FloorBytesRead", FloorBytesRead)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("FloorStreamLine", FloorStreamLine)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();

    // Each row names a benchmark and the one it is set against by the strings registered above, so
    // a renamed benchmark must be renamed here too. StoreLoad and StoreSaveChanged appear twice,
    // once against the stream floor and once against the bare system calls.
    return runWithRatios(argc, argv,
        {
            { "StoreLoad", { "FloorStreamRead" }, 2.0, "read, decode and split 32,767 lines" },
            { "StoreSaveChanged", { "FloorStreamWriteSync" }, 2.0,
                "crash-safe: compare, temp file, fsync, rename, folder fsync" },
            { "StoreSaveEqual", { "FloorStreamWriteSync" }, 0,
                "same bytes: read and compare, no write" },
            { "StoreSplitEntry", { "FloorStreamLine" }, 0, "one line through the scratch file" },
            { "StoreSaveChanged", { "FloorBytesWriteSync" }, 0,
                "against one write(2) and one fsync of the bytes" },
            { "StoreLoad", { "FloorBytesRead" }, 0, "against one read(2) of the bytes, not split" },
            { "StoreLoadTen", { "FloorBytesRead" }, 0,
                "the refresh's read-back: all lines counted, ten kept" },
        });
}
