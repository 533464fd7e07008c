#pragma once

#include <optional>

#include <QColor>
#include <QEasingCurve>
#include <QFont>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneKit/Settings/ThemeSettings.h"

class QPalette;

namespace corvane {

// The appearance a view is drawn in. Colours that differ between light and dark
// are looked up with it; nothing reads the appearance behind a view's back.
enum class Appearance { light, dark };

// The one source of the visual constants of every view: spacing, radii, text
// styles, colours, animations and the chart and menu-bar drawing sizes. Sizes are
// logical pixels (a point on a scale-1 screen), so a view drawn at scale 2 keeps
// its proportions.
namespace Design {

namespace Space {
inline constexpr qreal hairline = 1;
inline constexpr qreal xxs = 2;
inline constexpr qreal xs = 4;
inline constexpr qreal s = 6;
inline constexpr qreal m = 8;
inline constexpr qreal l = 12;
inline constexpr qreal xl = 16;
inline constexpr qreal xxl = 24;
inline constexpr qreal panelInset = 14;
inline constexpr qreal moduleVertical = 10;
inline constexpr qreal rowGap = 12;
}  // namespace Space

namespace Radius {
inline constexpr qreal panel = 12;
inline constexpr qreal card = 8;
inline constexpr qreal control = 6;
inline constexpr qreal bar = 2.5;
}  // namespace Radius

namespace Text {
// Medium draws with the medium face; semibold and bold both with the bold face.
enum class Weight { regular, medium, semibold, bold };

// A text style as numbers, so tables of styles can be compared in tests.
struct Style {
    int size = 11;  // logical pixels
    Weight weight = Weight::regular;
    bool monospacedDigits = false;

    bool operator==(const Style&) const = default;
};

inline constexpr Style sectionHeaderStyle{11, Weight::semibold, false};
inline constexpr Style labelStyle{11, Weight::regular, false};
inline constexpr Style bodyStyle{11, Weight::regular, false};
inline constexpr Style captionStyle{10, Weight::regular, false};
inline constexpr Style microStyle{9, Weight::regular, false};
inline constexpr Style valueStyle{11, Weight::medium, true};
inline constexpr Style headlineStyle{20, Weight::medium, true};
inline constexpr Style desktopWidgetValueStyle{14, Weight::medium, true};
inline constexpr Style desktopWidgetDetailValueStyle{10, Weight::medium, true};

// The caption size as a plain number.
inline constexpr qreal captionSize = 10;

// The font of a style: the application's family list (Roboto, then the DejaVu
// faces for the glyphs it lacks) at the style's pixel size and weight. The face
// has digits of one width in every weight, so changing numbers never shift.
QFont font(Style style);
// A font of the application's families at any pixel size and weight, for drawing
// code with sizes of its own (the menu-bar readouts).
QFont font(qreal pixelSize, Weight weight);
// The mapped weight: medium stays medium, semibold and bold become bold.
QFont::Weight qtWeight(Weight weight);

// The tokens, each created once on first use.
const QFont& sectionHeader();
const QFont& label();
const QFont& body();
const QFont& caption();
const QFont& micro();
const QFont& value();
const QFont& headline();
const QFont& desktopWidgetValue();
const QFont& desktopWidgetDetailValue();
}  // namespace Text

namespace Palette {
// The text levels, separator and track of each appearance, from one table.
QColor primaryText(Appearance appearance);
QColor secondaryText(Appearance appearance);
QColor tertiaryText(Appearance appearance);
QColor quaternaryText(Appearance appearance);
QColor separator(Appearance appearance);
// The background of bars and empty chart baselines: black at alpha 0.25 in light,
// white at alpha 0.24 in dark (the two alphas differ on purpose).
QColor track(Appearance appearance);
// White at the given alpha: the highlights and edges of the glass surfaces.
QColor white(double alpha);
// The desktop's highlight colour, read anew on each call so a change of the
// desktop palette shows at the next draw; the built-in blue without an application.
QColor accent(Appearance appearance);

// The system colours the built-in metric colours and the colour palette's presets
// are picked from.
enum class SystemColor { blue, green, purple, teal, indigo, orange, gray, red, yellow, mint, cyan, pink };
QColor systemColor(SystemColor color, Appearance appearance);

// The built-in colour of a source. Memory and power share green; processes and
// system share gray.
SystemColor defaultMetricColor(CollectorID source);
QColor defaultMetric(CollectorID source, Appearance appearance);
// The user's colour for the source from `theme` (sRGB, opaque), else the built-in one.
QColor metric(CollectorID source, Appearance appearance, const ThemeSettings& theme);
// The same over the settings store's current theme, read at each call, so a theme
// change shows at the next draw.
QColor metric(CollectorID source, Appearance appearance);
}  // namespace Palette

namespace Motion {
// An animation as the views run it: a duration in seconds and the curve.
struct Animation {
    double duration = 0;
    QEasingCurve curve;

    bool operator==(const Animation& other) const { return duration == other.duration && curve == other.curve; }
};

// Ease-out: the cubic Bézier (0,0) (0.58,1).
QEasingCurve easeOut();
// Ease-in: the cubic Bézier (0.42,0) (1,1).
QEasingCurve easeIn();

inline constexpr double valueDuration = 0.18;
inline constexpr double disclosureDuration = 0.18;
inline constexpr double chartRevealDuration = 0.12;
inline constexpr double presentDuration = 0.14;
inline constexpr double hoverDuration = 0.12;

const Animation& value();
const Animation& disclosure();
const Animation& chartReveal();
const Animation& present();
const Animation& hover();

// Whether the desktop asks to reduce motion. Set by whoever follows the desktop's
// animation setting; off until then.
bool reduceMotion();
void setReduceMotion(bool reduce);

// The animation unchanged, or none when motion is reduced at the time of the call:
// a change with no animation is applied at once.
std::optional<Animation> respectingAccessibility(const Animation& animation);
std::optional<Animation> respectingAccessibility(const Animation& animation, bool reduce);
}  // namespace Motion

namespace Chart {
inline constexpr qreal sparklineHeight = 28;
inline constexpr qreal detailHeight = 64;
inline constexpr qreal lineWidth = 1.5;
inline constexpr double fillOpacity = 0.16;
inline constexpr double gridOpacity = 0.08;
inline constexpr int minimumPoints = 3;
}  // namespace Chart

namespace MenuBar {
inline constexpr qreal valueFontSize = 12;
inline constexpr qreal captionFontSize = 9;
inline constexpr qreal stackedValueFontSize = 10;
inline constexpr qreal stackedCaptionFontSize = 8;
inline constexpr qreal sideLabelFontSize = 7;
inline constexpr qreal stackedRowGap = 1;
inline constexpr qreal graphWidth = 34;
inline constexpr qreal graphHeight = 11;
inline constexpr qreal horizontalInset = 3;
// The height of the status strip, of the settings preview strip and of rendered
// menu-bar images.
inline constexpr qreal statusBarThickness = 24;
}  // namespace MenuBar

}  // namespace Design

// Whether a palette is a dark one: its window colour is darker than mid-grey.
bool isDark(const QPalette& palette);
Appearance appearanceOf(const QPalette& palette);

// Theme colours and Qt colours: an opaque sRGB colour from a theme colour, and the
// theme colour of a Qt colour, each component clamped to 0...1 (extended-range
// colours included); none for an invalid colour.
QColor toQColor(const ThemeColor& color);
std::optional<ThemeColor> toThemeColor(const QColor& color);

}  // namespace corvane
