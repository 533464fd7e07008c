/*
 * Builds the colour editor and wires it both ways through its HSBBinding. Picks on the square and
 * slider, committed hex text and the eyedropper's result are written through the binding. The
 * binding's hsb observable calls follow(), which pushes the colour back into the square, the
 * slider and the unfocused hex field. The sampler's unavailableReason observable calls
 * followSampler() to enable or disable the eyedropper. The subscriptions are held in tokens_.
 */
#include "CorvaneUI/SettingsWindow/Colour/ColorEditor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/SymbolProvider.h"
#include "CorvaneUI/Desktop/ScreenColorSampler.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorEditorModel.h"
#include "CorvaneUI/SettingsWindow/Colour/ColorSquare.h"
#include "CorvaneUI/SettingsWindow/Colour/HueSlider.h"
#include "CorvaneUI/SettingsWindow/Controls/PaneForm.h"

namespace corvane {

using PaneForm::text;

namespace {

// The eyedropper: its symbol alone, in the secondary text colour (the quaternary
// one while disabled), the whole 22-point square taking clicks.
class SampleButton : public QToolButton {
public:
    SampleButton() {
        setObjectName("sampleButton");
        setFixedSize(static_cast<int>(ColorEditorModel::sampleButtonSide), static_cast<int>(ColorEditorModel::sampleButtonSide));
        setCursor(Qt::ArrowCursor);
        setAccessibleName(PaneForm::text(ColorEditorModel::sampleLabel));
        // TabFocus lets the keyboard reach the button without a mouse click taking focus from the
        // hex field.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Appearance appearance = appearanceOf(palette());
        // The tint depends on isEnabled(), so changing the enabled state must be followed by a
        // repaint.
        const QColor tint = isEnabled() ? Design::Palette::secondaryText(appearance)
                                        : Design::Palette::quaternaryText(appearance);
        const qreal side = ColorEditorModel::sampleSymbolSize;
        // This centres the symbol. For example, a 16-point symbol in the 22-point button starts 3
        // points in on each axis.
        const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        SymbolProvider::paint(painter, PaneForm::text(ColorEditorModel::sampleSymbol), box, tint);
    }
};

}  // namespace

ColorEditor::ColorEditor(HSBBinding hsb, std::function<void()> willSample, ScreenColorSampler* sampler,
                         QWidget* parent)
    : QWidget(parent), hsb_(std::move(hsb)), willSample_(std::move(willSample)), sampler_(sampler) {
    setObjectName("colorEditor");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ColorEditorModel::spacing);

    square_ = new ColorSquare;
    slider_ = new HueSlider;
    column->addWidget(square_);
    column->addWidget(slider_);

    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(ColorEditorModel::hexRowSpacing);
    hexField_ = new QLineEdit;
    hexField_->setObjectName("hexField");
    hexField_->setPlaceholderText(text(ColorEditorModel::hexTitle));
    hexField_->setAccessibleName(text(ColorEditorModel::hexLabel));
    hexField_->setFixedWidth(static_cast<int>(ColorEditorModel::hexFieldWidth));
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    // The style hint lets Qt pick another monospaced font when the named one is missing, so the
    // hex digits keep an even width.
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    hexField_->setFont(mono);
    line->addWidget(hexField_);
    line->addStretch(1);
    sampleButton_ = new SampleButton;
    line->addWidget(sampleButton_);
    column->addLayout(line);

    // The lambda holds its own copy of the binding, so the pick handlers do not reach the editor
    // through this.
    const auto write = [binding = hsb_](const HSB& value) { binding.set(value); };
    square_->onPick = write;
    slider_->onPick = write;
    // editingFinished fires on Return and when the field loses focus.
    connect(hexField_, &QLineEdit::editingFinished, this, &ColorEditor::commitHex);
    connect(sampleButton_, &QToolButton::clicked, this, &ColorEditor::sample);

    // This also fires for colours the editor wrote itself, which is how a pick reaches the other
    // control.
    tokens_.push_back(hsb_.state->hsb().subscribe([this](const HSB& value) { follow(value); }));
    if (sampler_) tokens_.push_back(sampler_->unavailableReason().subscribe([this](const auto&) { followSampler(); }));
    // Applying the current colour now puts the square and slider in place before any change
    // arrives.
    follow(hsb_.get());
    // The field shows the colour from the start, focused or not.
    hexField_->setText(QString::fromStdString(hexString(hsb_.get().themeColor())));
    // Sets the eyedropper's enabled state and tooltip once at construction. Later changes come
    // through the subscription.
    followSampler();
}

ColorEditor::~ColorEditor() = default;

void ColorEditor::follow(const HSB& hsb) {
    square_->setHSB(hsb);
    slider_->setHSB(hsb);
    // While the user types, the text is theirs.
    if (!hexField_->hasFocus()) hexField_->setText(QString::fromStdString(hexString(hsb.themeColor())));
}

void ColorEditor::commitHex() {
    // Text that does not parse as hex keeps the current colour and gets back that colour's hex
    // text.
    const ColorEditorModel::HexCommit commit = ColorEditorModel::commitHex(hexField_->text().toStdString(), hsb_.get());
    hsb_.set(commit.hsb);
    // follow() leaves the field alone while it has focus, so the committed or restored text is
    // written here.
    hexField_->setText(QString::fromStdString(commit.text));
}

void ColorEditor::followSampler() {
    const std::optional<std::string> reason =
        sampler_ ? sampler_->unavailableReason().value() : std::optional<std::string>(std::string(ColorEditorModel::noSampler));
    sampleButton_->setEnabled(!reason);
    sampleButton_->setToolTip(reason ? QString::fromStdString(*reason) : text(ColorEditorModel::sampleToolTip));
    // The description is cleared while the eyedropper is available, so no stale reason is read
    // out.
    sampleButton_->setAccessibleDescription(reason ? QString::fromStdString(*reason) : QString());
    // Repaints so the symbol's tint matches the new enabled state.
    sampleButton_->update();
}

void ColorEditor::sample() {
    // This guard covers calls from code while the button is disabled.
    if (!sampler_ || sampler_->unavailableReason().value()) return;
    // The sampler pointer is read into a local before willSample for the same reason as the
    // binding.
    ScreenColorSampler* sampler = sampler_;
    // Copied first: the palette may close, and this editor go, in willSample.
    HSBBinding binding = hsb_;
    if (willSample_) willSample_();
    sampler->sample([binding](std::optional<ThemeColor> color) {
        // A nullopt answer, as when nothing is picked, leaves the colour unchanged.
        if (color) binding.set(HSB::of(*color));
    });
}

}  // namespace corvane
