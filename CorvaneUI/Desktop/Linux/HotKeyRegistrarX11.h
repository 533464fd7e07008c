#pragma once

#include <map>
#include <vector>

#include <QObject>

#include "CorvaneUI/Desktop/HotKeyRegistrar.h"

class QSocketNotifier;
typedef struct _XDisplay Display;

namespace corvane {

// Hot keys on an X11 desktop: a passive key grab on the root window, on an X
// connection of our own (Qt's is left alone), for the combination with and
// without Num Lock and Caps Lock, so a lit lock key does not stop a hot key.
// The grab is checked at once under a temporary error handler: BadAccess means
// another client holds the combination, and the registration is refused with
// nothing left grabbed. A combination this registrar grabbed already is refused
// the same way, and its grab stays with the registration that made it. Without
// an X display a registration succeeds and never fires, so no stored binding is
// ever given up for want of a display. Main thread only.
class HotKeyRegistrarX11 : public QObject, public HotKeyRegistrar {
    Q_OBJECT
public:
    HotKeyRegistrarX11();
    ~HotKeyRegistrarX11() override;

    bool hasDisplay() const { return display_ != nullptr; }

    std::optional<HandlerToken> installHandler(Handler handler) override;
    void removeHandler(HandlerToken token) override;
    Registration registerHotKey(uint32_t keyCode, uint32_t modifiers, HotKeyID id) override;
    void unregisterHotKey(Reference reference) override;

    // The X modifier mask (Shift, Control, Mod1 for Alt, Mod4 for Super) of a
    // Carbon modifier mask.
    static unsigned int xModifiers(uint32_t carbonModifiers);
    // The masks a combination is grabbed with: as it is, with Caps Lock, with
    // Num Lock (`numLockMask`, none when 0) and with both.
    static std::vector<unsigned int> lockVariants(unsigned int modifiers, unsigned int numLockMask);
    // The X modifier bits that tell hot keys apart; the lock bits are not among them.
    static unsigned int significantModifiers(unsigned int state);

private:
    struct Grab {
        unsigned int keyCode = 0;  // 0: nothing grabbed (no display)
        unsigned int modifiers = 0;
        HotKeyID id;
    };

    unsigned int numLockMask() const;
    void ungrab(const Grab& grab);
    void readEvents();
    void readQueuedLater();

    Display* display_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    Reference nextReference_ = 1;
    HotKeyHandlers handlers_;
    std::map<Reference, Grab> grabs_;
};

}  // namespace corvane
