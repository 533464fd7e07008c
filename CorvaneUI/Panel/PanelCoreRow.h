#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QWidget>

#include "CorvaneKit/Model/CPUSnapshot.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneUI/Design/ViewContext.h"

namespace corvane {

class CoreGrid;
class PanelTextItem;

// One row of per-core load for one kind of core: the caption in a fixed column,
// the core strip (one bar per core, `slotWidth` each, 20 high) and the busy share
// of the kind at the right. One accessibility element: "<count> <label>" with the
// busy percentage as its value. The strip follows the appearance of the row's
// palette, as the row's texts do.
class PanelCoreRow : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal stripHeight = 20;

    PanelCoreRow(QString label, std::vector<CPULoad> loads, std::optional<double> busy, QColor tint, qreal slotWidth,
                 qreal labelWidth, const MetricFormatter& formatter, QWidget* parent = nullptr);

    // The value at the right: the busy percentage with no decimals, else "—".
    static QString valueText(std::optional<double> busy, const MetricFormatter& formatter);
    static QString accessibilityLabel(const QString& label, size_t coreCount);
    static QString accessibilityValue(std::optional<double> busy, const MetricFormatter& formatter);
    static qreal stripWidth(size_t coreCount, qreal slotWidth) { return static_cast<qreal>(coreCount) * slotWidth; }

    // A new reading for the same kind and number of cores.
    void setLoads(std::vector<CPULoad> loads, std::optional<double> busy, const MetricFormatter& formatter);

    CoreGrid* strip() const { return strip_; }
    PanelTextItem* valueItem() const { return value_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // The strip's context for the appearance the row now resolves to.
    void followAppearance();

    ViewContext context_;
    CoreGrid* strip_;
    PanelTextItem* value_;
};

}  // namespace corvane
