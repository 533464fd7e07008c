#pragma once

#include <functional>

#include "CorvaneKit/Settings/PanelSettings.h"
#include "CorvaneUI/Design/ViewContext.h"

class QWidget;

namespace corvane {

class MetricsEngine;
class PanelLayoutState;
class SettingsStore;

// What a section's details are built from.
struct PanelDetailInputs {
    PanelModule module = PanelModule::cpu;
    const MetricsEngine* engine = nullptr;
    SettingsStore* settings = nullptr;
    const PanelLayoutState* layout = nullptr;  // none in a preview
    ViewContext context;                        // the formatter, reduce motion, disclosure flag
};

// How the panel gets the details of an expanded section. `make` builds the
// content shown under the header while the section is expanded (for a module
// without a reading: its unavailable note); `refresh`, when set, brings a built
// content up to date in place and answers true, else the section builds it anew.
// The section itself shows the note of a collapsed module without a reading.
struct PanelDetailHook {
    std::function<QWidget*(const PanelDetailInputs&)> make;
    std::function<bool(QWidget*, const PanelDetailInputs&)> refresh;

    // Until the modules' own details are plugged in: the section frame with its
    // notes (the unavailable note of a failure, an empty frame for a reading).
    static PanelDetailHook placeholder();
    // The hook new panel views use; the placeholder until one is installed.
    static const PanelDetailHook& current();
    static void install(PanelDetailHook hook);
};

}  // namespace corvane
