#pragma once

#include <filesystem>
#include <optional>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QSize>
#include <QSizeF>

#include "CorvaneKit/Model/Expected.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Render/PreviewEngine.h"
#include "CorvaneUI/Render/RenderError.h"
#include "CorvaneUI/Render/RenderRequest.h"

class QWidget;

namespace corvane::OffscreenRenderer {

// Draws one request into "<directory>/<fileName>" as PNG, without showing a window
// or sampling the machine, and returns the file's path. The menu bar is drawn
// directly from its render model; the other surfaces through their preview hosts
// over `previews`. Needs a QApplication. The failure's message is the renderer's
// own error text (RenderError) when nothing could be drawn or encoded, else the
// file system's reason the folder or the file could not be made. Whatever holds
// the file's name is replaced as a whole, a link included (never written
// through); a folder of that name stays and the picture fails. Main thread only.
Expected<std::filesystem::path> render(const Request& request, const std::filesystem::path& directory,
                                       PreviewEngine& previews);

// The picture of a request, at its scale (the image's device pixel ratio), or none.
std::optional<QImage> renderImage(const Request& request, PreviewEngine& previews);

// A view laid out at its fitting size, at least `minimumWidth` wide and 1 high,
// drawn in `appearance` at `scale`; none when the bitmap would be out of bounds.
std::optional<QImage> renderHosted(QWidget& view, Appearance appearance, double minimumWidth, double scale);

// The menu-bar readouts of the request's enabled items on an opaque strip of the
// backdrop colour, as high as the status strip and at least 24 wide; none when the
// strip cannot be drawn.
std::optional<QImage> renderMenuBar(const Request& request, Appearance appearance);

// The pixel size of a logical size at a scale, each side rounded halves away from
// zero; none unless both are finite and within 1...32768.
std::optional<QSize> pixelSize(QSizeF size, double scale);

// A transparent bitmap of that pixel size whose device pixel ratio is `scale`, so
// painting on it uses logical coordinates; none when pixelSize() refuses.
std::optional<QImage> scaledImage(QSizeF size, double scale);

// The image encoded as PNG; none for an empty image or when encoding fails.
std::optional<QByteArray> pngData(const QImage& image);

// The grey behind the menu-bar readouts: white 0.13 in dark, 0.96 in light.
QColor menuBarBackdrop(Appearance appearance);

// The widget palette hosted surfaces are drawn with, so standard controls follow
// the request's appearance as they would follow the desktop's.
QPalette palette(Appearance appearance);

}  // namespace corvane::OffscreenRenderer
