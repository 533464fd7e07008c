#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "CorvaneUI/Charts/ClosedRange.h"
#include "CorvaneUI/Design/DesignTokens.h"

namespace corvane {

class TextMeasure;

// The numbers, texts and colours of the shared settings controls, so tests read
// them as tables and the widgets only lay out and paint what they are given.
namespace SettingsControlsModel {

// The smaller running text of the panes: footnotes, cautions and badges.
inline constexpr Design::Text::Style calloutStyle{11, Design::Text::Weight::regular, false};
QFont calloutFont();
inline constexpr qreal controlRadius = 6;

// MARK: slider

inline constexpr qreal sliderSpacing = 12;       // between the track and the value
inline constexpr qreal sliderBoundSpacing = 4;   // between the track and its end labels
inline constexpr qreal sliderMinimumWidth = 150;
inline constexpr qreal sliderValueWidth = 52;
// A slider's value reads as a whole number in the unit it is shown in: the value
// times `scale` (1 for a length shown in pixels, 100 for a fraction shown as a
// percentage), rounded half away from zero as the shown texts round it. The track
// runs over those whole numbers, so every way of moving it lands on a value as
// shown: an arrow key moves it by one, Page Up and Page Down by ten, Home and End
// to its ends, and a screen reader is told that it moves in steps of one.
inline constexpr int sliderSingleStep = 1;
inline constexpr int sliderPageStep = 10;
struct SliderTrack {
    int minimum = 0;
    int maximum = 0;

    bool operator==(const SliderTrack&) const = default;
};
// A scale that is not a positive finite number counts as 1.
SliderTrack sliderTrack(ClosedRange range, double scale);
int sliderPosition(double value, ClosedRange range, double scale);  // within the track
// The value at a place of the track; its ends are the range's own ends, exactly.
double sliderValue(int position, ClosedRange range, double scale);

// How a slider's value is said to a screen reader: in words ("220 pixels", "90
// percent") and as the number shown, the value times `scale` rounded half away
// from zero as the shown texts round it (a fraction shown as "90%" is 90).
struct SliderSpeech {
    std::function<std::string(double)> words;
    double scale = 1;
};
// What the track, the part of a slider that takes the keyboard focus, tells a
// screen reader instead of its position: the value in words (its value text and
// description), the number shown between the range's ends as shown, and how far
// one step of the keys moves in that unit.
struct SliderReading {
    QString words;
    double current = 0;
    double minimum = 0;
    double maximum = 0;
    double step = 0;

    bool operator==(const SliderReading&) const = default;
};
SliderReading sliderReading(double value, ClosedRange range, const SliderSpeech& speech);
// The value a screen reader asks for by the number it reads: that number made
// whole, as a key would leave it, within the range; none for a number that names
// no value (not finite).
std::optional<double> sliderValueForNumber(double number, ClosedRange range, const SliderSpeech& speech);

// MARK: badge, caution, footnote

inline constexpr qreal badgeSpacing = 4;
inline constexpr qreal cautionSpacing = 6;
QString unavailableText();                   // what sighted users read
QString unavailableAccessibilityLabel();     // what a screen reader says instead
QString cautionAccessibilityLabel(const QString& text);
// The one orange of the caution symbol.
QColor cautionColor(Appearance appearance);

// MARK: restore defaults

struct RestoreDefaultsTexts {
    QString button;
    QString question;   // the confirmation's title
    QString message;
    QString confirm;    // the destructive action
    QString cancel;
    QString hint;       // the button's accessibility hint

    bool operator==(const RestoreDefaultsTexts&) const = default;
};
// `title` is what the button restores ("Appearance", "Desktop Widget").
RestoreDefaultsTexts restoreDefaultsTexts(const QString& title);

// MARK: list box and rows

// Behind the rows: the text background at half opacity.
QColor listBoxBackground(Appearance appearance);
inline constexpr qreal listBoxBorderWidth = 1;

// What sits on a row's top edge: the accent bar of a drop target (also on the
// first row, and instead of the divider), the divider between rows, or nothing
// above the first row.
enum class RowEdge { none, divider, dropBar };
RowEdge rowEdge(bool isFirst, bool isDropTarget);
qreal rowEdgeHeight(RowEdge edge);
QColor rowEdgeColor(RowEdge edge, Appearance appearance);  // invalid for none
inline constexpr QMarginsF rowPadding{8, 6, 8, 6};

// MARK: module label

inline constexpr qreal moduleLabelSpacing = 6;
inline constexpr qreal moduleSymbolFrame = 18;  // the symbol's column, whatever its shape
inline constexpr qreal moduleSymbolSide = 14;

// MARK: keyboard focus

// The ring a control of a list row draws while it has the keyboard focus, as the
// sidebar's rows draw theirs: a 2-point line in the accent colour just inside the
// control's rounded face.
inline constexpr qreal focusRingWidth = 2;
QColor focusRingColor(Appearance appearance);
QRectF focusRingRect(const QRectF& face);  // the line's centre

// MARK: icon button and reorder controls

inline constexpr qreal iconButtonSide = 22;
inline constexpr qreal iconButtonSymbolSide = 11;
inline constexpr qreal reorderSpacing = 2;
QString moveUpLabel(const QString& itemLabel);
QString moveDownLabel(const QString& itemLabel);

// The colours of a hover-highlighted control. `background` is the fill at full
// hover; it is transparent when the control shows no highlight.
struct ControlLook {
    QColor foreground;
    QColor background;

    bool operator==(const ControlLook&) const = default;
};
// Quaternary text when disabled (and no highlight, hovered or not); primary text
// over a faint fill while hovered; secondary text otherwise.
ControlLook iconButtonLook(bool enabled, bool hovered, Appearance appearance);
// The menu's chevron is tertiary text (quaternary when disabled); the face takes
// a fainter fill than the icon button's while hovered and enabled.
ControlLook rowMenuLook(bool enabled, bool hovered, Appearance appearance);

// MARK: row menu

inline constexpr qreal rowMenuSpacing = 4;
inline constexpr qreal rowMenuMinimumGap = 4;
inline constexpr qreal rowMenuChevronSide = 9;
inline constexpr QMarginsF rowMenuPadding{4, 3, 4, 3};

struct RowMenuLayout {
    QSizeF size;
    QRectF title;
    QRectF chevron;
    QString shownTitle;  // the title, cut at the tail with "…" when it does not fit

    bool operator==(const RowMenuLayout&) const = default;
};
// Without a width the face takes the title's full width; with one it keeps it and
// the title gives way.
RowMenuLayout rowMenuLayout(const QString& title, std::optional<qreal> width, const TextMeasure& measure);

}  // namespace SettingsControlsModel

}  // namespace corvane
