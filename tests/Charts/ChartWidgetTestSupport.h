#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include "tests/Support/QtTestApplication.h"

namespace corvane::ChartWidgetTest {

// Renders a widget at its size over `paper` at `scale`. With CORVANE_CHART_PICTURES
// set to a folder, the picture is also written there under `name`.
inline QImage render(QWidget& widget, qreal scale, const QColor& paper, const std::string& name) {
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    QImage image(widget.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(paper);
    widget.render(&image);
    if (const char* folder = std::getenv("CORVANE_CHART_PICTURES"))
        image.save(QString::fromUtf8(folder) + "/" + QString::fromStdString(name) + ".png");
    return image;
}

// The device pixel under a logical point.
inline QColor pixel(const QImage& image, double x, double y) {
    const qreal scale = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale)));
}

// Within `tolerance` levels in each channel.
inline bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace corvane::ChartWidgetTest
