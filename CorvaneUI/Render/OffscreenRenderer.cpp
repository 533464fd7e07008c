/*
 * Renders one surface into a PNG file without showing anything on screen. renderImage chooses the
 * path: the menu-bar strip is painted directly by a MenuBarContentView into an image filled with
 * the strip's grey, while every other surface is built by PreviewHosts, measured, shown off-screen
 * and drawn with QWidget::render. Images are created at logical size times scale with that device
 * pixel ratio, so drawing stays in logical units. Sides outside 1 to 32768 pixels are refused. The
 * PNG is encoded in memory before the directory is made and the file replaced, so a failed render
 * writes nothing.
 */
#include "CorvaneUI/Render/OffscreenRenderer.h"

#include <cmath>
#include <cstring>
#include <memory>

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QLayout>
#include <QPainter>
#include <QWidget>

#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneKit/Settings/SettingsFiles.h"
#include "CorvaneUI/Design/WidgetPalette.h"
#include "CorvaneUI/MenuBar/MenuBarContentView.h"
#include "CorvaneUI/MenuBar/MenuBarRenderModel.h"
#include "CorvaneUI/Render/PreviewHosts.h"

namespace corvane::OffscreenRenderer {

namespace {

// The largest number of pixels allowed on either side of an image.
constexpr double maximumPixels = 32768;
constexpr double menuBarMinimumWidth = 24;

// Wraps a path in single quotes for error messages.
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The picture is written to a new file of this run's own beside the final name
// and renamed over it (SettingsFiles::replaceName): a link there is replaced,
// never written through.
Status writeFile(const std::filesystem::path& file, const QByteArray& bytes) {
    // The error text comes from strerror on the error code's value.
    const std::error_code error =
        SettingsFiles::replaceName(file, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), 0666);
    if (error) return Error{"couldn't write " + quoted(file) + ": " + std::string(std::strerror(error.value()))};
    return Ok{};
}

Status makeDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    // An existing directory, or a link to one, is accepted as it is.
    if (std::filesystem::is_directory(directory, error)) return Ok{};
    // symlink_status does not follow links, so a regular file or a dangling link at that name is
    // reported rather than created over.
    if (std::filesystem::exists(std::filesystem::symlink_status(directory, error)))
        return Error{"couldn't create directory " + quoted(directory) + ": a file of that name exists"};
    // Missing parent directories are created as well.
    std::filesystem::create_directories(directory, error);
    if (error) return Error{"couldn't create directory " + quoted(directory) + ": " + error.message()};
    return Ok{};
}

}  // namespace

std::optional<QSize> pixelSize(QSizeF size, double scale) {
    // Each side is rounded separately; for example, 380 × 400 at scale 2 gives 760 × 800, while a
    // side of 0.4 at scale 1 rounds to 0 and is refused.
    const double width = std::round(size.width() * scale);
    const double height = std::round(size.height() * scale);
    // A NaN or infinite scale yields a non-finite side and is refused here.
    if (!std::isfinite(width) || !std::isfinite(height)) return std::nullopt;
    if (width < 1 || width > maximumPixels || height < 1 || height > maximumPixels) return std::nullopt;
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

std::optional<QImage> scaledImage(QSizeF size, double scale) {
    const auto pixels = pixelSize(size, scale);
    if (!pixels) return std::nullopt;
    QImage image(*pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;  // the allocation was refused
    // With the ratio set to the scale, the image's logical size equals the requested size.
    image.setDevicePixelRatio(scale);
    // A new QImage is uninitialised, so it is cleared to transparent before any drawing.
    image.fill(Qt::transparent);
    return image;
}

std::optional<QByteArray> pngData(const QImage& image) {
    // Null or empty images produce no data.
    if (image.isNull() || image.width() < 1 || image.height() < 1) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return std::nullopt;
    return bytes;
}

QColor menuBarBackdrop(Appearance appearance) {
    const double white = appearance == Appearance::dark ? 0.13 : 0.96;
    return QColor::fromRgbF(static_cast<float>(white), static_cast<float>(white), static_cast<float>(white), 1.0f);
}

QPalette palette(Appearance appearance) { return WidgetPalette::make(appearance); }

std::optional<QImage> renderHosted(QWidget& view, Appearance appearance, double minimumWidth, double scale) {
    // Keeps the show() below from putting the view on screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setPalette(palette(appearance));
    // The style is applied and the layout activated before sizeHint is read, so the hints are
    // current.
    view.ensurePolished();
    if (QLayout* layout = view.layout()) layout->activate();

    // The fitting size: the content's preferred size, at least the minimum width,
    // and as high as the content needs at that width.
    const QSize hint = view.sizeHint().expandedTo(view.minimumSizeHint());
    const double width = std::max<double>(minimumWidth, hint.width());
    double height = hint.height();
    // Asks for the height at the rounded-up width that the view will actually be resized to.
    if (view.hasHeightForWidth()) height = std::max<double>(height, view.heightForWidth(static_cast<int>(std::ceil(width))));
    // Never below one logical pixel, so an empty view still gets an image.
    height = std::max(height, 1.0);

    const QSizeF size(width, height);
    // The image is made before resizing, so an oversized request fails before the view is shown.
    auto image = scaledImage(size, scale);
    if (!image) return std::nullopt;
    view.resize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    view.show();
    // After the resize the layout is activated again and posted events are flushed, so queued
    // layout work is done before drawing.
    if (QLayout* layout = view.layout()) layout->activate();
    QApplication::sendPostedEvents();
    view.render(&*image);
    // Hidden again after drawing; the view remains the caller's.
    view.hide();
    return image;
}

std::optional<QImage> renderMenuBar(const Request& request, Appearance appearance) {
    const SystemSnapshot snapshot = OffscreenRenderer::snapshot(request.scenario);
    const MetricHistory history = OffscreenRenderer::history(request.scenario);
    const MetricFormatter formatter(request.settings.general);

    MenuBarRenderModel model;
    // One rendered item for each enabled item, in the settings' order.
    for (const auto& item : request.settings.menuBar.enabledItems())
        model.items.push_back(MenuBarRenderModel::render(item, snapshot, history, formatter, request.settings));
    model.spacing = MenuBarSettings::itemSpacing;
    model.usesMonospacedDigits = true;
    model.usesFixedWidth = true;
    model.isStale = false;

    MenuBarContentView view;
    view.setAppearance(appearance);
    view.update(model);
    // At least 24 wide, even when no item is enabled.
    const double width = std::max(menuBarMinimumWidth, static_cast<double>(view.cachedWidth()));
    const double height = Design::MenuBar::statusBarThickness;
    if (width <= 0 || height <= 0) return std::nullopt;

    auto image = scaledImage(QSizeF(width, height), request.scale);
    if (!image) return std::nullopt;
    // The view is resized so that paint works within the image's logical size.
    view.resize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));

    // The strip's grey first, then the readouts over it, in logical pixels at the
    // image's scale.
    image->fill(menuBarBackdrop(appearance));
    QPainter painter(&*image);
    // A painter that failed to begin yields no image.
    if (!painter.isActive()) return std::nullopt;
    view.paint(painter);
    painter.end();
    return image;
}

std::optional<QImage> renderImage(const Request& request, PreviewEngine& previews) {
    const Appearance appearance = request.isDark ? Appearance::dark : Appearance::light;
    // The menu bar never goes through PreviewHosts.
    if (request.surface == Surface::menuBar) return renderMenuBar(request, appearance);
    const auto host = PreviewHosts::make(request, appearance, previews);
    if (!host) return std::nullopt;
    // Work queued while building the host is run before the host is measured and drawn.
    previews.runPendingWork();
    return renderHosted(*host, appearance, PreviewHosts::minimumWidth(request), request.scale);
}

Expected<std::filesystem::path> render(const Request& request, const std::filesystem::path& directory,
                                       PreviewEngine& previews) {
    // Both render and encoding failures report the same description for the surface.
    const RenderError failed{request.surface};
    const auto image = renderImage(request, previews);
    if (!image) return Error{failed.description()};
    const auto bytes = pngData(*image);
    if (!bytes) return Error{failed.description()};

    // The directory is made only after the image has been encoded.
    if (const Status made = makeDirectory(directory); !made) return made.error();
    const std::filesystem::path file = directory / request.fileName();
    if (const Status written = writeFile(file, *bytes); !written) return written.error();
    // On success the result is the path of the written file.
    return file;
}

}  // namespace corvane::OffscreenRenderer
