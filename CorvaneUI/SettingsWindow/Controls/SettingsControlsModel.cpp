/*
 * Pure functions turn the settings controls' values into shown numbers, colours, texts and
 * geometry; none of them touches a widget. The slider functions map between a double in a closed
 * range and a whole track position scaled by a factor. An unusable scale counts as 1, and the
 * track's ends map back to the range's exact bounds. The reading and number functions give a
 * screen reader the numbers shown and take a number back, clamped to the range. The look and
 * layout functions pick colours by enabled, hovered and appearance, and size the row menu's face,
 * title and chevron.
 */
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

#include <algorithm>
#include <cmath>

#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane::SettingsControlsModel {

QFont calloutFont() { return Design::Text::font(calloutStyle); }

namespace {

// A scale that is zero, negative, infinite or NaN counts as 1, so the divisions below never divide
// by zero or yield NaN from the scale.
double usableScale(double scale) { return scale > 0 && std::isfinite(scale) ? scale : 1; }

// The whole number a value is shown as, within what an int holds.
int shownNumber(double value, double scale) {
    // Example: 0.375 at scale 100 is 37.5, rounded to 38. A non-finite product becomes 0, and
    // anything past ±2^30 is cut there, so the cast to int cannot overflow.
    const double number = std::round(value * usableScale(scale));
    constexpr double limit = 1 << 30;
    return static_cast<int>(std::clamp(std::isfinite(number) ? number : 0.0, -limit, limit));
}

}  // namespace

SliderTrack sliderTrack(ClosedRange range, double scale) {
    const int minimum = shownNumber(range.lowerBound, scale);
    // An upper bound that shows below the lower one collapses the track to the single position
    // `minimum`.
    return {minimum, std::max(minimum, shownNumber(range.upperBound, scale))};
}

int sliderPosition(double value, ClosedRange range, double scale) {
    const SliderTrack track = sliderTrack(range, scale);
    // A NaN or infinite value sits at the lower end rather than at position 0.
    if (!std::isfinite(value)) return track.minimum;
    return std::clamp(shownNumber(value, scale), track.minimum, track.maximum);
}

double sliderValue(int position, ClosedRange range, double scale) {
    const SliderTrack track = sliderTrack(range, scale);
    // The ends are exact, not a quotient's rounding, and nothing lies beyond them.
    if (position <= track.minimum) return range.lowerBound;
    if (position >= track.maximum) return range.upperBound;
    // Between the ends, the position divides back by the scale: position 37 of range 0 to 1 at
    // scale 100 gives 0.37.
    return std::clamp(position / usableScale(scale), range.lowerBound, range.upperBound);
}

SliderReading sliderReading(double value, ClosedRange range, const SliderSpeech& speech) {
    // These numbers are rounded but not cut to an int's range, unlike the track's.
    const auto shown = [&](double v) { return std::round(v * usableScale(speech.scale)); };
    SliderReading reading;
    // Without a words function, the spoken words stay empty.
    reading.words = speech.words ? QString::fromStdString(speech.words(value)) : QString();
    reading.current = shown(value);
    reading.minimum = shown(range.lowerBound);
    reading.maximum = shown(range.upperBound);
    reading.step = sliderSingleStep;
    return reading;
}

std::optional<double> sliderValueForNumber(double number, ClosedRange range, const SliderSpeech& speech) {
    if (!std::isfinite(number)) return std::nullopt;
    // A number from a screen reader first snaps to a whole shown number: 37.6 at scale 100 becomes
    // 38, then 0.38, before the range clamp.
    const double value = std::round(number) / usableScale(speech.scale);
    // With a scale below 1, a huge number can divide to infinity; that is refused rather than
    // clamped to an end.
    if (!std::isfinite(value)) return std::nullopt;
    return std::clamp(value, range.lowerBound, range.upperBound);
}

QString unavailableText() { return QStringLiteral("Unavailable"); }

QString unavailableAccessibilityLabel() { return QStringLiteral("Not available on this computer"); }

QString cautionAccessibilityLabel(const QString& text) { return QStringLiteral("Warning. ") + text; }

QColor cautionColor(Appearance appearance) {
    return Design::Palette::systemColor(Design::Palette::SystemColor::orange, appearance);
}

RestoreDefaultsTexts restoreDefaultsTexts(const QString& title) {
    RestoreDefaultsTexts t;
    t.button = QStringLiteral("Restore Defaults");
    t.question = QStringLiteral("Restore ") + title + QStringLiteral(" settings to their defaults?");
    t.message = QStringLiteral("Only ") + title + QStringLiteral(" is affected. Other settings are left alone.");
    t.confirm = QStringLiteral("Restore Defaults");
    t.cancel = QStringLiteral("Cancel");
    t.hint = QStringLiteral("Restores ") + title + QStringLiteral(" to its default values");
    return t;
}

QColor listBoxBackground(Appearance appearance) {
    // The text background: white in light, a near-black grey in dark.
    QColor c = appearance == Appearance::dark ? QColor(30, 30, 30) : QColor(255, 255, 255);
    c.setAlphaF(0.5f);
    return c;
}

RowEdge rowEdge(bool isFirst, bool isDropTarget) {
    // A drop target shows its bar even on the first row, which otherwise has no edge.
    if (isDropTarget) return RowEdge::dropBar;
    return isFirst ? RowEdge::none : RowEdge::divider;
}

qreal rowEdgeHeight(RowEdge edge) {
    switch (edge) {
    case RowEdge::none: return 0;
    case RowEdge::divider: return 1;
    case RowEdge::dropBar: return 2;
    }
    // Reached only for a value outside the enum's three cases.
    return 0;
}

QColor rowEdgeColor(RowEdge edge, Appearance appearance) {
    switch (edge) {
    case RowEdge::none: return {};
    case RowEdge::divider: return Design::Palette::separator(appearance);
    case RowEdge::dropBar: return Design::Palette::accent(appearance);
    }
    return {};
}

QColor focusRingColor(Appearance appearance) { return Design::Palette::accent(appearance); }

QRectF focusRingRect(const QRectF& face) {
    const qreal inset = focusRingWidth / 2;
    // Half the ring width on each side, so a stroke of `focusRingWidth` centred on this rect ends
    // at the face's edge.
    return face.adjusted(inset, inset, -inset, -inset);
}

QString moveUpLabel(const QString& itemLabel) { return QStringLiteral("Move ") + itemLabel + QStringLiteral(" up"); }

QString moveDownLabel(const QString& itemLabel) {
    return QStringLiteral("Move ") + itemLabel + QStringLiteral(" down");
}

namespace {

QColor primaryAt(double alpha, Appearance appearance) {
    QColor c = Design::Palette::primaryText(appearance);
    // Scales the palette colour's own alpha rather than replacing it, so an already faint text
    // colour gets fainter still.
    c.setAlphaF(static_cast<float>(c.alphaF() * alpha));
    return c;
}

}  // namespace

ControlLook iconButtonLook(bool enabled, bool hovered, Appearance appearance) {
    // Disabled wins over hovered: a disabled button shows no highlight even under the pointer.
    if (!enabled) return {Design::Palette::quaternaryText(appearance), Qt::transparent};
    if (hovered) return {Design::Palette::primaryText(appearance), primaryAt(0.1, appearance)};
    return {Design::Palette::secondaryText(appearance), Qt::transparent};
}

ControlLook rowMenuLook(bool enabled, bool hovered, Appearance appearance) {
    if (!enabled) return {Design::Palette::quaternaryText(appearance), Qt::transparent};
    return {Design::Palette::tertiaryText(appearance), hovered ? primaryAt(0.08, appearance) : QColor(Qt::transparent)};
}

RowMenuLayout rowMenuLayout(const QString& title, std::optional<qreal> width, const TextMeasure& measure) {
    // Everything on the face but the title: both paddings, the chevron, and the minimum gap with a
    // spacing on each side.
    const qreal chrome = rowMenuPadding.left() + rowMenuSpacing + rowMenuMinimumGap + rowMenuSpacing +
                         rowMenuChevronSide + rowMenuPadding.right();
    const qreal lineHeight = std::ceil(measure.lineHeight());
    // The face is as tall as the taller of one text line and the chevron.
    const qreal height = rowMenuPadding.top() + std::max(lineHeight, rowMenuChevronSide) + rowMenuPadding.bottom();
    const qreal fullTitle = std::ceil(measure.width(title));

    RowMenuLayout l;
    // Without a width, the face fits the whole title, so `room` equals the title's width and
    // nothing is elided. A negative width counts as 0.
    const qreal faceWidth = width ? std::max(*width, 0.0) : chrome + fullTitle;
    const qreal room = std::max(faceWidth - chrome, 0.0);
    // Example: width 120 and chrome 40 leave 80; a title 100 wide is elided to fit 80, and the
    // title rect below is 80 wide.
    l.shownTitle = fullTitle <= room ? title : measure.elided(title, room);
    l.size = QSizeF(faceWidth, height);
    // Title and chevron are each centred vertically. The chevron keeps its padding from the right
    // edge whatever the title's width.
    l.title = QRectF(rowMenuPadding.left(), (height - lineHeight) / 2, std::min(fullTitle, room), lineHeight);
    l.chevron = QRectF(faceWidth - rowMenuPadding.right() - rowMenuChevronSide, (height - rowMenuChevronSide) / 2,
                       rowMenuChevronSide, rowMenuChevronSide);
    return l;
}

}  // namespace corvane::SettingsControlsModel
