#pragma once

#include <memory>
#include <optional>

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QTransform>

#include "CorvaneUI/Design/AdvanceTextMeasure.h"
#include "CorvaneUI/Design/RollingDigits.h"
#include "CorvaneUI/Design/ShapedTextCache.h"

class QPainter;
class QRegion;
class QVariantAnimation;
class QWidget;

namespace corvane {

// A one-line value text that rolls its changed characters when it changes, for a
// widget that paints the text itself. The widget keeps one per text, hands it every
// new text and paints it into the text's rectangle; the roll runs with the value
// motion and repaints the widget on each frame. Nothing rolls when motion is
// reduced or the widget is not visible (hidden, or clipped away by its parents):
// the new text is shown at once.
//
// A text that changes again mid-roll starts the next roll from the text it was
// rolling to.
class RollingText {
public:
    RollingText(QFont font, QWidget* host, QString text = {});
    ~RollingText();
    RollingText(const RollingText&) = delete;
    RollingText& operator=(const RollingText&) = delete;

    // The latest text given: what the row means, whatever is on screen.
    const QString& text() const { return roll_.to; }
    const QFont& font() const { return glyphs_.font(); }

    // `reduceMotion` is the caller's view of the setting (its context's flag); the
    // desktop's own setting is honoured as well.
    void setText(const QString& text, bool reduceMotion = false);

    bool isRolling() const;
    // How far the roll is, on the motion's curve (1 when at rest).
    double progress() const { return progress_; }
    const RollingDigits& roll() const { return roll_; }
    // The running roll, for whoever drives time itself (tests set its current time).
    QVariantAnimation* animation() const { return animation_.get(); }

    // Draws the text on one line, vertically centred in `rect` and placed by
    // `alignment`'s horizontal part; mid-roll the characters are clipped to the
    // line, so both rows of a rolling column share it.
    // With `repainted`, the part of the host being repainted in the painter's
    // coordinates, characters whose ink lies outside it are not drawn.
    void paint(QPainter& painter, const QRectF& rect, Qt::Alignment alignment,
               const QRegion* repainted = nullptr) const;

    // Where the pixels of the last paint's place may differ between the frames of
    // the current roll at progresses `from` and `to`, in the host's coordinates:
    // the whole line when either is at rest (1), else only the columns that move
    // between the two, and the ink around them. None before the first paint.
    std::optional<QRectF> changedArea(double from, double to) const;

private:
    // Where the text goes at `progress` inside the last paint's rectangle.
    struct Line {
        qreal left = 0;
        qreal top = 0;
        qreal height = 0;
        QRectF clip;  // the line, and sideways as far as characters may reach
    };
    Line lineAt(const QRectF& rect, Qt::Alignment horizontal, double progress) const;
    // How far a character's ink may reach either side of its start: its bounding
    // box, and a pixel for the smoothed edge and the glyph's subpixel place.
    struct Ink {
        qreal left = 0;
        qreal right = 0;
    };
    Ink inkOf(const QString& character) const;
    void settle(const QString& text);
    // Repaints the host where the text changed from the frame at `from`, not the
    // whole host: a roll repaints many times a second.
    void updateText(double from);
    void updateHost(const std::optional<QRectF>& area);

    // The last paint: its rectangle and alignment in the painter's coordinates,
    // and the painter's transformation to the host's.
    struct Painted {
        QRectF rect;
        Qt::Alignment horizontal;
        QTransform transform;
    };

    QWidget* host_;
    RollingDigits roll_;
    double progress_ = 1;
    mutable std::optional<Painted> painted_;
    mutable ShapedTextCache glyphs_;  // the font, and the columns' texts drawn in every frame of a roll
    AdvanceTextMeasure measure_;      // the starts of every new text, measured at each roll's start
    mutable QHash<QString, Ink> ink_;  // by character
    std::unique_ptr<QVariantAnimation> animation_;
};

}  // namespace corvane
