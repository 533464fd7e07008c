#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "CorvaneKit/Dispatch/ObservedChanges.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Desktop/HotKeyRegistrar.h"
#include "CorvaneUI/Services/HotKeySuspension.h"

namespace corvane {

// Makes the user's shortcuts work while another application has the keyboard.
// Registers every usable binding of the settings as a system-wide hot key, keeps
// the registrations in step with the settings, and hands a pressed hot key's
// action to `onAction`. A combination the desktop refuses is removed from the
// settings, and the user is told in a "Shortcut Unavailable" alert once the
// application is (or next becomes) active. So is a binding pressed with the
// same keys as an earlier action's that its row shows otherwise; where both
// rows show the same, the Shortcuts pane lists the conflict and the earlier
// action keeps the keys without a word. While a shortcut recorder holds
// them (suspend()), the keys are let go. Main thread only.
class GlobalHotKeyCenter {
public:
    // What the centre runs on besides the store. Without the functions it asks
    // the application whether it is active, follows its state changes and shows
    // a modal warning box.
    struct Services {
        HotKeyRegistrar* keys = nullptr;  // required
        std::function<bool()> isApplicationActive;
        // Calls the given function each time the application becomes active
        // until the returned function is called.
        std::function<std::function<void()>(std::function<void()>)> observeActivation;
        // Shows the alert, modally: its message and its informative text, which
        // a screen reader hears as `spokenInformative` (the combination in words).
        std::function<void(const std::string& message, const std::string& informative,
                           const std::string& spokenInformative)>
            presentAlert;
        // Calls the given function each time the application becomes active or
        // stops being active, until the returned function is called.
        std::function<std::function<void()>(std::function<void()>)> observeActiveChanges;
    };

    static constexpr const char* alertTitle = "Shortcut Unavailable";

    GlobalHotKeyCenter(SettingsStore& settings, Services services);
    ~GlobalHotKeyCenter();
    GlobalHotKeyCenter(const GlobalHotKeyCenter&) = delete;
    GlobalHotKeyCenter& operator=(const GlobalHotKeyCenter&) = delete;

    std::function<void(ShortcutAction)> onAction;

    int activeRegistrationCount() const { return static_cast<int>(registrations_.size()); }
    // The shortcut each live registration was made from.
    const std::map<ShortcutAction, KeyboardShortcut>& registered() const { return registered_; }
    // The text of the alert still waiting to be shown.
    const std::optional<std::string>& pendingReport() const { return pendingReport_; }
    bool isObservingActivation() const { return static_cast<bool>(activationObserver_); }

    // Lets every hot key go while the returned hold lives and the application
    // is active: a shortcut recorder in one of its windows then receives the
    // combinations bound here as plain key presses, and records them. A
    // recorder holds it only while its own window has the keyboard. While the
    // application is not active no key can reach the recorder, so the hot keys
    // work again. When the last hold goes they are registered as the settings
    // say then; a hold that outlives the centre, or is dropped after stop(),
    // registers nothing.
    [[nodiscard]] HotKeySuspension suspend();
    // The hot keys are let go now.
    bool isSuspended() const { return suspended_; }

    // Installs the handler once, registers the wanted bindings, follows the settings.
    void start();
    // Ends all of that; the centre can be started again. A waiting report survives.
    void stop();

    // The alert's text for a refused combination, as shown and as spoken.
    static std::string unavailableReport(const KeyboardShortcut& shortcut, ShortcutAction action);
    static std::string spokenUnavailableReport(const KeyboardShortcut& shortcut, ShortcutAction action);
    // The alert's text for a binding pressed with the same keys as an earlier
    // action's `held`, shown otherwise (⌃⌥Keypad ↘ beside ⌃⌥Keypad 1), which
    // is refused: as shown and as spoken.
    static std::string collisionReport(const KeyboardShortcut& shortcut, ShortcutAction action,
                                       ShortcutAction holder, const KeyboardShortcut& held);
    static std::string spokenCollisionReport(const KeyboardShortcut& shortcut, ShortcutAction action,
                                             ShortcutAction holder, const KeyboardShortcut& held);

    // The handler the centre installs: an event of this program's signature
    // reaches the active centre (the one started last and not yet stopped) and
    // counts as handled, even with no centre; any other is passed on. None
    // stands for an event without one.
    static int32_t handleEvent(const std::optional<HotKeyID>& event);
    static GlobalHotKeyCenter* active() { return active_; }

private:
    // A binding whose keys an earlier action's binding, shown otherwise, holds.
    struct Collision {
        KeyboardShortcut shortcut;
        ShortcutAction holder;
        KeyboardShortcut held;
    };
    struct Desired {
        std::map<ShortcutAction, KeyboardShortcut> bindings;  // to register
        std::map<ShortcutAction, Collision> collisions;       // to refuse
    };

    void reconcile();
    Desired desiredBindings() const;
    void registerShortcut(const KeyboardShortcut& shortcut, ShortcutAction action);
    void refuseCollision(const Collision& collision, ShortcutAction action);
    void logRejection(const KeyboardShortcut& shortcut, ShortcutAction action, int32_t status);
    void unregister(ShortcutAction action);
    void reportUnavailable(const KeyboardShortcut& shortcut, ShortcutAction action);
    void removeBinding(ShortcutAction action);
    void presentPendingReport();
    void observeActivation();
    void beginObservingSettings();
    void fire(uint32_t identifier);
    void release();
    // Lets the keys go or takes them back as the holds and the application's state say.
    void updateSuspension();

    static GlobalHotKeyCenter* active_;

    SettingsStore& settings_;
    Services services_;
    std::map<ShortcutAction, HotKeyRegistrar::Reference> registrations_;
    std::map<ShortcutAction, KeyboardShortcut> registered_;
    std::optional<HotKeyRegistrar::HandlerToken> eventHandler_;
    std::optional<ChangeLoop> observation_;
    std::function<void()> activationObserver_;  // removes the observer
    std::optional<std::string> pendingReport_;
    std::string pendingSpokenReport_;  // the same report in words, while one waits
    bool started_ = false;
    int holds_ = 0;
    bool suspended_ = false;
    std::function<void()> activeChangesObserver_;  // removes the observer; set while holds live
    std::shared_ptr<GlobalHotKeyCenter*> lifetime_ = std::make_shared<GlobalHotKeyCenter*>(this);
};

}  // namespace corvane
