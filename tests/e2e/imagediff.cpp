// imagediff: what the end-to-end tests read from screenshots.
//   imagediff <first.png> <second.png>
// compares two screenshots of the same screen. Prints the window's box in the first, the
// bounding box of the pixels that differ from its top left pixel (the compositor's plain
// background), and the bounding box of the pixels that differ between the two, each as
// "<what> <left> <top> <width> <height>", or "<what> none".
//   imagediff edges <window.png> <left> <top> <width> <height>
// finds the edges of the control drawn about that rectangle of a window's picture: from a few
// pixels outside each edge it goes inwards, along the rectangle's middle, to the first pixel that
// is not the window's background (the colour of its lower left corner). Prints the box those
// edges make, "<left> <top> <width> <height>", or "none" where an edge is not found.
//   imagediff run <window.png> <x> <y>
// follows column x up and down from y while each pixel is close in colour to the one before it
// (a selected row of a list, drawn as a gradient, say). Prints the first and the last row of that
// run, "<top> <bottom>".
//   imagediff find <where.png> <from.png> <left> <top> <width> <height>
// looks for the pixels of that rectangle of one picture (a corner of a title bar, say) in
// another. Prints the top left corner of each place that holds exactly those pixels,
// "<left> <top>" a line, or "none".
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QTextStream>

#include <cstdlib>

static void print(QTextStream &out, const char *what, const QRect &box)
{
    out << what;
    if (box.isNull())
        out << " none\n";
    else
        out << ' ' << box.left() << ' ' << box.top() << ' ' << box.width() << ' ' << box.height()
            << '\n';
}

// How far outside and inside the given rectangle an edge is looked for.
constexpr int kReach = 4;

static int edges(const QImage &image, const QRect &wanted)
{
    const QRgb background = image.pixel(0, image.height() - 1);
    const auto differs = [&](int x, int y) {
        return image.rect().contains(x, y) && image.pixel(x, y) != background;
    };
    // The first pixel that is not background going from \a from by \a step, or -1.
    const auto firstDrawn = [&](int from, int step, int across, bool horizontal) {
        for (int i = 0, at = from; i <= 2 * kReach; ++i, at += step)
            if (horizontal ? differs(at, across) : differs(across, at))
                return at;
        return -1;
    };
    const int middleY = wanted.top() + wanted.height() / 2;
    const int middleX = wanted.left() + wanted.width() / 2;
    const int left = firstDrawn(wanted.left() - kReach, 1, middleY, true);
    const int right = firstDrawn(wanted.right() + kReach, -1, middleY, true);
    const int top = firstDrawn(wanted.top() - kReach, 1, middleX, false);
    const int bottom = firstDrawn(wanted.bottom() + kReach, -1, middleX, false);
    QTextStream out(stdout);
    if (left < 0 || right < 0 || top < 0 || bottom < 0)
        out << "none\n";
    else
        out << left << ' ' << top << ' ' << right - left + 1 << ' ' << bottom - top + 1 << '\n';
    return 0;
}

static int run(const QImage &image, int x, int y)
{
    if (!image.rect().contains(x, y)) {
        QTextStream(stdout) << "none\n";
        return 0;
    }
    const auto close = [&](int from, int to) {
        const QRgb a = image.pixel(x, from);
        const QRgb b = image.pixel(x, to);
        return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8
            && qAbs(qBlue(a) - qBlue(b)) <= 8;
    };
    int top = y;
    while (top > 0 && close(top, top - 1))
        --top;
    int bottom = y;
    while (bottom + 1 < image.height() && close(bottom, bottom + 1))
        ++bottom;
    QTextStream(stdout) << top << ' ' << bottom << '\n';
    return 0;
}

static int find(const QImage &where, const QImage &from, const QRect &block)
{
    QTextStream out(stdout);
    if (!from.rect().contains(block)) {
        out << "none\n";
        return 0;
    }
    const QImage wanted = from.copy(block);
    int found = 0;
    for (int y = 0; y + block.height() <= where.height(); ++y) {
        for (int x = 0; x + block.width() <= where.width(); ++x) {
            if (where.pixel(x, y) == wanted.pixel(0, 0)
                && where.copy(x, y, block.width(), block.height()) == wanted) {
                out << x << ' ' << y << '\n';
                ++found;
            }
        }
    }
    if (found == 0)
        out << "none\n";
    return 0;
}

static QImage readImage(const char *path)
{
    return QImage(QString::fromLocal8Bit(path)).convertToFormat(QImage::Format_RGB32);
}

// The rectangle given by four arguments from \a at on.
static QRect rectangle(char *argv[], int at)
{
    return QRect(atoi(argv[at]), atoi(argv[at + 1]), atoi(argv[at + 2]), atoi(argv[at + 3]));
}

int main(int argc, char *argv[])
{
    QTextStream err(stderr);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool known = (argc == 5 && mode == "run") || (argc == 7 && mode == "edges")
        || (argc == 8 && mode == "find");
    if (known) {
        const QImage image = readImage(argv[2]);
        const QImage from = mode == "find" ? readImage(argv[3]) : image;
        if (image.isNull() || from.isNull()) {
            err << "imagediff: cannot read " << argv[2] << (mode == "find" ? " or " : "")
                << (mode == "find" ? argv[3] : "") << '\n';
            return 2;
        }
        if (mode == "run")
            return run(image, atoi(argv[3]), atoi(argv[4]));
        if (mode == "edges")
            return edges(image, rectangle(argv, 3));
        return find(image, from, rectangle(argv, 4));
    }
    if (argc != 3) {
        err << "usage: imagediff <first.png> <second.png> | imagediff edges <window.png> <left> "
               "<top> <width> <height> | imagediff run <window.png> <x> <y> | imagediff find "
               "<where.png> <from.png> <left> <top> <width> <height>\n";
        return 2;
    }
    const QImage first = readImage(argv[1]);
    const QImage second = readImage(argv[2]);
    if (first.isNull() || second.isNull() || first.size() != second.size()) {
        err << "imagediff: two readable images of one size are needed\n";
        return 2;
    }
    const QRgb background = first.pixel(0, 0);
    QRect window;
    QRect changed;
    for (int y = 0; y < first.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            if (a[x] != background)
                window |= QRect(x, y, 1, 1);
            if (a[x] != b[x])
                changed |= QRect(x, y, 1, 1);
        }
    }
    QTextStream out(stdout);
    print(out, "window", window);
    print(out, "changed", changed);
    return 0;
}
