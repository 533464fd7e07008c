/*
 * Registers hot keys in a map keyed by increasing references, refusing scripted combinations and
 * duplicates, and routes presses of a live combination through deliver() to the installed
 * handlers.
 */
#include "CorvaneUI/Desktop/Fake/HotKeyRegistrarFake.h"

namespace corvane {

std::optional<HotKeyRegistrar::HandlerToken> HotKeyRegistrarFake::installHandler(Handler handler) {
    return handlers_.install(std::move(handler));
}

void HotKeyRegistrarFake::removeHandler(HandlerToken token) { handlers_.remove(token); }

HotKeyRegistrar::Registration HotKeyRegistrarFake::registerHotKey(uint32_t keyCode, uint32_t modifiers, HotKeyID id) {
    // Counted before any refusal, so registerCount includes failed attempts.
    ++registerCount_;
    // Scripted refusals are checked first: with refusals[{k, m}] = s, registering (k, m) gets
    // status s and no reference, even when nothing holds it.
    if (const auto refused = refusals.find({keyCode, modifiers}); refused != refusals.end())
        return Registration{refused->second, std::nullopt};
    if (answersWithoutReference) return Registration{HotKeyStatus::noError, std::nullopt};
    // As on the desktop, one grab per combination: a second one of ours could
    // never fire, and letting either go would drop both.
    for (const auto& [reference, registration] : live_)
        if (registration.keyCode == keyCode && registration.modifiers == modifiers)
            return Registration{HotKeyStatus::hotKeyExists, std::nullopt};
    const Reference reference = nextReference_++;
    live_.emplace(reference, Live{keyCode, modifiers, id});
    return Registration{HotKeyStatus::noError, reference};
}

void HotKeyRegistrarFake::unregisterHotKey(Reference reference) {
    if (live_.erase(reference) > 0) ++unregisterCount_;
}

std::vector<int32_t> HotKeyRegistrarFake::press(uint32_t keyCode, uint32_t modifiers) {
    for (const auto& [reference, registration] : live_) {
        // At most one live entry can match, since registration refuses a duplicate combination.
        if (registration.keyCode == keyCode && registration.modifiers == modifiers) return deliver(registration.id);
    }
    // An unregistered combination reaches no handler and gives no statuses.
    return {};
}

std::vector<int32_t> HotKeyRegistrarFake::deliver(HotKeyID id) { return handlers_.deliver(id); }

}  // namespace corvane
