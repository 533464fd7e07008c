/*
 * Builds the settings content in one row: a scrolling sidebar of tab rows, a vertical rule, and a
 * right column with the pane above an optional footer. Clicking a row calls select. select moves
 * the selected flag between the rows kept in rows_, rebuilds the pane through showPane, and
 * reports the tab through onPaneChange. showPane deletes the old pane and footer before making new
 * ones, so only one pane is ever alive. rows_ must be filled before any rows_.at call, because at
 * throws for a tab that has no row.
 */
#include "CorvaneUI/SettingsWindow/SettingsRootView.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/SettingsWindow/Controls/RestoreDefaultsButton.h"
#include "CorvaneUI/SettingsWindow/SettingsRule.h"
#include "CorvaneUI/SettingsWindow/SettingsSidebar.h"
#include "CorvaneUI/SettingsWindow/SettingsSidebarHeader.h"
#include "CorvaneUI/SettingsWindow/SettingsSidebarRow.h"

namespace corvane {

namespace S = SettingsSidebar;

SettingsRootView::SettingsRootView(SettingsPaneContext context, SettingsTab initialTab,
                                   SettingsPanes::Factory makePane, QWidget* parent)
    : QWidget(parent), context_(context), makePane_(std::move(makePane)), tab_(initialTab) {
    // The same fixed size the window gives itself.
    setFixedSize(S::rootWidth, S::rootHeight);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    sidebar_ = new QScrollArea(this);
    sidebar_->setAccessibleName(S::accessibleName);
    sidebar_->setFixedWidth(S::width);
    sidebar_->setFrameShape(QFrame::NoFrame);
    sidebar_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sidebar_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sidebar_->setWidgetResizable(true);
    // No Tab stop of its own, where nothing would show the focus: Tab goes from
    // row to row, and the column scrolls to show the one reached.
    sidebar_->setFocusPolicy(Qt::NoFocus);
    // makeSidebarColumn fills rows_ here, which the selection below depends on.
    sidebar_->setWidget(makeSidebarColumn());
    // The scroll area fills what it is given and its viewport; the glass shows through instead.
    sidebar_->viewport()->setAutoFillBackground(false);
    // The sidebar's widget is the column just built; it stays clear so the backdrop shows through.
    sidebar_->widget()->setAutoFillBackground(false);
    outer->addWidget(sidebar_);

    outer->addWidget(new SettingsRule(Qt::Vertical, this));

    auto* right = new QWidget(this);
    column_ = new QVBoxLayout(right);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Stretch 1 gives the right column all the width the fixed sidebar and rule leave: 760 − 184 −
    // 1 = 575 px.
    outer->addWidget(right, 1);

    // rows_.at throws std::out_of_range if the initial tab has no row; S::rows builds one row for
    // every case of allCases.
    rows_.at(tab_)->setSelected(true);
    // The pane is built here, not on first show, so pane() and footer() are set as soon as the
    // constructor returns.
    showPane();
}

SettingsRootView::~SettingsRootView() = default;

QWidget* SettingsRootView::makeSidebarColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(S::padding, S::padding, S::padding, S::padding);
    layout->setSpacing(S::rowSpacing);
    layout->addWidget(new SettingsSidebarHeader(column));
    for (const S::Row& entry : S::rows()) {
        if (entry.dividerAbove) {
            auto* divider = new QWidget(column);
            auto* inset = new QVBoxLayout(divider);
            inset->setContentsMargins(S::dividerInsetX, S::dividerInsetY, S::dividerInsetX, S::dividerInsetY);
            inset->addWidget(new SettingsRule(Qt::Horizontal, divider));
            layout->addWidget(divider);
        }
        auto* row = new SettingsSidebarRow(entry, column);
        // The tab is captured by value, so each row selects its own tab.
        connect(row, &QAbstractButton::clicked, this, [this, tab = entry.tab] { select(tab); });
        rows_[entry.tab] = row;
        layout->addWidget(row);
    }
    layout->addStretch(1);
    return column;
}

SettingsSidebarRow* SettingsRootView::row(SettingsTab tab) const {
    const auto found = rows_.find(tab);
    // Gives null for a tab with no row, instead of throwing as rows_.at does.
    return found == rows_.end() ? nullptr : found->second;
}

void SettingsRootView::select(SettingsTab tab) {
    // Reselecting the shown tab rebuilds nothing and does not call onPaneChange.
    if (tab == tab_) return;
    rows_.at(tab_)->setSelected(false);
    tab_ = tab;
    rows_.at(tab_)->setSelected(true);
    showPane();
    // Called after the rebuild, so a listener already finds the new tab's pane.
    if (onPaneChange) onPaneChange(tab_);
}

void SettingsRootView::showPane() {
    // Built afresh, the old one and its state gone first.
    delete pane_;
    pane_ = nullptr;
    delete footer_;
    footer_ = nullptr;

    std::unique_ptr<QWidget> made = makePane_ ? makePane_(tab_, context_) : nullptr;
    // The factory may be empty or give null; the placeholder then stands in.
    if (!made) made = SettingsPanes::placeholder(tab_);
    pane_ = made.release();
    // Index 0 keeps the pane above the footer, which is appended after it; stretch 1 gives the
    // pane the spare height.
    column_->insertWidget(0, pane_, 1);
    // At once: a layout shows what joins a visible parent only on a later turn.
    pane_->show();

    const auto sections = SettingsTabs::sections(tab_);
    // About has no sections, so it gets no footer and footer_ stays null.
    if (!sections.empty()) addFooter(sections);
    // Placed now, not on a later turn, so what is shown and drawn next is the new pane.
    column_->activate();
}

void SettingsRootView::addFooter(const std::vector<SettingsStore::SettingsSection>& sections) {
    // Built without a parent; adding it to column_ reparents it into the right column.
    footer_ = new QWidget;
    auto* stack = new QVBoxLayout(footer_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(new SettingsRule(Qt::Horizontal, footer_));
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(S::footerInsetX, S::footerInsetY, S::footerInsetX, S::footerInsetY);
    bar->addStretch(1);
    // Dereferences context_.settings, so the context must carry a non-null store.
    bar->addWidget(new RestoreDefaultsButton(*context_.settings, sections, S::label(tab_), footer_));
    stack->addLayout(bar);
    column_->addWidget(footer_);
    footer_->show();
}

void SettingsRootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Fires on every show, not only on a change of tab, so the window retitles each time it
    // reappears.
    if (onPaneChange) onPaneChange(tab_);
}

}  // namespace corvane
