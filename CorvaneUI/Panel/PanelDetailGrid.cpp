/*
 * Lays out label/value entries two to a row as ReadoutRow cells and later pushes new values into
 * those same cells. The static rows splits the list into pairs. The constructor builds one cell
 * per entry in entry order and records them in cells_, so setValues can match entries to cells by
 * index.
 */
#include "CorvaneUI/Panel/PanelDetailGrid.h"

#include <algorithm>

#include <QGridLayout>

#include "CorvaneUI/Design/ReadoutRow.h"

namespace corvane {

std::vector<std::vector<PanelDetailEntry>> PanelDetailGrid::rows(const std::vector<PanelDetailEntry>& entries) {
    std::vector<std::vector<PanelDetailEntry>> result;
    for (const auto& e : entries) {
        // A new row starts when there is none yet or the last one is full, so five entries give
        // rows of 2, 2 and 1.
        if (result.empty() || result.back().size() == 2) result.emplace_back();
        result.back().push_back(e);
    }
    return result;
}

PanelDetailGrid::PanelDetailGrid(std::vector<PanelDetailEntry> entries, QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(2);
    const auto pairs = rows(entries);
    rowCount_ = static_cast<int>(pairs.size());
    for (int r = 0; r < rowCount_; ++r) {
        for (int c = 0; c < static_cast<int>(pairs[r].size()); ++c) {
            auto* cell = new ReadoutRow(pairs[r][c].label, pairs[r][c].value);
            cells_.push_back(cell);
            grid->addWidget(cell, r, c);
        }
        // A lone last entry gets a zero-height filler in column 1. The column then still exists,
        // and its stretch keeps the cell at half width.
        if (pairs[r].size() == 1) {
            auto* filler = new QWidget;
            filler->setFixedHeight(0);
            grid->addWidget(filler, r, 1);
        }
    }
    // Equal stretch splits the width evenly between the two columns. It is skipped when there are
    // no entries.
    if (rowCount_ > 0) {
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }
}

void PanelDetailGrid::setValues(const std::vector<PanelDetailEntry>& entries) {
    // Entries are matched to cells by index only, so they must come in the constructor's order.
    // Surplus entries are ignored, and surplus cells keep their old values.
    const size_t count = std::min(entries.size(), cells_.size());
    for (size_t i = 0; i < count; ++i) cells_[i]->setValue(entries[i].value);
}

}  // namespace corvane
