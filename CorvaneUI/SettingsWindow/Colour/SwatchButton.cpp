/*
 * A colour chip that opens a popup palette and holds only a guarded pointer to it. A click goes to
 * openPalette, which builds a ColorPalette from facts_ and the setter, places it under or above
 * the chip, and focuses a preset. setFacts keeps the spoken text, the open palette and the drawing
 * in step. HoverFade drives the hover background, and the chip closes its palette when destroyed.
 */
#include "CorvaneUI/SettingsWindow/Colour/SwatchButton.h"

#include <QConicalGradient>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/Design/HoverFade.h"
#include "CorvaneUI/Design/SymbolProvider.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorPalette.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorPaletteModel.h"
#include "CorvaneUI/SettingsWindow/Controls/FocusRing.h"
#include "CorvaneUI/SettingsWindow/Controls/PaneForm.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsAccessibility.h"

namespace corvane {

using PaneForm::text;

// Tab-only focus means a click does not take the keyboard. The size is fixed to sizeHint so the
// chip never stretches. HoverFade repaints on each step of its fade.
SwatchButton::SwatchButton(ColorRowFacts facts, Setter set, ScreenColorSampler* sampler, QWidget* parent)
    : QAbstractButton(parent), facts_(std::move(facts)), set_(std::move(set)), sampler_(sampler) {
    SettingsControlsAccessibility::install();
    setObjectName("swatchButton");
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    hover_ = new HoverFade([this] { update(); }, this);
    connect(this, &QAbstractButton::clicked, this, [this] { openPalette(); });
    applyAccessibility();
}

// palette_ is a QPointer, so a popup that already closed and deleted itself reads as null here and
// is skipped.
SwatchButton::~SwatchButton() {
    // An open palette belongs to the screen, not to us; it closes with its chip.
    if (palette_) palette_->close();
}

QSize SwatchButton::sizeHint() const { return ColorRowModel::chipSize().toSize(); }

// Equal facts return at once, sparing the accessibility update and the repaint.
void SwatchButton::setFacts(ColorRowFacts facts) {
    if (facts == facts_) return;
    facts_ = std::move(facts);
    applyAccessibility();
    if (palette_) palette_->setCurrent(facts_.current);
    update();
}

void SwatchButton::applyAccessibility() {
    setAccessibleName(QString::fromStdString(ColorRowModel::chipLabel(facts_)));
    AccessibleValue::set(this, QString::fromStdString(ColorRowModel::chipValue(facts_)));
}

// A second click while the palette is open returns the same popup. Qt::Popup closes it on an
// outside click, and WA_DeleteOnClose then deletes it, which nulls palette_, so the next click
// builds a fresh one. The chip's palette is copied so the popup follows the same appearance.
ColorPalette* SwatchButton::openPalette() {
    if (palette_) return palette_;
    auto state = ColorPaletteState::make(facts_.current, set_);
    auto* popup = new ColorPalette(std::move(state), facts_.isOverridden, QString::fromStdString(facts_.defaultTitle),
                                   {}, sampler_);
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setPalette(QWidget::palette());
    palette_ = popup;
    // Placement happens before show, so the popup appears in its final position.
    place(popup);
    popup->show();
    // The keyboard starts on the chosen preset (the first when none is), so Tab
    // and Space work in the palette from the start.
    ColorPresetButton* start = popup->presetButtons().front();
    // If several presets report selected, the last one wins.
    for (ColorPresetButton* preset : popup->presetButtons())
        if (preset->isSelected()) start = preset;
    start->setFocus(Qt::PopupFocusReason);
    return popup;
}

// adjustSize first gives the popup its natural size. It is centred on the chip: a 40-wide chip and
// a 200-wide popup put it 80 pixels left of the chip's left edge.
void SwatchButton::place(QWidget* popup) const {
    popup->adjustSize();
    const QSize size = popup->size();
    const QPoint below = mapToGlobal(QPoint(width() / 2 - size.width() / 2, height() + ColorRowModel::paletteGap));
    QRect frame(below, size);
    const QScreen* shown = screen();
    // Without a screen the popup stays below the chip, unclamped.
    if (shown) {
        const QRect room = shown->availableGeometry();
        // Under the chip when it fits, else above it; never off the screen's sides.
        if (frame.bottom() > room.bottom())
            frame.moveBottom(mapToGlobal(QPoint(0, 0)).y() - ColorRowModel::paletteGap - 1);
        // Right is checked before left, so a popup wider than the room ends flush left. Top is
        // checked last, so one taller than the room ends flush top.
        if (frame.right() > room.right()) frame.moveRight(room.right());
        if (frame.left() < room.left()) frame.moveLeft(room.left());
        if (frame.top() < room.top()) frame.moveTop(room.top());
    }
    popup->move(frame.topLeft());
}

bool SwatchButton::isHovering() const { return hover_->isHovering(); }
qreal SwatchButton::hoverLevel() const { return hover_->level(); }

void SwatchButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    hover_->setHovering(true);
}

void SwatchButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    hover_->setHovering(false);
}

void SwatchButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // Enabling changes the swatch opacity and the chevron colour, and a palette change switches
    // the appearance colours, so both repaint.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) update();
}

// The whole rectangle counts as a hit, rounded corners included.
bool SwatchButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

// Drawing order is background at the hover level, swatch, outline, chevron, then focus ring.
// save/restore limits the half opacity of a disabled chip to the swatch and its outline.
void SwatchButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = appearanceOf(QWidget::palette());
    const bool enabled = isEnabled();
    const QRectF bounds(rect());

    QPainterPath chip;
    chip.addRoundedRect(bounds, ColorRowModel::chipRadius, ColorRowModel::chipRadius);
    painter.fillPath(chip, ColorRowModel::chipBackground(hover_->level(), enabled, appearance));

    const QRectF swatch(ColorRowModel::chipHorizontal, ColorRowModel::chipVertical, ColorRowModel::swatchSide, ColorRowModel::swatchSide);
    QPainterPath rounded;
    rounded.addRoundedRect(swatch, ColorRowModel::swatchRadius, ColorRowModel::swatchRadius);
    painter.save();
    painter.setOpacity(enabled ? 1 : 0.5);
    if (facts_.showsSpectrum) {
        QConicalGradient spectrum(swatch.center(), 0);
        const auto colors = ColorPaletteModel::spectrum(appearance);
        // Conical stops are spaced a twelfth of a turn apart around the swatch centre, starting at
        // angle 0.
        for (size_t i = 0; i < colors.size(); ++i) spectrum.setColorAt(static_cast<qreal>(i) / 12, colors[i]);
        painter.fillPath(rounded, spectrum);
    } else {
        painter.fillPath(rounded, facts_.current);
    }
    QColor outline = Design::Palette::primaryText(appearance);
    outline.setAlphaF(outline.alphaF() * 0.15f);
    painter.setPen(QPen(outline, 1));
    painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), ColorRowModel::swatchRadius - 0.5, ColorRowModel::swatchRadius - 0.5);
    painter.restore();

    const QColor chevron = enabled ? Design::Palette::tertiaryText(appearance) : Design::Palette::quaternaryText(appearance);
    // The chevron sits chipSpacing to the right of the swatch, centred vertically in the chip.
    const QRectF mark(swatch.right() + ColorRowModel::chipSpacing, (bounds.height() - ColorRowModel::chevronSize) / 2, ColorRowModel::chevronSize,
                      ColorRowModel::chevronSize);
    SymbolProvider::paint(painter, PaneForm::text(ColorRowModel::chevronSymbol), mark, chevron);
    // Tab reaches the chip; without the ring nothing would show that it did.
    if (hasFocus()) FocusRing::paint(painter, bounds, ColorRowModel::chipRadius, appearance);
}

}  // namespace corvane
