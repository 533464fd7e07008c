#pragma once

#include <memory>
#include <optional>
#include <utility>

#include <QAbstractButton>

#include "CorvaneUI/Design/RollingText.h"
#include "CorvaneUI/Design/ShapedTextCache.h"
#include "CorvaneUI/Panel/PanelModuleHeaderModel.h"

namespace corvane {

class PanelHoverFade;

// The clickable header row of one panel section, drawn from its model. While the
// pointer is over it, a rounded track fill lies behind it, except while a section
// opens or closes (it shows once that ends if the pointer is still there).
// Screen readers hear the module's label, the headline value and the hint.
class PanelModuleHeader : public QAbstractButton {
    Q_OBJECT
public:
    explicit PanelModuleHeader(QWidget* parent = nullptr);

    const PanelModuleHeaderModel& model() const { return model_; }
    void setModel(const PanelModuleHeaderModel& model);
    void setDisclosureInProgress(bool inProgress);
    bool isDisclosureInProgress() const { return disclosureInProgress_; }

    bool isHovering() const;
    // The highlight's level as drawn now: 0 during a disclosure.
    qreal highlightLevel() const;
    PanelModuleHeaderModel::Layout currentLayout() const;
    // The headline value as it rolls (none before the first model).
    const RollingText* valueText() const { return value_.get(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    PanelModuleHeaderModel model_;
    // The headline value, rolling its digits as it changes; made anew (without a
    // roll) when the value's style changes.
    std::unique_ptr<RollingText> value_;
    PanelHoverFade* hover_;
    // The caption is drawn again with the frames of the value's roll beside it.
    ShapedTextCache captionGlyphs_;
    bool disclosureInProgress_ = false;
    // The layout of the model at a width: measuring its texts is most of a
    // paint, and the rolling value repaints many times between model changes.
    mutable std::optional<std::pair<qreal, PanelModuleHeaderModel::Layout>> layoutCache_;
};

}  // namespace corvane
