/*
 * Derives the update row's three texts from the pending update's stage. Only Stage::ready gives "
 * is ready", "Restart" and the relaunch hint; every other stage gives " is available", "Install"
 * and the updater hint.
 */
#include "CorvaneUI/Panel/PanelUpdateRowModel.h"

namespace corvane {

PanelUpdateRowModel PanelUpdateRowModel::make(const PanelPendingUpdate& update) {
    const bool ready = update.stage == PanelPendingUpdate::Stage::ready;
    PanelUpdateRowModel m;
    // The version is converted from std::string as UTF-8 and placed between the fixed prefix and
    // the stage suffix.
    m.headline = QStringLiteral("Rezavodi ") + QString::fromStdString(update.version) +
                 (ready ? QStringLiteral(" is ready") : QStringLiteral(" is available"));
    m.trailing = ready ? QStringLiteral("Restart") : QStringLiteral("Install");
    m.hint = ready ? QStringLiteral("Relaunches Rezavodi into the new version")
                   : QStringLiteral("Opens the updater to install it");
    return m;
}

}  // namespace corvane
