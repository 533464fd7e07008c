#pragma once

#include <QWidget>

#include "CorvaneUI/Charts/CoreGridModel.h"
#include "CorvaneUI/Design/ViewContext.h"

namespace corvane {

// The per-core strip as a widget: the bars at a fixed height across the offered
// width and, when asked, the cluster captions under them. One accessibility
// element with the grid's summary.
class CoreGrid : public QWidget {
    Q_OBJECT

public:
    CoreGrid(std::vector<CPULoad> cores, std::vector<CoreKind> kinds, QColor tint, qreal height,
             bool showsClusterLabels, ViewContext context = {}, QWidget* parent = nullptr);
    CoreGrid(const CPUSnapshot& cpu, QColor tint, qreal height, bool showsClusterLabels, ViewContext context = {},
             QWidget* parent = nullptr);

    const CoreGridModel& model() const { return model_; }
    void setCores(std::vector<CPULoad> cores, std::vector<CoreKind> kinds);
    void setContext(const ViewContext& context);

    // The captions row shows only with at least one cluster.
    bool showsCaptions() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    CoreGridModel model_;
    QColor tint_;
    qreal height_;
    bool showsClusterLabels_;
    ViewContext context_;
};

}  // namespace corvane
