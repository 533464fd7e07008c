/*
 * Builds the footer row: a Settings button at the left and a Quit button at the right with a
 * flexible spacer between them, plus window-wide Ctrl+, and Ctrl+Q shortcuts. Buttons and
 * shortcuts all call through the actions_ member rather than through captured copies of the
 * callbacks.
 */
#include "CorvaneUI/Panel/PanelFooterView.h"

#include <QHBoxLayout>
#include <QShortcut>

#include "CorvaneUI/Panel/PanelFooterButton.h"

namespace corvane {

PanelFooterView::PanelFooterView(PanelActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The actions are read when used, so a copy held by the button stays current.
    settings_ = new PanelFooterButton(QStringLiteral("Settings…"), QStringLiteral("gearshape"),
                                      [this] { actions_.openSettings(); });
    quit_ = new PanelFooterButton(QStringLiteral("Quit"), QStringLiteral("power"), [this] { actions_.quit(); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(4);
    row->addWidget(settings_, 0, Qt::AlignVCenter);
    // The spacer keeps at least 8 between the buttons and absorbs the extra width, which pushes
    // Quit to the right edge.
    row->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    row->addWidget(quit_, 0, Qt::AlignVCenter);

    auto* settingsKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+,")), this);
    // A window-wide context lets the keys fire wherever focus sits in the panel window, since the
    // buttons themselves never take focus.
    settingsKey->setContext(Qt::WindowShortcut);
    // Shortcut and button call the same member, so both run whatever actions_ holds at that
    // moment.
    connect(settingsKey, &QShortcut::activated, this, [this] { actions_.openSettings(); });
    auto* quitKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), this);
    quitKey->setContext(Qt::WindowShortcut);
    connect(quitKey, &QShortcut::activated, this, [this] { actions_.quit(); });
}

}  // namespace corvane
