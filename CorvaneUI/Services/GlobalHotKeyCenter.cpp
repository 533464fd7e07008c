/*
 * Keeps the desktop's global hot keys in step with the shortcut bindings in the settings, and
 * routes pressed keys to onAction. start() installs one event handler, makes this the centre that
 * static handleEvent forwards to, reconciles, and reconciles again on every settings change;
 * stop() gives everything back. Each reconcile derives the wanted bindings, lets go of changed
 * ones and takes the new ones. A binding refused by the desktop or by an earlier action is erased
 * from the settings and reported in an alert, deferred until the application is active. Suspension
 * tokens let go of all keys while held and the application is active.
 */
#include "CorvaneUI/Services/GlobalHotKeyCenter.h"

#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>

#include "CorvaneUI/Design/PlainMessageBox.h"
#include "CorvaneUI/Services/HotKeyTranslation.h"
#include "CorvaneUI/Services/ShortcutDisplay.h"
#include "CorvaneUI/Services/WindowLog.h"

namespace corvane {

namespace T = HotKeyTranslation;

// The one centre handleEvent forwards to: set by start(), cleared by stop() or by that centre's
// destructor; the last centre started wins.
GlobalHotKeyCenter* GlobalHotKeyCenter::active_ = nullptr;

namespace {

// Two actions with the same keys: the earlier keeps them.
struct Combination {
    uint32_t keyCode = 0;
    uint32_t modifiers = 0;

    // Ordered by keyCode, then modifiers, so it can key the std::map in desiredBindings.
    auto operator<=>(const Combination&) const = default;
};

std::string raw(ShortcutAction action) { return std::string(rawValue(action)); }

// Without a QGuiApplication the application counts as inactive.
bool applicationIsActive() { return qGuiApp && QGuiApplication::applicationState() == Qt::ApplicationActive; }

// Calls activated, queued, each time the application becomes active; the returned function
// disconnects. Without a QGuiApplication nothing is observed and the returned function does
// nothing.
std::function<void()> observeApplicationActivation(std::function<void()> activated) {
    if (!qGuiApp) return [] {};
    const QMetaObject::Connection connection = QObject::connect(
        qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp,
        [activated = std::move(activated)](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) activated();
        },
        Qt::QueuedConnection);
    return [connection] { QObject::disconnect(connection); };
}

std::function<void()> observeApplicationActiveChanges(std::function<void()> changed) {
    if (!qGuiApp) return [] {};
    // Queued, like the activation observer: what follows may register keys and
    // show the alert, never from within the state change itself.
    const QMetaObject::Connection connection =
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp,
                         [changed = std::move(changed)](Qt::ApplicationState) { changed(); }, Qt::QueuedConnection);
    return [connection] { QObject::disconnect(connection); };
}

// message serves as both window title and main text; spokenInformative replaces the informative
// text only for assistive technology.
void showWarning(const std::string& message, const std::string& informative, const std::string& spokenInformative) {
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QString::fromStdString(message));
    // The key's name may come from an imported settings file.
    PlainMessageBox::setTexts(box, QString::fromStdString(message), QString::fromStdString(informative));
    // Read out, the combination is words, not the names of its glyphs.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setAccessibleName(QString::fromStdString(spokenInformative));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

}  // namespace

GlobalHotKeyCenter::GlobalHotKeyCenter(SettingsStore& settings, Services services)
    : settings_(settings), services_(std::move(services)) {
    // Any service left empty gets its Qt-based default; keys has none and is used unchecked, so it
    // must be supplied.
    if (!services_.isApplicationActive) services_.isApplicationActive = applicationIsActive;
    if (!services_.observeActivation) services_.observeActivation = observeApplicationActivation;
    if (!services_.presentAlert) services_.presentAlert = showWarning;
    if (!services_.observeActiveChanges) services_.observeActiveChanges = observeApplicationActiveChanges;
}

GlobalHotKeyCenter::~GlobalHotKeyCenter() {
    // Releases nothing of the desktop's: stop() is the way to give up the hot
    // keys. Only what would call back into this object goes.
    lifetime_.reset();
    observation_.reset();
    if (activationObserver_) activationObserver_();
    if (activeChangesObserver_) activeChangesObserver_();
    // Otherwise handleEvent would forward presses to a destroyed centre.
    if (active_ == this) active_ = nullptr;
    if (eventHandler_) services_.keys->removeHandler(*eventHandler_);
}

namespace {

// Shared by the shown and spoken reports, which differ only in how the combination is written.
std::string reportNaming(const std::string& combination, ShortcutAction action) {
    return combination + " is already claimed by the desktop or another app, so it was not assigned to " +
           std::string(label(action)) + ". Record a different combination.";
}

}  // namespace

std::string GlobalHotKeyCenter::unavailableReport(const KeyboardShortcut& shortcut, ShortcutAction action) {
    return reportNaming(ShortcutDisplay::chord(shortcut), action);
}

std::string GlobalHotKeyCenter::spokenUnavailableReport(const KeyboardShortcut& shortcut, ShortcutAction action) {
    return reportNaming(ShortcutDisplay::accessibleString(shortcut), action);
}

namespace {

// Both combinations are named, since collisions are reported only where the two are written
// differently.
std::string collisionNaming(const std::string& combination, ShortcutAction action, ShortcutAction holder,
                            const std::string& held) {
    return combination + " is the same key combination as " + std::string(label(holder)) + "'s " + held +
           ", so it was not assigned to " + std::string(label(action)) + ". Record a different combination.";
}

}  // namespace

std::string GlobalHotKeyCenter::collisionReport(const KeyboardShortcut& shortcut, ShortcutAction action,
                                                ShortcutAction holder, const KeyboardShortcut& held) {
    return collisionNaming(ShortcutDisplay::chord(shortcut), action, holder, ShortcutDisplay::chord(held));
}

std::string GlobalHotKeyCenter::spokenCollisionReport(const KeyboardShortcut& shortcut, ShortcutAction action,
                                                      ShortcutAction holder, const KeyboardShortcut& held) {
    return collisionNaming(ShortcutDisplay::accessibleString(shortcut), action, holder,
                           ShortcutDisplay::accessibleString(held));
}

// Claims only events carrying this program's signature; those count as handled even when no centre
// is active, and their identifier goes to the active centre.
int32_t GlobalHotKeyCenter::handleEvent(const std::optional<HotKeyID>& event) {
    if (!event || event->signature != T::signature) return HotKeyStatus::eventNotHandled;
    if (active_) active_->fire(event->id);
    return HotKeyStatus::noError;
}

// Calling start() again installs no second handler and replaces the settings loop rather than
// adding one.
void GlobalHotKeyCenter::start() {
    started_ = true;
    active_ = this;
    if (!eventHandler_) eventHandler_ = services_.keys->installHandler([](HotKeyID id) { return handleEvent(id); });
    reconcile();
    beginObservingSettings();
}

// Walks the actions in declaration order, so for keys pressed alike the earliest action wins.
// Shortcuts the translation cannot register globally are left out with no report. Keys compare by
// their translated code and flags, not by the recorded shortcut.
GlobalHotKeyCenter::Desired GlobalHotKeyCenter::desiredBindings() const {
    Desired desired;
    // Let go, every binding waits in the settings until the keys are taken back.
    if (suspended_) return desired;
    std::map<Combination, ShortcutAction> taken;
    const auto& bindings = settings_.settings().shortcuts.bindings;
    for (const ShortcutAction action : allCases<ShortcutAction>()) {
        const auto bound = bindings.find(action);
        if (bound == bindings.end()) continue;
        const KeyboardShortcut& shortcut = bound->second;
        if (!T::isGloballyRegisterable(shortcut)) continue;
        const Combination combination{T::carbonKeyCode(shortcut), T::carbonModifierFlags(shortcut)};
        // When inserted is false, holder points at the entry of the action already holding these
        // keys.
        const auto [holder, inserted] = taken.emplace(combination, action);
        if (inserted) {
            desired.bindings.emplace(action, shortcut);
            continue;
        }
        // The earlier action keeps the keys. Where both rows show the same
        // combination, the Shortcuts pane lists the two as a conflict; any other
        // binding pressed with the same keys (the keypad's 1 recorded with Num
        // Lock on beside its End, a lock key's bit) is one nobody would see
        // failing, and is refused as the desktop's refusals are.
        const KeyboardShortcut& kept = bindings.at(holder->second);
        // Same recorded keys and same display: left out silently, with neither binding nor
        // collision, since the pane already shows the conflict.
        const bool listedAsConflict = kept.keyCode == shortcut.keyCode &&
                                      kept.modifierFlags == shortcut.modifierFlags &&
                                      ShortcutDisplay::chord(kept) == ShortcutDisplay::chord(shortcut);
        if (!listedAsConflict) desired.collisions.emplace(action, Collision{shortcut, holder->second, kept});
    }
    return desired;
}

// Example: A moved to new keys and B unchanged gives changed = [A]; A is let go, then registered
// with its new keys. While suspended, desired is empty, so every registered action is let go.
void GlobalHotKeyCenter::reconcile() {
    const Desired desired = desiredBindings();
    std::vector<ShortcutAction> changed;
    for (const ShortcutAction action : allCases<ShortcutAction>()) {
        const auto current = registered_.find(action);
        const auto wanted = desired.bindings.find(action);
        const bool hasCurrent = current != registered_.end();
        const bool hasWanted = wanted != desired.bindings.end();
        if (hasCurrent && hasWanted && current->second == wanted->second) continue;
        // An action neither registered nor wanted is touched only to refuse its collision.
        if (!hasCurrent && !hasWanted && !desired.collisions.contains(action)) continue;
        changed.push_back(action);
    }
    // Every key let go before any is taken: an action taking over keys a later
    // one held would otherwise find them still held, by this program.
    for (const ShortcutAction action : changed) unregister(action);
    for (const ShortcutAction action : changed) {
        if (const auto wanted = desired.bindings.find(action); wanted != desired.bindings.end())
            registerShortcut(wanted->second, action);
        else if (const auto collision = desired.collisions.find(action); collision != desired.collisions.end())
            refuseCollision(collision->second, action);
    }
    // At most one report is held: a later refusal in this pass replaces an earlier one before it
    // is shown.
    presentPendingReport();
}

void GlobalHotKeyCenter::registerShortcut(const KeyboardShortcut& shortcut, ShortcutAction action) {
    const uint32_t keyCode = T::carbonKeyCode(shortcut);
    const uint32_t modifiers = T::carbonModifierFlags(shortcut);
    const HotKeyRegistrar::Registration result =
        services_.keys->registerHotKey(keyCode, modifiers, HotKeyID{T::signature, T::hotKeyIdentifier(action)});
    // A success status without a reference counts as a failure.
    if (result.status == HotKeyStatus::noError && result.reference) {
        // registrations_ keeps the registrar's reference for unregistering; registered_ keeps the
        // shortcut that reconcile compares with the wanted one.
        registrations_[action] = *result.reference;
        registered_[action] = shortcut;
        WindowLog::log([&] {
            return "hot key registered action=" + raw(action) + " chord=" + ShortcutDisplay::chord(shortcut) +
                   " keyCode=" + std::to_string(keyCode) + " modifiers=" + std::to_string(modifiers) +
                   " count=" + std::to_string(registrations_.size());
        });
        return;
    }
    logRejection(shortcut, action, result.status);
    // The refused binding is erased from the settings, so later reconciles stop asking for it.
    reportUnavailable(shortcut, action);
}

void GlobalHotKeyCenter::refuseCollision(const Collision& collision, ShortcutAction action) {
    logRejection(collision.shortcut, action, HotKeyStatus::hotKeyExists);
    pendingReport_ = collisionReport(collision.shortcut, action, collision.holder, collision.held);
    pendingSpokenReport_ = spokenCollisionReport(collision.shortcut, action, collision.holder, collision.held);
    // The later action loses its binding; the holder keeps its keys.
    removeBinding(action);
}

void GlobalHotKeyCenter::logRejection(const KeyboardShortcut& shortcut, ShortcutAction action, int32_t status) {
    WindowLog::log([&] {
        return "hot key rejected action=" + raw(action) + " chord=" + ShortcutDisplay::chord(shortcut) +
               " status=" + std::to_string(status);
    });
}

// Only keys this centre registered are given back; otherwise nothing happens, and both maps drop
// the action together.
void GlobalHotKeyCenter::unregister(ShortcutAction action) {
    const auto found = registrations_.find(action);
    if (found == registrations_.end()) return;
    services_.keys->unregisterHotKey(found->second);
    registrations_.erase(found);
    registered_.erase(action);
    WindowLog::log([&] {
        return "hot key unregistered action=" + raw(action) + " count=" + std::to_string(registrations_.size());
    });
}

void GlobalHotKeyCenter::reportUnavailable(const KeyboardShortcut& shortcut, ShortcutAction action) {
    pendingReport_ = unavailableReport(shortcut, action);
    pendingSpokenReport_ = spokenUnavailableReport(shortcut, action);
    removeBinding(action);
}

void GlobalHotKeyCenter::removeBinding(ShortcutAction action) {
    settings_.update([action](Settings& s) { s.shortcuts.bindings.erase(action); });
}

void GlobalHotKeyCenter::presentPendingReport() {
    if (!pendingReport_) return;
    // The report stays pending while the application is inactive and is shown on its next
    // activation.
    if (!services_.isApplicationActive()) {
        observeActivation();
        return;
    }
    // Both texts are cleared before the alert, whose default runs a modal loop, so a reconcile
    // during it cannot show them again.
    const std::string report = *std::exchange(pendingReport_, std::nullopt);
    const std::string spoken = std::exchange(pendingSpokenReport_, std::string());
    WindowLog::log([&] { return std::string("hot key alert shown text=") + report; });
    services_.presentAlert(alertTitle, report, spoken);
}

void GlobalHotKeyCenter::observeActivation() {
    // One observer at most; it stays connected after firing, so each later activation retries
    // whatever report is pending, until stop().
    if (activationObserver_) return;
    activationObserver_ = services_.observeActivation([weak = std::weak_ptr<GlobalHotKeyCenter*>(lifetime_)] {
        if (auto self = weak.lock()) (*self)->presentPendingReport();
    });
}

void GlobalHotKeyCenter::beginObservingSettings() {
    // Dropping the previous loop first keeps a repeated start() from reconciling twice per change;
    // the loop captures this, which is why the destructor resets it.
    observation_.reset();
    // The loop belongs to this centre and ends with it; the first reconcile was start()'s.
    observation_ = settings_.changes().forEach([this] { reconcile(); });
}

void GlobalHotKeyCenter::fire(uint32_t identifier) {
    // Identifiers that map to no action are ignored; onAction may be unset.
    const std::optional<ShortcutAction> action = T::actionForHotKeyIdentifier(identifier);
    if (!action) return;
    WindowLog::log([&] {
        return "hot key fired action=" + raw(*action) +
               " appActive=" + std::string(WindowLog::boolean(services_.isApplicationActive()));
    });
    if (onAction) onAction(*action);
}

HotKeySuspension GlobalHotKeyCenter::suspend() {
    // Counted: the first token also starts following activation changes, so suspension turns on
    // and off as the application gains and loses activation. The token releases through a weak
    // reference and does nothing once the centre is gone.
    if (holds_++ == 0) {
        activeChangesObserver_ = services_.observeActiveChanges([weak = std::weak_ptr<GlobalHotKeyCenter*>(lifetime_)] {
            if (auto self = weak.lock()) (*self)->updateSuspension();
        });
    }
    updateSuspension();
    return HotKeySuspension([weak = std::weak_ptr<GlobalHotKeyCenter*>(lifetime_)] {
        if (auto self = weak.lock()) (*self)->release();
    });
}

void GlobalHotKeyCenter::release() {
    // Surplus releases are ignored; the last one stops following activation changes.
    if (holds_ == 0) return;
    if (--holds_ == 0 && activeChangesObserver_) {
        activeChangesObserver_();
        activeChangesObserver_ = nullptr;
    }
    updateSuspension();
}

void GlobalHotKeyCenter::updateSuspension() {
    // Suspended only while held and the application is active. Example: a hold taken while
    // inactive keeps every key; on activation the queued change suspends and lets all go; on
    // release or deactivation they are reconciled back.
    const bool wanted = holds_ > 0 && services_.isApplicationActive();
    if (wanted == suspended_) return;
    suspended_ = wanted;
    if (suspended_) {
        for (const ShortcutAction action : allCases<ShortcutAction>()) unregister(action);
        WindowLog::log([&] { return "hot keys suspended count=" + std::to_string(registrations_.size()); });
        return;
    }
    WindowLog::log([] { return std::string("hot keys resumed"); });
    // Stopped, the centre registers nothing until it starts again.
    if (started_) reconcile();
}

void GlobalHotKeyCenter::stop() {
    // Unlike the destructor, gives every key back to the desktop and removes the handler; the
    // suspension count and its observer are left as they are.
    started_ = false;
    observation_.reset();
    if (activationObserver_) {
        activationObserver_();
        activationObserver_ = nullptr;
    }
    // Goes through the registrar directly instead of unregister(), then empties both maps
    // together.
    for (const auto& [action, reference] : registrations_) services_.keys->unregisterHotKey(reference);
    registrations_.clear();
    registered_.clear();
    if (eventHandler_) {
        services_.keys->removeHandler(*eventHandler_);
        eventHandler_.reset();
    }
    if (active_ == this) active_ = nullptr;
    WindowLog::log([&] { return "hot keys stopped count=" + std::to_string(registrations_.size()); });
}

}  // namespace corvane
