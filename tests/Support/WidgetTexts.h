#pragma once

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace corvane::testing {

// A paint device that keeps the text of every text item drawn on it and draws
// nothing: the texts a widget paints itself, which no label or accessor holds.
// A text laid out over several lines arrives one line at a time.
class PaintedTextRecorder final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<QString>& texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return 4000;
        case PdmHeight: return 8000;
        case PdmWidthMM: return 1058;
        case PdmHeightMM: return 2117;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine final : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        // Shapes and pictures leave no text: each is taken and dropped.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawEllipse(const QRect&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPoints(const QPoint*, int) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override {
            if (!item.text().trimmed().isEmpty()) texts.push_back(item.text());
        }
        Type type() const override { return QPaintEngine::User; }
        std::vector<QString> texts;
    };
    mutable Engine engine_;
};

inline void addWidgetText(const QString& text, std::vector<QString>& out) {
    if (!text.trimmed().isEmpty()) out.push_back(text);
}

// A menu's entries and tooltips, its submenus' too.
inline void addMenuTexts(const QMenu* menu, std::vector<QString>& out) {
    for (const QAction* action : menu->actions()) {
        addWidgetText(action->text(), out);
        addWidgetText(action->toolTip(), out);
        if (action->menu()) addMenuTexts(action->menu(), out);
    }
}

// What a person meets under `root`, a shown widget: the texts it and its
// children paint, the labels' and buttons' texts, the tooltips, the menus'
// entries and what a screen reader is given (name, description, value, help).
inline std::vector<QString> textsUnder(QWidget* root) {
    std::vector<QString> out;
    PaintedTextRecorder painted;
    root->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    out = painted.texts();
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        addWidgetText(widget->toolTip(), out);
        addWidgetText(widget->accessibleName(), out);
        addWidgetText(widget->accessibleDescription(), out);
        if (const auto* label = qobject_cast<QLabel*>(widget)) addWidgetText(label->text(), out);
        if (const auto* button = qobject_cast<QAbstractButton*>(widget)) addWidgetText(button->text(), out);
        if (const auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i) addWidgetText(combo->itemText(i), out);
        if (const auto* menu = qobject_cast<QMenu*>(widget)) addMenuTexts(menu, out);
        for (const QAction* action : widget->actions()) {
            addWidgetText(action->text(), out);
            addWidgetText(action->toolTip(), out);
        }
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget)) {
            for (const QAccessible::Text kind :
                 {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help})
                addWidgetText(face->text(kind), out);
        }
    }
    return out;
}

inline std::vector<std::string> standardStrings(const std::vector<QString>& texts) {
    std::vector<std::string> out;
    out.reserve(texts.size());
    for (const QString& text : texts) out.push_back(text.toStdString());
    return out;
}

}  // namespace corvane::testing
