#pragma once

#include <vector>

#include <QWidget>

#include "CorvaneUI/Charts/ChartGalleryModel.h"
#include "CorvaneUI/Design/ViewContext.h"

class QLabel;
class QLayout;

namespace corvane {

// The developer sheet of sample charts: every chart component in the situations
// that are hard to meet by chance, in eleven titled sections. Built from a
// snapshot, a short history and the chart settings; the running application never
// builds it (the chart gallery tool does).
class ChartGallery : public QWidget {
    Q_OBJECT

public:
    ChartGallery(SystemSnapshot snapshot, MetricHistory history, ChartSettings settings, ViewContext context = {},
                 QWidget* parent = nullptr);

    const ChartGalleryModel& model() const { return model_; }
    // The section title labels, in order, as shown.
    const std::vector<QLabel*>& sectionTitles() const { return titles_; }
    // The content widget of each section, in order.
    const std::vector<QWidget*>& sections() const { return sections_; }

    static constexpr qreal sectionSpacing = 16;
    static constexpr qreal padding = 14;
    static constexpr qreal contentSpacing = 8;
    static constexpr qreal rowSpacing = 12;

private:
    void build();
    void addSection(const char* title, QWidget* content);
    QWidget* labelled(const char* label, QWidget* content);
    QLabel* text(const QString& text, const QFont& font, const QColor& colour);

    ChartGalleryModel model_;
    ViewContext context_;
    std::vector<QLabel*> titles_;
    std::vector<QWidget*> sections_;
};

}  // namespace corvane
