/*
 * Turns the style, colour and motion tables into Qt values. The text tokens build a QFont from the
 * shared family list, a rounded pixel size and a mapped weight, and each named token caches its
 * font in a function-local static. Palette colours come from light and dark pairs picked by
 * appearance. Metric colours take the theme's colour first, else a system colour chosen per
 * collector. Motion animations are cached the same way, and a relaxed atomic flag decides whether
 * respectingAccessibility hands them back or returns nothing.
 */
#include "CorvaneUI/Design/DesignTokens.h"

#include <algorithm>
#include <atomic>

#include <QGuiApplication>
#include <QPalette>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Design/DesignFonts.h"

namespace corvane {

namespace Design {

namespace Text {

// Semibold falls through to the bold case, so both give QFont::Bold; the return after the switch
// covers values outside the enum.
QFont::Weight qtWeight(Weight weight) {
    switch (weight) {
        case Weight::regular: return QFont::Normal;
        case Weight::medium: return QFont::Medium;
        case Weight::semibold:
        case Weight::bold: return QFont::Bold;
    }
    return QFont::Normal;
}

// Sizes round to the nearest whole pixel, so 10.4 gives 10 and 10.5 gives 11; a size that rounds
// to 0 or below is raised to 1.
QFont font(qreal pixelSize, Weight weight) {
    QFont f;
    // The order of the family list decides which face supplies a glyph; the sans-serif hint
    // applies only when none of the families can be matched.
    f.setFamilies(DesignFonts::families());
    f.setStyleHint(QFont::SansSerif);
    // Pixel sizes keep every style the same on screens of any dots-per-inch value.
    // The styles use whole sizes; fractional drawing sizes round to the nearest pixel.
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    f.setWeight(qtWeight(weight));
    f.setKerning(true);
    return f;
}

QFont font(Style style) { return font(style.size, style.weight); }

// Each font is built on the first call and kept for the program's life, so the returned reference
// stays valid; C++ makes that first construction thread-safe.
const QFont& sectionHeader() { static const QFont f = font(sectionHeaderStyle); return f; }
const QFont& label() { static const QFont f = font(labelStyle); return f; }
const QFont& body() { static const QFont f = font(bodyStyle); return f; }
const QFont& caption() { static const QFont f = font(captionStyle); return f; }
const QFont& micro() { static const QFont f = font(microStyle); return f; }
const QFont& value() { static const QFont f = font(valueStyle); return f; }
const QFont& headline() { static const QFont f = font(headlineStyle); return f; }
const QFont& desktopWidgetValue() { static const QFont f = font(desktopWidgetValueStyle); return f; }
const QFont& desktopWidgetDetailValue() { static const QFont f = font(desktopWidgetDetailValueStyle); return f; }

}  // namespace Text

namespace Palette {

namespace {

// Dark is returned only for Appearance::dark; any other value gets the light colour.
struct Pair {
    QColor light;
    QColor dark;
    QColor pick(Appearance a) const { return a == Appearance::dark ? dark : light; }
};

// Alpha is a fraction of full opacity, so 0.85 means 85 % opaque.
QColor rgba(int r, int g, int b, double alpha) {
    QColor c(r, g, b);
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// The neutral colours: text levels and separator are black or white at falling
// alphas; the track's alpha differs between the two appearances (0.25 and 0.24).
const Pair& primaryPair() { static const Pair p{rgba(0, 0, 0, 0.85), rgba(255, 255, 255, 0.85)}; return p; }
const Pair& secondaryPair() { static const Pair p{rgba(0, 0, 0, 0.50), rgba(255, 255, 255, 0.55)}; return p; }
const Pair& tertiaryPair() { static const Pair p{rgba(0, 0, 0, 0.26), rgba(255, 255, 255, 0.25)}; return p; }
const Pair& quaternaryPair() { static const Pair p{rgba(0, 0, 0, 0.10), rgba(255, 255, 255, 0.10)}; return p; }
const Pair& separatorPair() { static const Pair p{rgba(0, 0, 0, 0.10), rgba(255, 255, 255, 0.10)}; return p; }
const Pair& trackPair() { static const Pair p{rgba(0, 0, 0, 0.25), rgba(255, 255, 255, 0.24)}; return p; }

// The system colours, a little brighter in dark appearance.
const Pair& systemPair(SystemColor color) {
    // All twelve pairs are built together on the first call to systemPair and reused afterwards.
    static const Pair blue{QColor(0, 122, 255), QColor(10, 132, 255)};
    static const Pair green{QColor(52, 199, 89), QColor(48, 209, 88)};
    static const Pair purple{QColor(175, 82, 222), QColor(191, 90, 242)};
    static const Pair teal{QColor(48, 176, 199), QColor(64, 200, 224)};
    static const Pair indigo{QColor(88, 86, 214), QColor(94, 92, 230)};
    static const Pair orange{QColor(255, 149, 0), QColor(255, 159, 10)};
    static const Pair gray{QColor(142, 142, 147), QColor(152, 152, 157)};
    static const Pair red{QColor(255, 59, 48), QColor(255, 69, 58)};
    static const Pair yellow{QColor(255, 204, 0), QColor(255, 214, 10)};
    static const Pair mint{QColor(0, 199, 190), QColor(99, 230, 226)};
    static const Pair cyan{QColor(50, 173, 230), QColor(100, 210, 255)};
    static const Pair pink{QColor(255, 45, 85), QColor(255, 55, 95)};
    switch (color) {
        case SystemColor::blue: return blue;
        case SystemColor::green: return green;
        case SystemColor::purple: return purple;
        case SystemColor::teal: return teal;
        case SystemColor::indigo: return indigo;
        case SystemColor::orange: return orange;
        case SystemColor::gray: return gray;
        case SystemColor::red: return red;
        case SystemColor::yellow: return yellow;
        case SystemColor::mint: return mint;
        case SystemColor::cyan: return cyan;
        case SystemColor::pink: return pink;
    }
    // Gray is returned for a value outside the enum.
    return gray;
}

}  // namespace

QColor primaryText(Appearance a) { return primaryPair().pick(a); }
QColor secondaryText(Appearance a) { return secondaryPair().pick(a); }
QColor tertiaryText(Appearance a) { return tertiaryPair().pick(a); }
QColor quaternaryText(Appearance a) { return quaternaryPair().pick(a); }
QColor separator(Appearance a) { return separatorPair().pick(a); }
QColor track(Appearance a) { return trackPair().pick(a); }
QColor white(double alpha) { return rgba(255, 255, 255, alpha); }

// Only a QGuiApplication has a desktop palette. With no application, a plain QCoreApplication, or
// an invalid highlight colour, the accent falls back to the system blue for the appearance.
QColor accent(Appearance a) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QColor highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
        if (highlight.isValid()) return highlight;
    }
    return systemColor(SystemColor::blue, a);
}

QColor systemColor(SystemColor color, Appearance a) { return systemPair(color).pick(a); }

// Gray is returned for a collector value outside the enum.
SystemColor defaultMetricColor(CollectorID source) {
    switch (source) {
        case CollectorID::cpu: return SystemColor::blue;
        case CollectorID::memory: return SystemColor::green;
        case CollectorID::gpu: return SystemColor::purple;
        case CollectorID::network: return SystemColor::teal;
        case CollectorID::disk: return SystemColor::indigo;
        case CollectorID::power: return SystemColor::green;
        case CollectorID::thermal: return SystemColor::orange;
        case CollectorID::processes:
        case CollectorID::system: return SystemColor::gray;
    }
    return SystemColor::gray;
}

QColor defaultMetric(CollectorID source, Appearance a) { return systemColor(defaultMetricColor(source), a); }

// A colour set in the theme goes through toQColor, so it is clamped, made opaque and used the same
// way in both appearances; only the built-in colour depends on the appearance.
QColor metric(CollectorID source, Appearance a, const ThemeSettings& theme) {
    if (const auto color = theme.color(source)) return toQColor(*color);
    return defaultMetric(source, a);
}

// The theme is fetched from the settings store on every call and is not cached here.
QColor metric(CollectorID source, Appearance a) { return metric(source, a, SettingsStore::currentTheme()); }

}  // namespace Palette

namespace Motion {

namespace {
// Relaxed ordering is enough because only the flag's own value is read; no other data is published
// alongside it.
std::atomic<bool> reduceMotionFlag{false};

// The curve has a single segment from the implicit start (0,0) to the end (1,1), shaped by the two
// control points.
QEasingCurve bezier(QPointF c1, QPointF c2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}
}  // namespace

QEasingCurve easeOut() { return bezier(QPointF(0, 0), QPointF(0.58, 1)); }
QEasingCurve easeIn() { return bezier(QPointF(0.42, 0), QPointF(1, 1)); }

// Each animation is built once on first use, like the font tokens.
const Animation& value() { static const Animation a{valueDuration, easeOut()}; return a; }
const Animation& disclosure() { static const Animation a{disclosureDuration, easeOut()}; return a; }
const Animation& chartReveal() { static const Animation a{chartRevealDuration, easeOut()}; return a; }
const Animation& present() { static const Animation a{presentDuration, easeOut()}; return a; }
const Animation& hover() { static const Animation a{hoverDuration, easeOut()}; return a; }

bool reduceMotion() { return reduceMotionFlag.load(std::memory_order_relaxed); }
void setReduceMotion(bool reduce) { reduceMotionFlag.store(reduce, std::memory_order_relaxed); }

// When reduce is true the result is empty, and callers apply the change at once.
std::optional<Animation> respectingAccessibility(const Animation& animation, bool reduce) {
    if (reduce) return std::nullopt;
    return animation;
}

std::optional<Animation> respectingAccessibility(const Animation& animation) {
    return respectingAccessibility(animation, reduceMotion());
}

}  // namespace Motion

}  // namespace Design

// lightnessF is HSL lightness from 0 to 1. A window colour of (30,30,30) has a lightness of about
// 0.12, so it counts as dark; exactly 0.5 counts as light.
bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightnessF() < 0.5; }

Appearance appearanceOf(const QPalette& palette) { return isDark(palette) ? Appearance::dark : Appearance::light; }

// Each component is clamped before conversion, so a red of 1.2 becomes 1.0 and -0.1 becomes 0.
// Alpha is always 1.
QColor toQColor(const ThemeColor& color) {
    return QColor::fromRgbF(static_cast<float>(std::clamp(color.red, 0.0, 1.0)),
                            static_cast<float>(std::clamp(color.green, 0.0, 1.0)),
                            static_cast<float>(std::clamp(color.blue, 0.0, 1.0)), 1.0f);
}

// An invalid colour gives none. Extended-range colours are read as they are, so their components
// may lie outside 0...1. Any other spec, such as HSV, is converted to RGB first, so redF and the
// other getters return RGB components.
std::optional<ThemeColor> toThemeColor(const QColor& color) {
    if (!color.isValid()) return std::nullopt;
    // Extended-range colours keep components outside 0...1; every other spec
    // converts to sRGB first.
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    return ThemeColor(rgb.redF(), rgb.greenF(), rgb.blueF());
}

}  // namespace corvane
