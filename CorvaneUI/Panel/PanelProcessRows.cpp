/*
 * Picks the processes a section lists and formats them as rows. Both orderings copy the snapshot's
 * processes, stable-sort them by a descending key and keep the first rowCount. cpuRows() and
 * memoryRows() then pair each process's pid, name and path with its formatted value, and
 * memoryList() gives none when the state holds no snapshot.
 */
#include "CorvaneUI/Panel/PanelProcessRows.h"

#include <algorithm>

namespace corvane {

namespace {

template <typename Key>
std::vector<ProcessRow> top(const ProcessSnapshot& snapshot, Key key) {
    std::vector<ProcessRow> rows = snapshot.processes;
    // A stable sort keeps processes with equal keys in the order the snapshot gives them.
    std::stable_sort(rows.begin(), rows.end(), [&](const ProcessRow& a, const ProcessRow& b) { return key(a) > key(b); });
    // A snapshot with fewer processes than rowCount keeps them all.
    if (rows.size() > PanelProcessRows::rowCount) rows.resize(PanelProcessRows::rowCount);
    return rows;
}

// A share that is not a number sorts as 0, so the comparison stays a strict order.
double cpuKey(const ProcessRow& row) { return row.cpuPercent == row.cpuPercent ? row.cpuPercent : 0; }

}  // namespace

std::vector<ProcessRow> PanelProcessRows::topByCPU(const ProcessSnapshot& snapshot) { return top(snapshot, cpuKey); }

std::vector<ProcessRow> PanelProcessRows::topByMemory(const ProcessSnapshot& snapshot) {
    return top(snapshot, [](const ProcessRow& row) { return row.memoryBytes; });
}

std::vector<PanelProcessRows::Row> PanelProcessRows::cpuRows(const ProcessSnapshot& snapshot,
                                                             const MetricFormatter& formatter) {
    std::vector<Row> rows;
    for (const ProcessRow& p : topByCPU(snapshot))
        rows.push_back(Row{p.pid, p.name, p.executablePath, formatter.unclampedPercent(p.cpuPercent, 1)});
    return rows;
}

std::vector<PanelProcessRows::Row> PanelProcessRows::memoryRows(const ProcessSnapshot& snapshot,
                                                                const MetricFormatter& formatter) {
    std::vector<Row> rows;
    for (const ProcessRow& p : topByMemory(snapshot))
        rows.push_back(Row{p.pid, p.name, p.executablePath, formatter.memory(static_cast<double>(p.memoryBytes))});
    return rows;
}

std::optional<std::vector<PanelProcessRows::Row>> PanelProcessRows::memoryList(
    const MetricState<ProcessSnapshot>& state, const MetricFormatter& formatter) {
    const ProcessSnapshot* snapshot = state.value();
    // A state without a snapshot gives none rather than an empty list, so callers can tell the two
    // apart.
    if (!snapshot) return std::nullopt;
    return memoryRows(*snapshot, formatter);
}

}  // namespace corvane
