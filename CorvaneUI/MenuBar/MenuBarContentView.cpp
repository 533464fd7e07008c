/*
 * Shows the readouts of a status item as a widget that lets input through and paints nothing of
 * its own background. update reduces a render model to its drawn parts and rebuilds fonts and the
 * shaper only when the digit style changes. It then lays the model out through MenuBarLayout, with
 * symbols resolved and memoised here, and asks for a repaint. paint clears a private layer, lets
 * MenuBarDrawing fill it with the current palette and copies the layer onto the target painter.
 * Appearance and highlight changes only repaint, because the layout does not depend on colour.
 */
#include "CorvaneUI/MenuBar/MenuBarContentView.h"

#include <cmath>
#include <cstring>

#include <QEvent>
#include <QPainter>

#include "CorvaneUI/Design/SymbolProvider.h"

namespace corvane {

namespace {

// A symbol of the shared provider, square at its point size.
class ProvidedSymbol : public MenuBarSymbolTemplate {
public:
    ProvidedSymbol(QString name, qreal pointSize) : name_(std::move(name)), pointSize_(pointSize) {}
    QSizeF size() const override { return QSizeF(pointSize_, pointSize_); }
    QImage tinted(const QColor& color, qreal scale) const override {
        return SymbolProvider::image(name_, pointSize_, color, scale);
    }

private:
    QString name_;
    qreal pointSize_;
};

std::unique_ptr<MenuBarTextShaper> qtShaper(const MenuBarFontSet& fonts) {
    return std::make_unique<QtMenuBarTextShaper>(fonts);
}

}  // namespace

QColor menuBarAlertColor(Appearance appearance) {
    return Design::Palette::systemColor(Design::Palette::SystemColor::red, appearance);
}

MenuBarContentView::MenuBarContentView(QWidget* parent, ShaperFactory shaperFactory)
    : QWidget(parent),
      shaperFactory_(shaperFactory ? std::move(shaperFactory) : ShaperFactory(qtShaper)),
      fonts_(MenuBarFontSet::make(true)),
      texts_(shaperFactory_(fonts_)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

MenuBarContentView::~MenuBarContentView() = default;

bool MenuBarContentView::update(const MenuBarRenderModel& model) {
    // The held model is as drawn, so a new one equal to it is too, and the same.
    if (model_ && *model_ == model) return false;
    MenuBarRenderModel drawn = model.drawnParts();
    if (model_ && *model_ == drawn) return false;
    // The first model always rebuilds the fonts for its own digit choice; resetting the cache
    // drops the texts measured with the old fonts.
    if (!model_ || model_->usesMonospacedDigits != drawn.usesMonospacedDigits) {
        fonts_ = MenuBarFontSet::make(drawn.usesMonospacedDigits);
        texts_.reset(shaperFactory_(fonts_));
    }
    model_ = std::move(drawn);
    layout_ = MenuBarLayout::layOut(*model_, texts_, [this](const std::string& name, qreal pointSize) {
        return symbol(name, pointSize);
    });
    ++layoutCount_;
    updateGeometry();
    QWidget::update();
    return true;
}

std::shared_ptr<const MenuBarSymbolTemplate> MenuBarContentView::symbol(const std::string& name, qreal pointSize) {
    // A name at 16 points is keyed as the name followed by "@16". A name the provider lacks is
    // stored as a null pointer, so the provider is asked once.
    const std::string key = name + "@" + QString::number(pointSize).toStdString();
    if (const auto found = symbols_.find(key); found != symbols_.end()) return found->second;
    std::shared_ptr<const MenuBarSymbolTemplate> image;
    const QString qname = QString::fromStdString(name);
    if (SymbolProvider::contains(qname)) image = std::make_shared<ProvidedSymbol>(qname, pointSize);
    symbols_.emplace(key, image);
    return image;
}

QSize MenuBarContentView::sizeHint() const {
    const int thickness = static_cast<int>(Design::MenuBar::statusBarThickness);
    // A layout 10.2 wide rounds up to 11 and is then raised to the strip's thickness, so an empty
    // layout still gives a square item.
    return QSize(std::max(static_cast<int>(std::ceil(layout_.cachedWidth)), thickness), thickness);
}

void MenuBarContentView::setAppearance(Appearance appearance) {
    if (appearance_ == appearance) return;
    appearance_ = appearance;
    QWidget::update();
}

void MenuBarContentView::followPaletteAppearance() {
    followsPalette_ = true;
    setAppearance(appearanceOf(palette()));
}

void MenuBarContentView::changeEvent(QEvent* event) {
    // Palette changes are ignored until followPaletteAppearance has been called; setAppearance
    // repaints only when the appearance really changed.
    if (event->type() == QEvent::PaletteChange && followsPalette_) setAppearance(appearanceOf(palette()));
    QWidget::changeEvent(event);
}

void MenuBarContentView::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    QWidget::update();
}

MenuBarPalette MenuBarContentView::drawingPalette() const {
    const QColor label =
        highlighted_ ? palette().color(QPalette::HighlightedText) : Design::Palette::primaryText(appearance_);
    return MenuBarPalette::make(label, model_ && model_->isStale, menuBarAlertColor(appearance_),
                                Design::Palette::systemColor(Design::Palette::SystemColor::green, appearance_));
}

void MenuBarContentView::paint(QPainter& painter) {
    if (!model_ || layout_.placements.empty()) return;
    // The horizontal scale of the device transform serves as the pixel ratio, at least 1, so on a
    // 2× screen the layer is twice the widget's size each way.
    const qreal scale = std::max<qreal>(std::abs(painter.deviceTransform().m11()), 1);
    const QSize pixels(static_cast<int>(std::ceil(width() * scale)), static_cast<int>(std::ceil(height() * scale)));
    if (pixels.isEmpty()) return;
    // The layer is reallocated only when its pixel size or ratio changes; otherwise it is reused
    // and cleared.
    if (layer_.size() != pixels || layer_.devicePixelRatio() != scale) {
        layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        layer_.setDevicePixelRatio(scale);
    }
    // Transparent is all zero bytes; a plain clear avoids the raster engine's fill
    // machinery for a few kilobytes.
    std::memset(layer_.bits(), 0, static_cast<std::size_t>(layer_.sizeInBytes()));
    {
        QPainter layerPainter(&layer_);
        // The scope ends the layer's painter, finishing its drawing, before the layer is copied
        // onto `painter`.
        drawing_.draw(layerPainter, layout_.placements, height(), drawingPalette(), texts_);
    }
    painter.drawImage(QRectF(0, 0, width(), height()), layer_);
}

void MenuBarContentView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter);
}

}  // namespace corvane
