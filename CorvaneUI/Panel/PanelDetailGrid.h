#pragma once

#include <vector>

#include <QWidget>

#include "CorvaneUI/Panel/PanelDetailEntry.h"

namespace corvane {

class ReadoutRow;

// Label/value pairs two per row (horizontal spacing 16, vertical 2); a lone last
// entry keeps the column width of the rows above. Each cell is a readout row of
// its own for screen readers.
class PanelDetailGrid : public QWidget {
    Q_OBJECT
public:
    explicit PanelDetailGrid(std::vector<PanelDetailEntry> entries, QWidget* parent = nullptr);

    static std::vector<std::vector<PanelDetailEntry>> rows(const std::vector<PanelDetailEntry>& entries);
    const std::vector<ReadoutRow*>& cells() const { return cells_; }
    // New values for the same labels in the same order: each cell rolls to its
    // value. Entries beyond the cells are ignored.
    void setValues(const std::vector<PanelDetailEntry>& entries);
    int rowCount() const { return rowCount_; }

private:
    std::vector<ReadoutRow*> cells_;
    int rowCount_ = 0;
};

}  // namespace corvane
