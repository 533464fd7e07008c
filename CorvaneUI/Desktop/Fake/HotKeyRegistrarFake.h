#pragma once

#include <map>
#include <utility>
#include <vector>

#include "CorvaneUI/Desktop/HotKeyRegistrar.h"

namespace corvane {

// Keeps the registrations a test's code makes and delivers hot-key events when
// the test presses a combination. The test decides which combinations the
// desktop refuses, and with which status; a combination registered already is
// refused as held (hotKeyExists), as the X11 registrar refuses it.
class HotKeyRegistrarFake : public HotKeyRegistrar {
public:
    struct Live {
        uint32_t keyCode = 0;
        uint32_t modifiers = 0;
        HotKeyID id;

        bool operator==(const Live&) const = default;
    };

    // (key code, modifiers) → the status a registration of it gets.
    std::map<std::pair<uint32_t, uint32_t>, int32_t> refusals;
    // A success without a reference, as a broken system could answer.
    bool answersWithoutReference = false;

    std::optional<HandlerToken> installHandler(Handler handler) override;
    void removeHandler(HandlerToken token) override;
    Registration registerHotKey(uint32_t keyCode, uint32_t modifiers, HotKeyID id) override;
    void unregisterHotKey(Reference reference) override;

    const std::map<Reference, Live>& live() const { return live_; }
    int handlerCount() const { return handlers_.count(); }
    int registerCount() const { return registerCount_; }
    int unregisterCount() const { return unregisterCount_; }

    // The combination goes down: when it is registered, its event reaches every
    // handler. The statuses the handlers returned, in order.
    std::vector<int32_t> press(uint32_t keyCode, uint32_t modifiers);
    // Any hot-key event, of this program or another.
    std::vector<int32_t> deliver(HotKeyID id);

private:
    Reference nextReference_ = 1;
    HotKeyHandlers handlers_;
    std::map<Reference, Live> live_;
    int registerCount_ = 0;
    int unregisterCount_ = 0;
};

}  // namespace corvane
