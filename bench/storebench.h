#pragma once

// The store benchmarks that both bench programs run: the window's figures are set against them
// in the same run.

#include "benchlist.h"
#include "shortcutstore.h"

#include <benchmark/benchmark.h>

namespace vantrel::bench {

// Two lists of the same size that differ in the last byte of the last entry, so that a save
// that alternates between them writes different bytes every time and the comparison with the
// file on disk has to run through to the end before it finds the change.
struct TwoLists
{
    QStringList a = entries(kFullList);
    QStringList b = [this] {
        QStringList other = a;
        other.last().chop(1);
        other.last() += u'f';
        return other;
    }();
};

inline const TwoLists &lists()
{
    static const TwoLists both;
    return both;
}

inline void StoreLoad(benchmark::State &state)
{
    QTemporaryDir folder(folderTemplate());
    writeFile(folder.filePath(QLatin1String(kListFileName)), listFileBytes(lists().a));
    ShortcutStore store(folder.path());
    for (auto _ : state) {
        LoadResult loaded = store.LoadShortcutList();
        if (loaded.lines.size() != kFullList)
            state.SkipWithError("the list did not load whole");
        benchmark::DoNotOptimize(loaded.lines.data());
    }
}

// The refresh's read-back: the whole file read and every line counted, only the first ten (one a
// launch slot) made into strings.
inline void StoreLoadTen(benchmark::State &state)
{
    QTemporaryDir folder(folderTemplate());
    writeFile(folder.filePath(QLatin1String(kListFileName)), listFileBytes(lists().a));
    ShortcutStore store(folder.path());
    for (auto _ : state) {
        LoadResult loaded = store.LoadShortcutList(10);
        if (loaded.count != kFullList || loaded.lines.size() != 10)
            state.SkipWithError("the list was not counted whole");
        benchmark::DoNotOptimize(loaded.lines.data());
    }
}

inline void StoreSaveChanged(benchmark::State &state)
{
    QTemporaryDir folder(folderTemplate());
    writeFile(folder.filePath(QLatin1String(kListFileName)), listFileBytes(lists().a));
    ShortcutStore store(folder.path());
    bool second = true;
    for (auto _ : state) {
        if (!store.SaveShortcutList(second ? lists().b : lists().a).ok())
            state.SkipWithError("the save failed");
        second = !second;
    }
}

inline void StoreSaveEqual(benchmark::State &state)
{
    QTemporaryDir folder(folderTemplate());
    writeFile(folder.filePath(QLatin1String(kListFileName)), listFileBytes(lists().a));
    ShortcutStore store(folder.path());
    for (auto _ : state) {
        if (!store.SaveShortcutList(lists().a).ok())
            state.SkipWithError("the save failed");
    }
}

} // namespace vantrel::bench
