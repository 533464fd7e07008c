/*
 * Finds the logo picture, caches it and draws it recoloured. load looks for Logo.png under
 * bundleName in each search folder, then at the same path in the Qt resources. image caches what
 * is found from the application folder. tinted fits the picture into a square and recolours its
 * drawn pixels. LogoMark paints that square in its palette's primary text colour and hides itself
 * when there is no picture.
 */
#include "CorvaneUI/Design/Logo.h"

#include <cmath>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include "CorvaneUI/Design/AccessibilityHiding.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

namespace Logo {

QStringList defaultSearchFolders() {
    // With no application there are no folders to search, so only the resource copy can be found.
    if (!QCoreApplication::instance()) return {};
    return {QCoreApplication::applicationDirPath()};
}

std::optional<QImage> load(const QStringList& searchFolders) {
    const QString relative = QString::fromLatin1(bundleName) + QStringLiteral("/Logo.png");
    for (const QString& folder : searchFolders) {
        const QString path = QDir(folder).filePath(relative);
        if (!QFileInfo::exists(path)) continue;
        QImage picture(path);
        if (!picture.isNull()) return picture;
        // The search stops at the first bundle found, but the resource copy below is still tried.
        break;  // a bundle is there but its picture is unreadable: no logo
    }
    QImage embedded(QStringLiteral(":/") + relative);
    if (embedded.isNull()) return std::nullopt;
    return embedded;
}

const std::optional<QImage>& image() {
    // The picture is loaded on the first call only; a later change of the application folder is
    // not seen.
    static const std::optional<QImage> logo = load(defaultSearchFolders());
    return logo;
}

QImage tinted(const QImage& logo, qreal side, const QColor& tint, qreal scale) {
    // A null picture, or a side or scale of zero or below, gives a null image.
    if (logo.isNull() || side <= 0 || scale <= 0) return {};
    // A side of 16 at scale 2 gives 32 pixels; the result is never smaller than 1.
    const int pixels = std::max(1, qRound(side * scale));
    QImage result(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The aspect ratio is kept. For example, a 200×100 picture fitted into 32 pixels becomes
        // 32×16, centred at y = 8.
        const QSizeF fitted = QSizeF(logo.size()).scaled(QSizeF(pixels, pixels), Qt::KeepAspectRatio);
        const QRectF target((pixels - fitted.width()) / 2, (pixels - fitted.height()) / 2, fitted.width(),
                            fitted.height());
        painter.drawImage(target, logo);
        // In SourceIn mode the fill keeps the alpha already drawn and replaces the colour, so only
        // the logo's shape takes the tint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), tint);
    }
    // Setting the device pixel ratio makes the 32-pixel image draw at 16 logical pixels.
    result.setDevicePixelRatio(scale);
    return result;
}

}  // namespace Logo

LogoMark::LogoMark(qreal side, QWidget* parent) : LogoMark(side, Logo::image(), parent) {}

LogoMark::LogoMark(qreal side, std::optional<QImage> logo, QWidget* parent)
    : QWidget(parent), side_(side), logo_(std::move(logo)) {
    AccessibilityHiding::install();
    setAttribute(Qt::WA_TranslucentBackground);
    // The side is rounded up, so 15.5 gives a 16-pixel widget. Without a picture the widget is
    // 0×0.
    const int s = logo_ ? static_cast<int>(std::ceil(side_)) : 0;
    setFixedSize(s, s);
    // Without a picture the mark is left out of layouts altogether, spacing included.
    if (!logo_) setVisible(false);
}

void LogoMark::paintEvent(QPaintEvent*) {
    if (!logo_) return;
    const qreal scale = devicePixelRatioF();
    QPainter painter(this);
    // The tinted image is rebuilt on every paint, so it follows changes of palette and pixel
    // ratio.
    painter.drawImage(QPointF(0, 0), Logo::tinted(*logo_, side_, Design::Palette::primaryText(appearanceOf(palette())), scale));
}

}  // namespace corvane
