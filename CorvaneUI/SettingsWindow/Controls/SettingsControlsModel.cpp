#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"

#include <algorithm>
#include <cmath>

#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane::SettingsControlsModel {

QFont calloutFont() { return Design::Text::font(calloutStyle); }

int sliderPosition(double value, ClosedRange range) {
    const double span = range.upperBound - range.lowerBound;
    if (!(span > 0) || !std::isfinite(value)) return 0;
    const double fraction = std::clamp((value - range.lowerBound) / span, 0.0, 1.0);
    return static_cast<int>(std::lround(fraction * sliderTicks));
}

double sliderValue(int position, ClosedRange range) {
    const int clamped = std::clamp(position, 0, sliderTicks);
    if (clamped == sliderTicks) return range.upperBound;  // the end is exact, not a sum's rounding
    return range.lowerBound + (range.upperBound - range.lowerBound) * clamped / sliderTicks;
}

SliderReading sliderReading(double value, ClosedRange range, const SliderSpeech& speech) {
    const auto shown = [&](double v) { return std::round(v * speech.scale); };
    SliderReading reading;
    reading.words = speech.words ? QString::fromStdString(speech.words(value)) : QString();
    reading.current = shown(value);
    reading.minimum = shown(range.lowerBound);
    reading.maximum = shown(range.upperBound);
    reading.step = (range.upperBound - range.lowerBound) * speech.scale / sliderTicks;
    return reading;
}

std::optional<double> sliderValueForNumber(double number, ClosedRange range, const SliderSpeech& speech) {
    const double value = number / speech.scale;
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
    if (isDropTarget) return RowEdge::dropBar;
    return isFirst ? RowEdge::none : RowEdge::divider;
}

qreal rowEdgeHeight(RowEdge edge) {
    switch (edge) {
    case RowEdge::none: return 0;
    case RowEdge::divider: return 1;
    case RowEdge::dropBar: return 2;
    }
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

QString moveUpLabel(const QString& itemLabel) { return QStringLiteral("Move ") + itemLabel + QStringLiteral(" up"); }

QString moveDownLabel(const QString& itemLabel) {
    return QStringLiteral("Move ") + itemLabel + QStringLiteral(" down");
}

namespace {

QColor primaryAt(double alpha, Appearance appearance) {
    QColor c = Design::Palette::primaryText(appearance);
    c.setAlphaF(static_cast<float>(c.alphaF() * alpha));
    return c;
}

}  // namespace

ControlLook iconButtonLook(bool enabled, bool hovered, Appearance appearance) {
    if (!enabled) return {Design::Palette::quaternaryText(appearance), Qt::transparent};
    if (hovered) return {Design::Palette::primaryText(appearance), primaryAt(0.1, appearance)};
    return {Design::Palette::secondaryText(appearance), Qt::transparent};
}

ControlLook rowMenuLook(bool enabled, bool hovered, Appearance appearance) {
    if (!enabled) return {Design::Palette::quaternaryText(appearance), Qt::transparent};
    return {Design::Palette::tertiaryText(appearance), hovered ? primaryAt(0.08, appearance) : QColor(Qt::transparent)};
}

RowMenuLayout rowMenuLayout(const QString& title, std::optional<qreal> width, const TextMeasure& measure) {
    const qreal chrome = rowMenuPadding.left() + rowMenuSpacing + rowMenuMinimumGap + rowMenuSpacing +
                         rowMenuChevronSide + rowMenuPadding.right();
    const qreal lineHeight = std::ceil(measure.lineHeight());
    const qreal height = rowMenuPadding.top() + std::max(lineHeight, rowMenuChevronSide) + rowMenuPadding.bottom();
    const qreal fullTitle = std::ceil(measure.width(title));

    RowMenuLayout l;
    const qreal faceWidth = width ? std::max(*width, 0.0) : chrome + fullTitle;
    const qreal room = std::max(faceWidth - chrome, 0.0);
    l.shownTitle = fullTitle <= room ? title : measure.elided(title, room);
    l.size = QSizeF(faceWidth, height);
    l.title = QRectF(rowMenuPadding.left(), (height - lineHeight) / 2, std::min(fullTitle, room), lineHeight);
    l.chevron = QRectF(faceWidth - rowMenuPadding.right() - rowMenuChevronSide, (height - rowMenuChevronSide) / 2,
                       rowMenuChevronSide, rowMenuChevronSide);
    return l;
}

}  // namespace corvane::SettingsControlsModel
