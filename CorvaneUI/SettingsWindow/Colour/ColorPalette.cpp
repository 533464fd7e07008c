/*
 * Builds the palette a colour chip opens: round preset swatches in rows, the colour editor, and a
 * reset link while a colour of the user's is stored. Every choice goes through the shared
 * ColorPaletteState: a preset click stores that preset's colour, the reset stores none, and the
 * editor writes through an HSBBinding on the same state. After a preset or the reset is chosen,
 * the palette dismisses itself, through the given close callback or else by closing its window.
 * When the stored colour changes elsewhere, setCurrent must be called so that the state and every
 * preset's ring follow it.
 */
#include "CorvaneUI/SettingsWindow/Colour/ColorPalette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "CorvaneUI/Design/LabelText.h"
#include "CorvaneUI/Design/SymbolProvider.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorEditor.h"
#include "CorvaneUI/SettingsWindow/Controls/PaneForm.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsAccessibility.h"
#include "CorvaneUI/SettingsWindow/SettingsRule.h"

namespace corvane {

using PaneForm::text;

// MARK: a preset

ColorPresetButton::ColorPresetButton(const ColorPaletteModel::Preset& preset, QWidget* parent) : QAbstractButton(parent), preset_(preset) {
    SettingsControlsAccessibility::install();
    const QString name = PaneForm::text(preset.name);
    // The object name joins "preset" and the name, so the Red preset is "presetRed".
    setObjectName(QStringLiteral("preset") + name);
    setToolTip(name);
    setAccessibleName(name);
    setCursor(Qt::ArrowCursor);
    // The size is fixed at the hint, 26 by 26 (see sizeHint).
    setFixedSize(sizeHint());
}

QSize ColorPresetButton::sizeHint() const {
    // The swatch's 20 plus 3 of padding on each side gives 26; the padding holds the selection
    // ring drawn outside the swatch.
    const int side = static_cast<int>(ColorPaletteModel::presetSide + 2 * ColorPaletteModel::presetPadding);
    return QSize(side, side);
}

// The colour is looked up from the widget's own palette on every call rather than kept, so it
// follows a switch of appearance.
QColor ColorPresetButton::color() const { return ColorPaletteModel::presetColor(preset_, appearanceOf(palette())); }

void ColorPresetButton::setCurrent(const QColor& current) {
    current_ = current;
    // current_ is kept so that a palette change can check the selection again; a repaint happens
    // only when the selection flips.
    const bool selected = ColorPaletteModel::isSelected(color(), current_);
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void ColorPresetButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // The preset is a system colour of the appearance: whether it is chosen may change with it.
    if (event->type() == QEvent::PaletteChange) setCurrent(current_);
}

bool ColorPresetButton::hitButton(const QPoint& pos) const {
    // Only presses inside the circle inscribed in the widget count, so the corners are not
    // clickable. With a width of 26 the radius is 13, which includes the ring's padding. The 0.5
    // measures from the pixel's centre.
    const QPointF centre = QRectF(rect()).center();
    const qreal dx = pos.x() + 0.5 - centre.x(), dy = pos.y() + 0.5 - centre.y();
    const qreal radius = width() / 2.0;
    return dx * dx + dy * dy <= radius * radius;
}

void ColorPresetButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = appearanceOf(palette());
    const QPointF centre = QRectF(rect()).center();
    // The swatch has radius 10; the 1-pixel outline is drawn at 9.5 so that it stays inside the
    // swatch's edge.
    const qreal radius = ColorPaletteModel::presetSide / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    painter.drawEllipse(centre, radius, radius);
    QColor outline = Design::Palette::primaryText(appearance);
    outline.setAlphaF(outline.alphaF() * 0.15f);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outline, 1));
    painter.drawEllipse(centre, radius - 0.5, radius - 0.5);
    if (selected_) {
        // The outer edge is 13. A 2-pixel pen centred at 12 covers 11 to 13, which leaves a
        // 1-pixel gap outside the 10-radius swatch.
        const qreal outer = radius + ColorPaletteModel::presetPadding;
        painter.setPen(QPen(Design::Palette::accent(appearance), 2));
        painter.drawEllipse(centre, outer - 1, outer - 1);
    }
}

// MARK: the palette

namespace {

// The reset: a link in the accent colour, its title after the symbol.
class ResetLink : public QToolButton {
public:
    // The shown text goes through LabelText::of, while a screen reader gets the title unchanged.
    explicit ResetLink(const QString& title) {
        setObjectName("resetButton");
        setText(LabelText::of(title));
        setAccessibleName(title);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setFont(Design::Text::font(12, Design::Text::Weight::regular));
        tint();
    }

protected:
    void changeEvent(QEvent* event) override {
        QToolButton::changeEvent(event);
        // tint() calls setPalette, which raises another PaletteChange; the flag stops that event
        // from tinting again.
        if (event->type() == QEvent::PaletteChange && !tinting_) tint();
    }

private:
    // The text and the icon both take the accent of the current appearance. The icon is rendered
    // as an image in that one colour, so it is rebuilt on every tint.
    void tint() {
        tinting_ = true;
        const QColor accent = Design::Palette::accent(appearanceOf(palette()));
        QPalette p = palette();
        p.setColor(QPalette::ButtonText, accent);
        setPalette(p);
        setIcon(QIcon(QPixmap::fromImage(SymbolProvider::image(PaneForm::text(ColorPaletteModel::resetSymbol), 12, accent, 2))));
        setIconSize(QSize(12, 12));
        tinting_ = false;
    }

    bool tinting_ = false;
};

}  // namespace

ColorPalette::ColorPalette(std::shared_ptr<ColorPaletteState> state, bool isOverridden, QString defaultTitle,
                           std::function<void()> close, ScreenColorSampler* sampler, QWidget* parent)
    : GlassBackdrop(GlassBackdropModel::Material::hudWindow, parent), state_(std::move(state)), close_(std::move(close)) {
    setObjectName("colorPalette");
    setFixedWidth(static_cast<int>(ColorPaletteModel::width));
    setFont(Design::Text::font(12, Design::Text::Weight::regular));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(ColorPaletteModel::padding, ColorPaletteModel::padding, ColorPaletteModel::padding, ColorPaletteModel::padding);
    column->setSpacing(ColorPaletteModel::spacing);
    column->setSizeConstraint(QLayout::SetFixedSize);

    const auto& all = ColorPaletteModel::presets();
    // Each pass makes one row of presetsPerRow buttons; the twelve presets give rows starting at 0
    // and 6. The inner bound on all.size() lets a last row be short.
    for (size_t first = 0; first < all.size(); first += ColorPaletteModel::presetsPerRow) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(ColorPaletteModel::spacing);
        for (size_t i = first; i < first + ColorPaletteModel::presetsPerRow && i < all.size(); ++i) {
            auto* button = new ColorPresetButton(all[i]);
            // The lambda captures the button so the click knows which preset was chosen.
            connect(button, &QAbstractButton::clicked, this, [this, button] { choosePreset(button); });
            presets_.push_back(button);
            line->addWidget(button);
        }
        // The stretch keeps the swatches packed to the left.
        line->addStretch(1);
        column->addLayout(line);
    }
    column->addWidget(new SettingsRule(Qt::Horizontal));

    // The editor shares state_ through the binding, and its dismiss request closes this palette
    // the same way a preset does.
    editor_ = new ColorEditor(HSBBinding{state_}, [this] { dismiss(); }, sampler);
    // 220 less 12 of padding on each side leaves 196.
    editor_->setFixedWidth(static_cast<int>(ColorPaletteModel::width) - 2 * ColorPaletteModel::padding);
    column->addWidget(editor_);

    // Without a stored colour of the user's there is no reset link, and reset_ stays null.
    if (isOverridden) {
        column->addWidget(new SettingsRule(Qt::Horizontal));
        reset_ = new ResetLink(defaultTitle);
        connect(reset_, &QToolButton::clicked, this, [this] {
            // None stands for the built-in colour.
            state_->choose(std::nullopt);
            dismiss();
        });
        column->addWidget(reset_, 0, Qt::AlignLeft);
    }

    // The rings are seeded only after all buttons exist. shown() comes last, so the editor starts
    // from the current colour.
    for (ColorPresetButton* button : presets_) button->setCurrent(state_->current());
    state_->shown();
}

ColorPalette::~ColorPalette() = default;

void ColorPalette::setCurrent(const QColor& current) {
    // The state comes first, so the editor can follow a colour that moved by at least the
    // tolerance; then each ring is checked against the new colour.
    state_->setCurrent(current);
    for (ColorPresetButton* button : presets_) button->setCurrent(current);
}

void ColorPalette::choosePreset(const ColorPresetButton* button) {
    // The preset's colour in the appearance of the moment, kept as a fixed colour.
    const auto color = toThemeColor(button->color());
    if (!color) return;
    state_->choose(*color);
    dismiss();
}

void ColorPalette::dismiss() {
    // A given close callback takes precedence over closing the top-level window.
    if (close_) {
        close_();
        return;
    }
    window()->close();
}

}  // namespace corvane
