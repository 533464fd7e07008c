/*
 * Holds the process-wide PanelDetailHook in a function-local static that starts as the
 * placeholder, is read through current and is replaced through install. The placeholder's make
 * returns an unavailable note when the engine's snapshot reports a failure for the module, and
 * otherwise an empty fixed-height frame. Its refresh keeps such a frame in place but turns notes
 * down, so the section builds them anew.
 */
#include "CorvaneUI/Panel/PanelDetailHook.h"

#include <QWidget>

#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneUI/Design/UnavailableNote.h"
#include "CorvaneUI/Panel/PanelModuleFailure.h"

namespace corvane {

namespace {

constexpr int placeholderHeight = 48;

PanelDetailHook& installed() {
    // The static is created on the first call to either current or install. Because current
    // returns a reference, holders of that reference see whatever a later install assigns.
    static PanelDetailHook hook = PanelDetailHook::placeholder();
    return hook;
}

}  // namespace

PanelDetailHook PanelDetailHook::placeholder() {
    PanelDetailHook hook;
    hook.make = [](const PanelDetailInputs& in) -> QWidget* {
        if (in.engine) {
            if (auto failure = panelModuleFailure(in.module, in.engine->snapshot())) return new UnavailableNote(*failure);
        }
        auto* frame = new QWidget;
        frame->setFixedHeight(placeholderHeight);
        return frame;
    };
    hook.refresh = [](QWidget* content, const PanelDetailInputs& in) {
        // The frame stays while the module reads; a failure's note is rebuilt.
        const bool isNote = qobject_cast<UnavailableNote*>(content) != nullptr;
        const bool wantsNote = in.engine && panelModuleFailure(in.module, in.engine->snapshot()).has_value();
        // Returning false makes the section call make again. A note is always rebuilt, and a frame
        // gives way as soon as a failure appears.
        if (isNote || wantsNote) return false;
        return true;
    };
    return hook;
}

const PanelDetailHook& PanelDetailHook::current() { return installed(); }

void PanelDetailHook::install(PanelDetailHook hook) { installed() = std::move(hook); }

}  // namespace corvane
