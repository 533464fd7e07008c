#pragma once

#include <map>

#include <QWidget>

#include "CorvaneKit/Model/CollectorID.h"
#include "CorvaneUI/SettingsWindow/Panes/SettingsPaneContext.h"

namespace corvane {

class ColorRow;

// The Appearance pane: the theme, the colour of every metric family (all at once
// in the "All Metrics" row, or one by one in the grid) and the look of the history
// charts. Every control writes through the store and shows what the store holds,
// whoever changed it; a colour chosen here reaches every view that tints by metric
// through the store's change.
class AppearancePane : public QWidget {
    Q_OBJECT
public:
    AppearancePane(const SettingsPaneContext& context, QWidget* parent = nullptr);
    ~AppearancePane() override;

    ColorRow* allMetricsRow() const { return allMetrics_; }
    ColorRow* familyCell(CollectorID id) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void refresh();

    SettingsStore& settings_;
    ScreenColorSampler* sampler_;
    ColorRow* allMetrics_ = nullptr;
    std::map<CollectorID, ColorRow*> cells_;
};

}  // namespace corvane
