/*
 * Maps each symbol name to one of two sources and draws it in a tint. The sources are an outline
 * built here from Qt path operations in a 16 × 16 box, or an SVG file of the Adwaita icon theme
 * found in the system's data folders. paint looks the name up in the entries table, then takes one
 * of two routes. It either fills the cached outline, scaled to a square centred in the target
 * rectangle, or renders the icon into an image at device resolution and paints the tint through
 * its shape. Three process-wide caches, each behind its own mutex, keep parsed SVG renderers,
 * built outlines and tinted images; image wraps paint to give a standalone square picture.
 */
#include "CorvaneUI/Design/SymbolProvider.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include <QFile>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTransform>

namespace corvane::SymbolProvider {

namespace {

// Turns a line or outline into the filled area its stroke would cover, so a symbol can be drawn
// with a brush and no pen; simplified() merges overlapping parts, which the path's default
// odd-even fill would otherwise leave hollow.
QPainterPath stroked(const QPainterPath& path, qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

// Small wrappers that put one shape in a path, so shapes can be united, subtracted or stroked in a
// single expression.
QPainterPath circle(QPointF centre, qreal radius) {
    QPainterPath p;
    p.addEllipse(centre, radius, radius);
    return p;
}

QPainterPath roundedRect(QRectF r, qreal radius) {
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

QPainterPath line(QPointF a, QPointF b) {
    QPainterPath p(a);
    p.lineTo(b);
    return p;
}

// A processor: a framed die with three pins on every side.
QPainterPath cpuPath() {
    // The frame is a 1.2 wide stroke, so its outer edge lies at 3.5 − 0.6 = 2.9; the top pins,
    // from 1 to 3.2, overlap it, and the final simplified() fuses pins, frame and die into one
    // shape.
    QPainterPath p = stroked(roundedRect(QRectF(3.5, 3.5, 9, 9), 1.5), 1.2);
    p.addRect(QRectF(6, 6, 4, 4));
    for (qreal x : {5.5, 8.0, 10.5}) {
        p.addRect(QRectF(x - 0.5, 1, 1, 2.2));
        p.addRect(QRectF(x - 0.5, 12.8, 1, 2.2));
        p.addRect(QRectF(1, x - 0.5, 2.2, 1));
        p.addRect(QRectF(12.8, x - 0.5, 2.2, 1));
    }
    return p.simplified();
}

// A memory module: a long board with chips and a row of contacts.
QPainterPath memoryChipPath() {
    QPainterPath p = stroked(roundedRect(QRectF(1.5, 4, 13, 7), 1), 1.2);
    for (qreal x : {3.5, 7.0, 10.5}) p.addRect(QRectF(x, 5.8, 2, 3.4));
    // Contacts start at x = 2.8 and step by 2.1 while x < 14: 2.8, 4.9, 7.0, 9.1, 11.2 and 13.3,
    // six in all, hanging from y 11.6, the lower edge of the board's stroke (11 + 0.6).
    for (qreal x = 2.8; x < 14; x += 2.1) p.addRect(QRectF(x, 11.6, 0.9, 2));
    return p.simplified();
}

// An open cube seen from a corner, every edge drawn.
QPainterPath cubePath() {
    QPainterPath edges;
    const QPointF top(8, 1.5), upperLeft(2.5, 4.5), upperRight(13.5, 4.5), centre(8, 7.5);
    const QPointF lowerLeft(2.5, 11.5), lowerRight(13.5, 11.5), bottom(8, 14.5);
    // The outer hexagon runs through the six outer corners; the three lines from the centre add
    // the inner edges, and everything is stroked at once.
    edges.moveTo(top);
    edges.lineTo(upperRight);
    edges.lineTo(lowerRight);
    edges.lineTo(bottom);
    edges.lineTo(lowerLeft);
    edges.lineTo(upperLeft);
    edges.closeSubpath();
    edges.addPath(line(upperLeft, centre));
    edges.addPath(line(centre, upperRight));
    edges.addPath(line(centre, bottom));
    return stroked(edges, 1.1);
}

// A thermometer filled to half.
QPainterPath thermometerPath() {
    // Tube and bulb are united before stroking, so the outline has no seam where they meet; the
    // inner disc and the bar overlap between y 9.7 and 11 and are merged as the mercury.
    QPainterPath outline = roundedRect(QRectF(6, 1.5, 4, 9), 2);
    outline = outline.united(circle(QPointF(8, 11.5), 3.2));
    QPainterPath p = stroked(outline, 1.1);
    p.addPath(circle(QPointF(8, 11.5), 1.8));
    p.addRect(QRectF(7.35, 6, 1.3, 5));
    return p.simplified();
}

QPainterPath boltPath() {
    // One closed polygon, filled as it stands and never stroked.
    QPainterPath p;
    p.moveTo(9.5, 0.8);
    p.lineTo(2.8, 9.2);
    p.lineTo(7.4, 9.2);
    p.lineTo(6.3, 15.2);
    p.lineTo(13.2, 6.6);
    p.lineTo(8.6, 6.6);
    p.closeSubpath();
    return p;
}

// Three curved blades around a hub.
QPainterPath fanPath() {
    // One blade from the hub at (8, 8) out and back; the loop turns it about the hub by 0, 120 and
    // 240 degrees and unites the three.
    QPainterPath blade;
    blade.moveTo(8, 8);
    blade.cubicTo(6.5, 5.5, 6.2, 2.2, 8.6, 1.4);
    blade.cubicTo(11.2, 0.8, 11.4, 4.6, 8, 8);
    blade.closeSubpath();
    QPainterPath p;
    for (int i = 0; i < 3; ++i) {
        QTransform t;
        t.translate(8, 8);
        t.rotate(120.0 * i);
        t.translate(-8, -8);
        p = p.united(t.map(blade));
    }
    p = p.united(circle(QPointF(8, 8), 1.9));
    // The hub disc is united in, then a smaller hole is cut from its middle.
    return p.subtracted(circle(QPointF(8, 8), 0.8));
}

QPainterPath minusCirclePath() {
    QPainterPath p = stroked(circle(QPointF(8, 8), 6.4), 1.2);
    p.addRoundedRect(QRectF(4.6, 7.35, 6.8, 1.3), 0.6, 0.6);
    return p.simplified();
}

QPainterPath arrowDownCircleFillPath() {
    QPainterPath arrow = line(QPointF(8, 4), QPointF(8, 11.2));
    arrow.addPath(line(QPointF(5, 8.5), QPointF(8, 11.5)));
    arrow.addPath(line(QPointF(11, 8.5), QPointF(8, 11.5)));
    // The disc is solid and the stroked arrow is cut out of it, so the arrow shows whatever lies
    // behind the symbol; the cross below works the same way.
    return circle(QPointF(8, 8), 7).subtracted(stroked(arrow, 1.5));
}

QPainterPath xmarkCircleFillPath() {
    QPainterPath cross = line(QPointF(5.4, 5.4), QPointF(10.6, 10.6));
    cross.addPath(line(QPointF(10.6, 5.4), QPointF(5.4, 10.6)));
    return circle(QPointF(8, 8), 7).subtracted(stroked(cross, 1.5));
}

QPainterPath arrowDownPath() {
    QPainterPath arrow = line(QPointF(8, 2), QPointF(8, 13.5));
    arrow.addPath(line(QPointF(3.5, 9.2), QPointF(8, 13.8)));
    arrow.addPath(line(QPointF(12.5, 9.2), QPointF(8, 13.8)));
    return stroked(arrow, 1.5);
}

QPainterPath infoCirclePath() {
    QPainterPath p = stroked(circle(QPointF(8, 8), 6.4), 1.2);
    p.addPath(circle(QPointF(8, 4.9), 0.95));
    p.addRoundedRect(QRectF(7.3, 6.8, 1.4, 5.2), 0.6, 0.6);
    return p.simplified();
}

// A mains plug: a rounded body with two prongs above and the cord below.
QPainterPath powerPlugPath() {
    // The prongs end at 5.5, inside the body's top at 5, and the cord starts at 10.5, inside its
    // bottom at 11; simplified() fuses them into one outline.
    QPainterPath p = roundedRect(QRectF(4, 5, 8, 6), 2);
    p.addRoundedRect(QRectF(5.6, 1, 1.4, 4.5), 0.6, 0.6);
    p.addRoundedRect(QRectF(9, 1, 1.4, 4.5), 0.6, 0.6);
    p.addRect(QRectF(7.2, 10.5, 1.6, 4.5));
    return p.simplified();
}

// A filled disc with a honeycomb of holes.
QPainterPath hexagonGridFillPath() {
    QPainterPath holes = circle(QPointF(8, 8), 1.15);
    for (int i = 0; i < 6; ++i) {
        // Six holes on a ring of radius 3.6 around the central one, at 30, 90, 150, 210, 270 and
        // 330 degrees.
        const double a = M_PI / 3 * i + M_PI / 6;
        holes.addPath(circle(QPointF(8 + 3.6 * std::cos(a), 8 + 3.6 * std::sin(a)), 1.15));
    }
    return circle(QPointF(8, 8), 7).subtracted(holes);
}

// A screen with the bar along its top edge.
QPainterPath menuBarRectanglePath() {
    QPainterPath p = stroked(roundedRect(QRectF(1.5, 2.5, 13, 11), 1.8), 1.2);
    p.addRect(QRectF(2, 3, 12, 2.6));
    return p.simplified();
}

// A window in front of a larger rectangle.
QPainterPath windowOnRectanglePath() {
    QPainterPath back = stroked(roundedRect(QRectF(1.5, 1.5, 13, 9.5), 1.5), 1.1);
    const QRectF front(4.5, 6, 10, 8.5);
    // Cutting a rectangle one unit larger than the front window out of the back outline leaves a
    // gap, so the two frames never touch.
    back = back.subtracted(roundedRect(front.adjusted(-1, -1, 1, 1), 2));
    QPainterPath p = stroked(roundedRect(front, 1.5), 1.1);
    p.addRect(QRectF(5, 6.5, 9, 1.8));
    return back.united(p.simplified());
}

// In each table row just one of iconFile and path is set, and paint chooses its route by path.
struct Entry {
    const char* name;
    const char* iconFile;  // under the theme's scalable folder, or null for an own path
    QPainterPath (*path)();
};

// Every symbol the views name. Theme icons where Adwaita has a fitting one.
const Entry entries[] = {
    {"cpu", nullptr, cpuPath},
    {"memorychip", nullptr, memoryChipPath},
    {"cube.transparent", nullptr, cubePath},
    {"network", "status/network-transmit-receive-symbolic.svg", nullptr},
    {"internaldrive", "devices/drive-harddisk-symbolic.svg", nullptr},
    {"battery.100", "status/battery-level-100-symbolic.svg", nullptr},
    {"battery.75", "status/battery-level-70-symbolic.svg", nullptr},
    {"thermometer.medium", nullptr, thermometerPath},
    {"list.bullet.rectangle", "actions/view-list-bullet-symbolic.svg", nullptr},
    {"desktopcomputer", "devices/computer-symbolic.svg", nullptr},
    {"bolt", nullptr, boltPath},
    {"fan", nullptr, fanPath},
    {"clock", "legacy/preferences-system-time-symbolic.svg", nullptr},
    {"minus.circle", nullptr, minusCirclePath},
    {"exclamationmark.triangle", "status/dialog-warning-symbolic.svg", nullptr},
    {"exclamationmark.triangle.fill", "status/dialog-warning-symbolic.svg", nullptr},
    {"lock", "status/changes-prevent-symbolic.svg", nullptr},
    {"arrow.down", nullptr, arrowDownPath},
    {"arrow.down.circle.fill", nullptr, arrowDownCircleFillPath},
    {"arrow.uturn.backward", "actions/edit-undo-symbolic.svg", nullptr},
    {"powerplug", nullptr, powerPlugPath},
    {"gearshape", "emblems/emblem-system-symbolic.svg", nullptr},
    {"gearshape.fill", "emblems/emblem-system-symbolic.svg", nullptr},
    {"power", "actions/system-shutdown-symbolic.svg", nullptr},
    {"chevron.right", "actions/go-next-symbolic.svg", nullptr},
    {"chevron.down", "actions/go-down-symbolic.svg", nullptr},
    {"chevron.up", "actions/go-up-symbolic.svg", nullptr},
    {"eject.fill", "actions/media-eject-symbolic.svg", nullptr},
    {"menubar.rectangle", nullptr, menuBarRectanglePath},
    {"macwindow.on.rectangle", nullptr, windowOnRectanglePath},
    {"bell.badge", "legacy/preferences-system-notifications-symbolic.svg", nullptr},
    {"paintpalette", "legacy/preferences-color-symbolic.svg", nullptr},
    {"keyboard", "devices/input-keyboard-symbolic.svg", nullptr},
    {"info.circle", nullptr, infoCirclePath},
    {"trash", "places/user-trash-symbolic.svg", nullptr},
    {"plus", "actions/list-add-symbolic.svg", nullptr},
    {"ellipsis", "actions/view-more-horizontal-symbolic.svg", nullptr},
    {"wifi", "status/network-wireless-signal-excellent-symbolic.svg", nullptr},
    {"xmark.circle.fill", nullptr, xmarkCircleFillPath},
    {"circle.hexagongrid.fill", nullptr, hexagonGridFillPath},
    {"eyedropper", "actions/color-select-symbolic.svg", nullptr},
};

// A linear scan of the table: the first row with an equal name wins, and an unknown name gives
// null, which the public functions treat as nothing to draw.
const Entry* find(const QString& name) {
    for (const Entry& e : entries)
        if (name == QLatin1String(e.name)) return &e;
    return nullptr;
}

// QStandardPaths searches the user and system data folders, and /usr/share is tried directly when
// that finds nothing; an empty result means the icon is not installed.
QString iconPath(const char* file) {
    const QString relative = QStringLiteral("icons/Adwaita/scalable/") + QString::fromLatin1(file);
    QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (found.isEmpty() && QFile::exists(QStringLiteral("/usr/share/") + relative)) found = QStringLiteral("/usr/share/") + relative;
    return found;
}

// Parsed icons, kept for the life of the process (a few dozen small files).
std::shared_ptr<QSvgRenderer> renderer(const char* file) {
    // A missing file or an invalid SVG is cached as null too, so it is looked for only once;
    // callers share ownership, so a renderer stays alive after the lock is released.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<QSvgRenderer>> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    std::shared_ptr<QSvgRenderer> r;
    const QString path = iconPath(file);
    if (!path.isEmpty()) {
        r = std::make_shared<QSvgRenderer>(path);
        if (!r->isValid()) r.reset();
    }
    cache.emplace(file, r);
    return r;
}

// The largest square centred in rect: for 40 × 20 at the origin, side 20 gives the square (10, 0,
// 20, 20).
QRectF square(const QRectF& rect) {
    const qreal side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

}  // namespace

// In the table's order, which is what makes the list stable.
QStringList names() {
    QStringList list;
    for (const Entry& e : entries) list << QString::fromLatin1(e.name);
    return list;
}

bool contains(const QString& name) { return find(name) != nullptr; }

QString source(const QString& name) {
    const Entry* e = find(name);
    if (!e) return {};
    // Rows drawn here report "own path" in place of a file.
    return e->iconFile ? QString::fromLatin1(e->iconFile) : QStringLiteral("own path");
}

QPainterPath ownPath(const QString& name) {
    const Entry* e = find(name);
    // Built afresh at each call, unlike the cached outline that paint uses.
    return e && e->path ? e->path() : QPainterPath();
}

// Our own outline of an entry, built once: some are simplified unions of shapes,
// too costly to build again at every paint of a view that repaints each second.
const QPainterPath& cachedPath(const Entry& e) {
    // std::map never moves its nodes on insertion and nothing is erased, so the returned reference
    // stays valid after the lock is released.
    static std::mutex mutex;
    static std::map<const Entry*, QPainterPath> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(&e);
    if (it == cache.end()) it = cache.emplace(&e, e.path()).first;
    return it->second;
}

// A theme icon in its tint at a size in device pixels: drawn once, then reused.
// The views ask for a handful of sizes and colours; should more ever come, the
// oldest are dropped rather than kept without bound.
QImage tintedLayer(const Entry& e, const QSize& pixels, qreal scale, const QColor& tint) {
    // Every input that changes the pixels: row, size, scale and tint; the defaulted <=> gives the
    // ordering std::map needs.
    struct Key {
        const Entry* entry;
        int width, height;
        qreal scale;
        QRgb rgba;
        auto operator<=>(const Key&) const = default;
    };
    static std::mutex mutex;
    static std::map<Key, QImage> cache;
    static constexpr std::size_t capacity = 256;
    const Key key{&e, pixels.width(), pixels.height(), scale, tint.rgba()};
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end()) return it->second;
    }
    // The lock is not held while the SVG renders; if two callers render the same key at once,
    // emplace keeps the first image and ignores the second.
    const auto svg = renderer(e.iconFile);
    if (!svg) return {};
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        svg->render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
        // SourceIn keeps the icon's alpha and replaces its colour with the tint, so a grey icon
        // becomes a tinted one of the same shape.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(layer.rect(), tint);
    }
    // With the ratio set, drawImage covers the box's logical size: 20 × 20 pixels at scale 2 fill
    // a 10 × 10 box.
    layer.setDevicePixelRatio(scale);
    std::lock_guard lock(mutex);
    // When 256 images are held, all are dropped before the new one goes in.
    if (cache.size() >= capacity) cache.clear();
    cache.emplace(key, layer);
    return layer;
}

bool paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& tint) {
    const Entry* e = find(name);
    // An empty or inverted rectangle draws nothing and reports false, as an unknown name does.
    if (!e || rect.width() <= 0 || rect.height() <= 0) return false;
    const QRectF box = square(rect);
    if (e->path) {
        QTransform t;
        t.translate(box.left(), box.top());
        // Maps the 16 × 16 outline onto the box: a 24 pixel box scales it by 1.5.
        t.scale(box.width() / 16, box.height() / 16);
        // save and restore leave the caller's pen, brush and render hints as they were.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawPath(t.map(cachedPath(*e)));
        painter.restore();
        return true;
    }
    // Theme icons draw in their own grey: render them into a layer at the device's
    // resolution and paint the tint through their shape.
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // Rounded to whole pixels, never below one: a box of side 10.3 at scale 1.5 gives 15 × 15.
    const QSize pixels(std::max(1, qRound(box.width() * scale)), std::max(1, qRound(box.height() * scale)));
    const QImage layer = tintedLayer(*e, pixels, scale, tint);
    // A null layer means the icon file could not be found or parsed.
    if (layer.isNull()) return false;
    painter.drawImage(box.topLeft(), layer);
    return true;
}

QImage image(const QString& name, qreal size, const QColor& tint, qreal scale) {
    if (!contains(name) || size <= 0 || scale <= 0) return {};
    // Size 16 at scale 2 gives a 32 × 32 image that reports 16 logical pixels.
    const int pixels = std::max(1, qRound(size * scale));
    QImage result(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(scale);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // On failure the painter is left to its destructor and a null image is returned.
    if (!paint(painter, name, QRectF(0, 0, size, size), tint)) return {};
    // Ended before returning, so the image is no longer being painted on.
    painter.end();
    return result;
}

}  // namespace corvane::SymbolProvider
