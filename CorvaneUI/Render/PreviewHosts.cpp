#include "CorvaneUI/Render/PreviewHosts.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "CorvaneUI/Design/GlassBackdropModel.h"
#include "CorvaneUI/Design/GlassSheen.h"
#include "CorvaneUI/DesktopWidget/DesktopWidgetRootView.h"
#include "CorvaneUI/Panel/PanelModuleDetails.h"
#include "CorvaneUI/Panel/PanelRootView.h"
#include "CorvaneUI/Render/OffscreenRenderer.h"
#include "CorvaneUI/SettingsWindow/Panes/SettingsPanes.h"
#include "CorvaneUI/SettingsWindow/SettingsRootView.h"
#include "CorvaneUI/SettingsWindow/SettingsWindowController.h"

namespace corvane::PreviewHosts {

using OffscreenRenderer::Request;
using OffscreenRenderer::Surface;

namespace {

constexpr double panelMinimumWidth = 380;
constexpr double settingsMinimumWidth = 620;
constexpr double menuBarMinimumWidth = 24;

QPainterPath roundedOutline(const QRectF& bounds) {
    QPainterPath path;
    path.addRoundedRect(bounds, cornerRadius, cornerRadius);
    return path;
}

// The top layer of a glass card: optionally the sheen over everything below it,
// then the corners outside the rounded outline cleared, so the whole card,
// children included, ends at the outline with antialiased edges. It paints into
// the same picture as the widgets under it, which is what lets it clear their
// pixels.
class GlassFinish : public QWidget {
public:
    enum class Sheen { painted, none };

    explicit GlassFinish(QWidget* parent, Sheen sheen = Sheen::painted) : QWidget(parent), sheen_(sheen) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QRectF bounds(rect());
        QPainter painter(this);
        if (sheen_ == Sheen::painted) GlassSheen::paint(painter, GlassSheen::roundedRectangle(cornerRadius), bounds);
        QPainterPath outside;
        outside.addRect(bounds);
        outside = outside.subtracted(roundedOutline(bounds));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.fillPath(outside, Qt::black);
    }

private:
    Sheen sheen_;
};

// A root view on a glass card, as the renderer shows the panel and the settings
// window: the regular material in a rounded rectangle with the glass sheen over
// it and everything clipped to the rectangle. The palette is set before the root
// view exists, since a view reads the appearance it inherits when it is built.
class GlassCardHost : public QWidget {
public:
    explicit GlassCardHost(Appearance appearance) {
        setAttribute(Qt::WA_TranslucentBackground);
        setPalette(OffscreenRenderer::palette(appearance));
        fill_ = GlassBackdropModel::materialFill(regularMaterial, appearance);
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(0);
    }

    // The root view, built in the card's appearance; the card takes it.
    void setContent(QWidget* content) {
        layout_->addWidget(content);
        finish_ = new GlassFinish(this);
        finish_->raise();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedOutline(QRectF(rect())), fill_);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (finish_) finish_->setGeometry(rect());
    }

private:
    // The platform's regular material has no exact painted twin here; the
    // popover's fill is the translucent one of middle weight.
    static constexpr GlassBackdropModel::Material regularMaterial = GlassBackdropModel::Material::popover;

    QColor fill_;
    QVBoxLayout* layout_ = nullptr;
    GlassFinish* finish_ = nullptr;
};

// The panel: the real root view over the preview store and engine, with no
// updater (so no update row), no layout state and no actions. The content
// decides the size.
std::unique_ptr<QWidget> panelHost(const Request& request, Appearance appearance, PreviewEngine& previews) {
    auto host = std::make_unique<GlassCardHost>(appearance);
    host->setContent(
        new PanelRootView(previews.make(request), previews.store(request), nullptr, PanelActions(), host.get()));
    return host;
}

// The settings window's content without the window: the real root view over
// the preview store and engine, on the tab CORVANE_SETTINGS_TAB names (General
// when it names none), with no updater, no notification authority and no
// title to follow.
std::unique_ptr<QWidget> settingsHost(const Request& request, Appearance appearance, PreviewEngine& previews) {
    auto host = std::make_unique<GlassCardHost>(appearance);
    const SettingsPaneContext context{.settings = &previews.store(request), .engine = &previews.make(request)};
    host->setContent(new SettingsRootView(context, SettingsWindowController::firstTab(), SettingsPanes::make,
                                          host.get()));
    return host;
}

// The desktop widget as the renderer shows it: the real root view over the
// preview store and engine, without a layout (so at the stored width, with the
// separator border). The card brings its own material, sheen and border; the
// host only clips everything to its rounded outline.
class DesktopWidgetPreviewHost : public QWidget {
public:
    DesktopWidgetPreviewHost(const Request& request, Appearance appearance, PreviewEngine& previews) {
        setAttribute(Qt::WA_TranslucentBackground);
        // Before the root view exists, so it is built in the request's appearance.
        setPalette(OffscreenRenderer::palette(appearance));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        root_ = new DesktopWidgetRootView(previews.make(request), previews.store(request), nullptr, this);
        layout->addWidget(root_, 0, Qt::AlignLeft | Qt::AlignTop);
        clip_ = new GlassFinish(this, GlassFinish::Sheen::none);
        clip_->raise();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The card's own outline, which a wider picture leaves at the left.
        clip_->setGeometry(root_->geometry());
    }

private:
    DesktopWidgetRootView* root_ = nullptr;
    GlassFinish* clip_ = nullptr;
};

// The panel's sections show their modules' real details. Done once, before the
// first panel root view is built, since a view takes the hook it finds then.
void installPanelDetails() {
    static const bool installed = [] {
        PanelModuleDetails::install();
        return true;
    }();
    (void)installed;
}

}  // namespace

std::unique_ptr<QWidget> make(const Request& request, Appearance appearance, PreviewEngine& previews) {
    switch (request.surface) {
    case Surface::menuBar: return nullptr;  // drawn directly, not hosted
    case Surface::panel:
        installPanelDetails();
        return panelHost(request, appearance, previews);
    case Surface::desktopWidget: return std::make_unique<DesktopWidgetPreviewHost>(request, appearance, previews);
    case Surface::settings: return settingsHost(request, appearance, previews);
    }
    return nullptr;
}

double minimumWidth(const Request& request) {
    switch (request.surface) {
    case Surface::menuBar: return menuBarMinimumWidth;
    case Surface::panel: return panelMinimumWidth;
    case Surface::desktopWidget: return request.settings.desktopWidget.width;
    case Surface::settings: return settingsMinimumWidth;
    }
    return menuBarMinimumWidth;
}

}  // namespace corvane::PreviewHosts
