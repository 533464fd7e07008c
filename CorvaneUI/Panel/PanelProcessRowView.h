#pragma once

#include <QRectF>
#include <QWidget>

#include "CorvaneUI/Design/TextMeasure.h"
#include "CorvaneUI/Panel/PanelProcessIcon.h"
#include "CorvaneUI/Panel/PanelProcessRows.h"

namespace corvane {

// One process of a section's list: its icon (the application's, else the generic
// gear), its name cut short at the tail, and the value in a column 52 wide at the
// right. One accessibility element: the name with the value.
class PanelProcessRowView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal iconSide = 12;
    static constexpr qreal spacing = 6;
    static constexpr qreal spacerMinimum = 8;
    static constexpr qreal valueWidth = 52;
    static constexpr const char* genericSymbol = "gearshape.fill";

    struct Layout {
        QRectF icon;
        QRectF name;
        QString nameText;  // elided to its rectangle
        QRectF value;
        qreal height = 0;
        bool operator==(const Layout&) const = default;
    };
    static Layout layout(const QString& name, qreal width, const TextMeasure& body, const TextMeasure& value);

    explicit PanelProcessRowView(PanelProcessRows::Row row, QWidget* parent = nullptr);

    // Another process, or a new value, for this place in the list; the icon is
    // looked up again only for another process.
    void setRow(PanelProcessRows::Row row);

    const PanelProcessRows::Row& row() const { return row_; }
    const PanelProcessIcon& icon() const { return icon_; }
    Layout currentLayout() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void lookUpIcon();

    PanelProcessRows::Row row_;
    PanelProcessIcon icon_;
};

}  // namespace corvane
