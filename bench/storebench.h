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

// The saves run as the program runs them: on the rows the list box holds over the list as read.
// A changed save gives the last row the other list's last entry.
inline void StoreSaveChanged(benchmark::State &state)
{
    QTemporaryDir folder(folderTemplate());
    writeFile(folder.filePath(QLatin1String(kListFileName)), listFileBytes(lists().a));
    ShortcutStore store(folder.path());
    ShortcutListModel rows;
    rows.setLines(store.LoadShortcutList(0).file);
    bool second = true;
    for (auto _ : state) {
        rows.setText(rows.count() - 1, (second ? lists().b : lists().a).last());
        if (!store.SaveShortcutList(rows).ok())
            state.SkipWithError("the save failed");
        second = !second;
    }
}

inline void StoreSaveEqual(benchmark::State &state)
{
    QTemporaryDir folder(folderTemplate());
    writeFile(folder.filePath(QLatin1String(kListFileName)), listFileBytes(lists().a));
    ShortcutStore store(folder.path());
    ShortcutListModel rows;
    rows.setLines(store.LoadShortcutList(0).file);
    for (auto _ : state) {
        if (!store.SaveShortcutList(rows).ok())
            state.SkipWithError("the save failed");
    }
}

} // namespace vantrel::bench
