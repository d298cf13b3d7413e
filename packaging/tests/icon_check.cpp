// The enlarged icons show the window icon's picture pixel for pixel:
// icon_check <icon.xpm> <32.png> <64.png> <128.png>

#include <QImage>
#include <cstdio>

// Returns 2 for a wrong argument count, 1 at the first mismatch and 0 when all three files match.
int main(int argc, char* argv[]) {
    if (argc != 5) return 2;
    const QImage icon = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (icon.size() != QSize(32, 32)) {
        std::fprintf(stderr, "the window icon is not 32 x 32\n");
        return 1;
    }
    for (int n = 0; n < 3; ++n) {
        // Scales 1, 2 and 4 fix the argument order: 32, 64, 128.
        const int scale = 1 << n;
        const QImage png =
            QImage(QString::fromLocal8Bit(argv[2 + n])).convertToFormat(QImage::Format_ARGB32);
        // An image that failed to load has size 0 x 0 and is caught here too.
        if (png.size() != icon.size() * scale) {
            std::fprintf(stderr, "%s is not %d x %d\n", argv[2 + n], 32 * scale, 32 * scale);
            return 1;
        }
        // At scale 4, columns 124 to 127 must all equal icon column 31.
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                if (png.pixel(x, y) != icon.pixel(x / scale, y / scale)) {
                    std::fprintf(stderr, "%s differs at %d,%d\n", argv[2 + n], x, y);
                    return 1;
                }
    }
    return 0;
}
