// imagediff: compares two screenshots of the same screen. Prints the window's box in the first,
// the bounding box of the pixels that differ from its top left pixel (the compositor's plain
// background), and the bounding box of the pixels that differ between the two, each as
// "<what> <left> <top> <width> <height>", or "<what> none".
// Usage: imagediff <first.png> <second.png>
#include <QImage>
#include <QRect>
#include <QTextStream>

static void print(QTextStream &out, const char *what, const QRect &box)
{
    out << what;
    if (box.isNull())
        out << " none\n";
    else
        out << ' ' << box.left() << ' ' << box.top() << ' ' << box.width() << ' ' << box.height()
            << '\n';
}

int main(int argc, char *argv[])
{
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: imagediff <first.png> <second.png>\n";
        return 2;
    }
    const QImage first = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage second = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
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
