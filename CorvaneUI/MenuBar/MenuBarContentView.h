#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QWidget>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/MenuBar/MenuBarDrawing.h"
#include "CorvaneUI/MenuBar/MenuBarLayout.h"
#include "CorvaneUI/MenuBar/MenuBarRenderModel.h"

namespace corvane {

// The readouts of one status item: lays out and draws a render model. It takes no
// part in input (clicks reach the strip underneath), has no timer and redraws only
// when handed a different model or when Qt asks it to paint.
class MenuBarContentView : public QWidget {
    Q_OBJECT

public:
    using ShaperFactory = std::function<std::unique_ptr<MenuBarTextShaper>(const MenuBarFontSet&)>;

    // The Qt shaper unless another is given (tests measure with a fixed advance).
    explicit MenuBarContentView(QWidget* parent = nullptr, ShaperFactory shaperFactory = {});
    ~MenuBarContentView() override;

    using QWidget::update;
    // Applies a model, as drawn (MenuBarRenderModel::drawnParts): nothing at all
    // when that equals the one held (false; a model already as drawn, such as
    // MenuBarRenderModel::makeDrawn gives, is compared without a copy); otherwise
    // new fonts and an empty text cache when the digits choice changed, a new
    // layout, a new size hint and a redraw (true).
    bool update(const MenuBarRenderModel& model);

    // The laid-out width of the readouts with their outer margins; 0 without readouts.
    qreal cachedWidth() const { return layout_.cachedWidth; }
    // The laid-out width, at least 24, by the status strip's thickness.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The text colours follow the appearance; a highlighted item draws in the
    // highlighted-text colour of the desktop palette.
    void setAppearance(Appearance appearance);
    void setHighlighted(bool highlighted);
    // From now on the appearance is that of the view's own palette: taken at
    // once and again whenever the palette changes (the desktop turned dark or
    // light), so that nobody has to look at the palette for every new model.
    void followPaletteAppearance();

    // Draws the readouts into any painter, at the painter's device scale, through a
    // transparent layer of the view's own (so the battery's cut-out shows what lies
    // under the view, not a hole in it).
    void paint(QPainter& painter);

    const std::optional<MenuBarRenderModel>& model() const { return model_; }
    // How many models were laid out (each then redrawn): the updates that returned true.
    int layoutCount() const { return layoutCount_; }
    const std::vector<MenuBarPlacement>& placements() const { return layout_.placements; }
    const MenuBarFontSet& fonts() const { return fonts_; }
    std::size_t textCacheSize() const { return texts_.size(); }
    std::size_t tintCacheSize() const { return drawing_.tintCacheSize(); }
    // The colours of the next drawing pass.
    MenuBarPalette drawingPalette() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::shared_ptr<const MenuBarSymbolTemplate> symbol(const std::string& name, qreal pointSize);

    ShaperFactory shaperFactory_;
    std::optional<MenuBarRenderModel> model_;
    MenuBarLayout layout_;
    MenuBarFontSet fonts_;
    MenuBarTextCache texts_;
    // Symbols by "name@size"; a name without a symbol is remembered as absent.
    std::map<std::string, std::shared_ptr<const MenuBarSymbolTemplate>> symbols_;
    MenuBarDrawing drawing_;
    QImage layer_;
    Appearance appearance_ = Appearance::light;
    bool highlighted_ = false;
    bool followsPalette_ = false;
    int layoutCount_ = 0;
};

// The system red of the appearance: low battery and an offline network.
QColor menuBarAlertColor(Appearance appearance);

}  // namespace corvane
