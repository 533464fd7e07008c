#pragma once

#include <QWidget>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;

namespace corvane {

class DesktopWidgetRootView;
class MetricsEngine;
class SettingsStore;

// A live miniature of the desktop widget in its settings pane: the widget's own
// card over the running engine and the store being edited, at the widget's
// opacity, scaled to 65 % in a small rounded well that scrolls when the card is
// larger than 200 × 240 scaled points. One element for a screen reader, "Desktop
// Widget preview", whose value sums up the modules, layout, width and opacity.
class DesktopWidgetPreview : public QWidget {
    Q_OBJECT
public:
    // `engine` and `settings` must outlive the preview.
    DesktopWidgetPreview(const MetricsEngine& engine, SettingsStore& settings, QWidget* parent = nullptr);

    // The card's unscaled height as last measured; the largest the well shows
    // before the first measurement.
    double contentHeight() const { return contentHeight_; }
    QSize wellSize() const;
    QString accessibilityValue() const;

    // The widget's own card, built when the preview is first shown.
    DesktopWidgetRootView* card() const { return card_; }
    QGraphicsView* view() const { return view_; }
    QGraphicsProxyWidget* proxy() const { return proxy_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureCard();
    void sharePalette();
    void refresh();
    void applyGeometry();
    double scrollBarThickness() const;

    const MetricsEngine& engine_;
    SettingsStore& settings_;
    double contentHeight_;
    QGraphicsScene* scene_;
    QGraphicsView* view_;
    QWidget* holder_;
    DesktopWidgetRootView* card_ = nullptr;
    QGraphicsProxyWidget* proxy_;
};

}  // namespace corvane
