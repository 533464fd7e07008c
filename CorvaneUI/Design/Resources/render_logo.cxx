// Build-time tool: renders the logo's SVG into the PNG the interface ships.
// Usage: render_logo INPUT.svg OUTPUT.png SIDE
#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

// Returns 2 on wrong usage, and 1 on any read, size or write failure.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_logo INPUT.svg OUTPUT.png SIDE\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    // A side that is not a number parses as 0 and is rejected below.
    const int side = QString::fromLocal8Bit(argv[3]).toInt();
    if (!svg.isValid() || side <= 0) {
        std::fprintf(stderr, "render_logo: cannot read %s\n", argv[1]);
        return 1;
    }
    QImage image(side, side, QImage::Format_ARGB32);
    // The image starts uninitialised, so it is cleared to keep the logo's background transparent.
    image.fill(Qt::transparent);
    {
        // The painter is ended with this block, before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF(0, 0, side, side));
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (!image.save(output, "PNG")) {
        std::fprintf(stderr, "render_logo: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
