// The list's rows over the list file's bytes: what they show, and the bytes a save of them
// leaves after inserts, removals, moves and changes.

#include "shortcutstore.h"
#include "storefiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vantrel;
using namespace vantrel::test;
using namespace Qt::StringLiterals;

namespace {

// A UTF-8 line, a Windows-1252 line and an ASCII line.
const QByteArray kUtf8("Caf\xC3\xA9,/opt/caf\xC3\xA9\r\n");
const QByteArray kCp1252("Na\xEFve,/opt/na\xEFve\r\n");
const QByteArray kAscii("Plain,/usr/bin/plain\r\n");
// Same order as the three byte constants: kTexts[0] is the text of kUtf8, kTexts[1] of kCp1252 and
// kTexts[2] of kAscii. The tables below rely on this, so change them together.
const QStringList kTexts
    = { u"Café,/opt/café"_s, u"Naïve,/opt/naïve"_s, u"Plain,/usr/bin/plain"_s };

// Identifies one state of a file: replacing it changes the inode, and writing in place changes the
// modification time, kept in nanoseconds.
struct FileStamp
{
    ino_t inode = 0;
    qint64 modified = 0;
    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QString &path)
{
    struct stat st;
    // A failed stat gives zeros. savedEdits() compares the file's bytes before its stamps, so a
    // missing file is noticed there first.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // The seconds are widened before the multiplication, so the product is computed in 64 bits: 5
    // s and 7 ns give 5000000007.
    return { st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec };
}

// Runs one edit on the rows, the way the list box's operations do: "add TEXT" at the end,
// "remove N", "down N" (the move button's step), "move FROM TO" (a drag), "set N TEXT".
void edit(ShortcutListModel &rows, const QString &step)
{
    const QStringList words = step.split(u' ');
    // section() keeps everything from the third word on, so spaces inside a new text survive,
    // which words[2] would lose.
    const QString rest = step.section(u' ', 2);
    if (words[0] == "add") {
        rows.insertText(rows.count(), step.section(u' ', 1));
    } else if (words[0] == "remove") {
        rows.removeRows(words[1].toInt(), 1);
    } else if (words[0] == "down") {
        const int k = words[1].toInt();
        rows.moveRowTo(k, k + 1);
    } else if (words[0] == "move") {
        // The second number is the row's index after the move: with three rows, "move 0 2" puts
        // the first row last. QAbstractItemModel::moveRows() differs, as it counts its destination
        // before the row is taken out.
        rows.moveRowTo(words[1].toInt(), words[2].toInt());
    } else if (words[0] == "set") {
        rows.setText(words[1].toInt(), rest);
    }
}

} // namespace

class TestStoreModel : public QObject
{
    Q_OBJECT

private slots:
    void rowsShowTheFileLines_data();
    void rowsShowTheFileLines();
    void savedEdits_data();
    void savedEdits();
    void nulShowsAsItsSymbol();
};

void TestStoreModel::rowsShowTheFileLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("UTF-8, Windows-1252 and ASCII lines") << kUtf8 + kCp1252 + kAscii << kTexts;
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + kUtf8 + kAscii << QStringList { kTexts[0], kTexts[2] };
    QTest::newRow("lone LF, no final line end")
        << QByteArray("A,1\nB,2") << QStringList { "A,1", "B,2" };
    QTest::newRow("empty file") << QByteArray() << QStringList();
}

void TestStoreModel::rowsShowTheFileLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, texts);
    StoreRig rig;
    // A limit of 0 keeps no texts in loaded.lines; the rows get theirs from loaded.file.
    const LoadResult loaded = rig.load(bytes, 0);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    QCOMPARE(loaded.lines, QStringList());

    ShortcutListModel rows;
    rows.setLines(loaded.file);

    QCOMPARE(rows.rowCount(), texts.size());
    QCOMPARE(rows.texts(), texts);
    for (int row = 0; row < texts.size(); ++row) {
        QCOMPARE(rows.data(rows.index(row)).toString(), texts.at(row));
        QCOMPARE(rows.data(rows.index(row), Qt::EditRole).toString(), texts.at(row));
    }
    // One past the last row gives an empty text, not a failure. For the empty file that is row 0.
    QCOMPARE(rows.text(int(texts.size())), QString());
}

// The steps run on the lines of kTexts in order. Since empty bytes mean that nothing is written,
// this table cannot describe a save that empties the list.
void TestStoreModel::savedEdits_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("after"); // empty: the file is not written at all
    QTest::addColumn<QStringList>("texts");

    const QByteArray all = kUtf8 + kCp1252 + kAscii;
    QTest::newRow("unchanged: nothing written") << QStringList() << QByteArray() << kTexts;
    // Setting a row to the text it already has must not count as a change, or the ï of row 1 could
    // turn from EF into C3 AF.
    QTest::newRow("rows given their own texts: nothing written")
        << QStringList { "set 0 " + kTexts[0], "set 1 " + kTexts[1], "set 2 " + kTexts[2] }
        << QByteArray() << kTexts;
    // The first step swaps rows 0 and 1 and the second swaps them back. The resulting order
    // decides whether to write, not the fact that edits took place.
    QTest::newRow("moved down and back: nothing written")
        << QStringList { "down 0", "down 0" } << QByteArray() << kTexts;
    QTest::newRow("added") << QStringList { u"add Neu,ü"_s } << all + "Neu,\xC3\xBC\r\n"
                           << kTexts + QStringList { u"Neu,ü"_s };
    QTest::newRow("first removed")
        << QStringList { "remove 0" } << kCp1252 + kAscii << kTexts.mid(1);
    QTest::newRow("Windows-1252 line moved down")
        << QStringList { "down 1" } << kUtf8 + kAscii + kCp1252
        << QStringList { kTexts[0], kTexts[2], kTexts[1] };
    QTest::newRow("last row dragged to the top")
        << QStringList { "move 2 0" } << kAscii + kUtf8 + kCp1252
        << QStringList { kTexts[2], kTexts[0], kTexts[1] };
    QTest::newRow("first row dragged to the end")
        << QStringList { "move 0 2" } << kCp1252 + kAscii + kUtf8
        << QStringList { kTexts[1], kTexts[2], kTexts[0] };
    QTest::newRow("dragged to the top and back: nothing written")
        << QStringList { "move 2 0", "move 0 2" } << QByteArray() << kTexts;
    // Row 2 is the last one, so 3 is no valid target and -1 no valid source; both steps leave the
    // rows alone.
    QTest::newRow("dragged past the end: nothing moves")
        << QStringList { "move 0 3", "move -1 1" } << QByteArray() << kTexts;
    // A changed row gives up its old bytes. As the list has a UTF-8 line, the new text is written
    // in UTF-8, with ï as C3 AF, although the row was Windows-1252 before.
    QTest::newRow("changed row keeps its new text")
        << QStringList { u"set 1 Naïve,/opt/other"_s }
        << kUtf8 + "Na\xC3\xAFve,/opt/other\r\n" + kAscii
        << QStringList { kTexts[0], u"Naïve,/opt/other"_s, kTexts[2] };
    QTest::newRow("ASCII row changed, same length")
        << QStringList { "set 2 Plain,/usr/bin/plaim" }
        << kUtf8 + kCp1252 + "Plain,/usr/bin/plaim\r\n"
        << QStringList { kTexts[0], kTexts[1], "Plain,/usr/bin/plaim" };
    // è is C3 A8 where é is C3 A9, so one byte differs and comparing lengths would miss the
    // change.
    QTest::newRow("UTF-8 row changed, same length")
        << QStringList { u"set 0 Café,/opt/cafè"_s }
        << "Caf\xC3\xA9,/opt/caf\xC3\xA8\r\n" + kCp1252 + kAscii
        << QStringList { u"Café,/opt/cafè"_s, kTexts[1], kTexts[2] };
}

void TestStoreModel::savedEdits()
{
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, texts);
    StoreRig rig;
    const QByteArray before = kUtf8 + kCp1252 + kAscii;
    const LoadResult loaded = rig.load(before, 0);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    const QString listFile = rig.folder.listFile();
    ShortcutListModel rows;
    rows.setLines(loaded.file);
    // Taken after the load, so that a later difference comes from the edits or the save.
    const FileStamp stamp = stampOf(listFile);

    for (const QString &step : steps)
        edit(rows, step);
    const StoreResult saved = rig.store.SaveShortcutList(rows);

    QVERIFY2(saved.ok(), qPrintable(saved.error));
    if (after.isEmpty()) {
        QCOMPARE(readBytes(listFile), before);
        QVERIFY2(stampOf(listFile) == stamp, "the file was written");
    } else {
        QCOMPARE(readBytes(listFile), after);
    }
    QCOMPARE(rows.texts(), texts);
    QCOMPARE(folderEntries(rig.folder.path()), QStringList { "vantrel.ini" });

    // Saved again, the rows are the file's lines: nothing more is written.
    const FileStamp written = stampOf(listFile);
    // A save makes the rows stand for the lines now in the file, added and changed rows included.
    // Otherwise the next save would take the same edits for new ones.
    QVERIFY(rows.isUnchanged());
    const StoreResult again = rig.store.SaveShortcutList(rows);
    QVERIFY2(again.ok(), qPrintable(again.error));
    QVERIFY2(stampOf(listFile) == written, "an unchanged list was written again");
    const LoadResult reloaded = ShortcutStore(rig.folder.path()).LoadShortcutList();
    QCOMPARE(reloaded.lines, texts);
}

// A NUL shows as its symbol, in a line of the file (UTF-8, Windows-1252, long) as in a row added;
// the rows' texts and the bytes saved keep the NUL itself.
void TestStoreModel::nulShowsAsItsSymbol()
{
    // Built by count, because a literal "\0" would end at once and give an empty array.
    const QByteArray nul(1, '\0');
    const QByteArray longLine = "L" + nul + QByteArray(5000, 'x');
    const QByteArray before
        = "Nu" + nul + "ll,bin/pro" + nul + "be2\r\nCaf\xE9" + nul + ",x\r\n" + longLine + "\r\n";
    StoreRig rig;
    const LoadResult loaded = rig.load(before, 0);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    ShortcutListModel rows;
    rows.setLines(loaded.file);
    rows.insertText(3, QString::fromUtf8("New" + nul + ",y"));

    // A long line is cut after kShownCharacters characters and an ellipsis is added. L and the NUL
    // symbol use two of them, which leaves kShownCharacters - 2 for the x's, out of 5000 in the
    // line.
    const QStringList shown = { u"Nu\u2400ll,bin/pro\u2400be2"_s, u"Caf\u00e9\u2400,x"_s,
        u"L\u2400"_s + QString(kShownCharacters - 2, u'x') + u"\u2026"_s, u"New\u2400,y"_s };
    for (int row = 0; row < 4; ++row)
        QCOMPARE(rows.data(rows.index(row)).toString(), shown.at(row));
    // texts() has neither the symbol nor the cut, so shortening a row for display cannot shorten
    // what is saved.
    QCOMPARE(rows.texts(),
        (QStringList { QString::fromUtf8("Nu" + nul + "ll,bin/pro" + nul + "be2"),
            u"Caf\u00e9"_s + QChar(0) + u",x"_s, QString::fromLatin1(longLine),
            QString::fromUtf8("New" + nul + ",y") }));

    const StoreResult saved = rig.store.SaveShortcutList(rows);
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(readBytes(rig.folder.listFile()), before + "New" + nul + ",y\r\n");
}

QTEST_GUILESS_MAIN(TestStoreModel)
#include "tst_storemodel.moc"
