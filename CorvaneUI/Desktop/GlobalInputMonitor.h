#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QPointF>

namespace corvane {

// Modifier keys in the numbering that stored shortcuts and modifier checks use
// (Super stands for Command, Alt for Option).
namespace ModifierFlag {
inline constexpr uint64_t capsLock = 0x10000;
inline constexpr uint64_t shift = 0x20000;
inline constexpr uint64_t control = 0x40000;
inline constexpr uint64_t option = 0x80000;    // Alt
inline constexpr uint64_t command = 0x100000;  // Super
inline constexpr uint64_t numericPad = 0x200000;
inline constexpr uint64_t help = 0x400000;
inline constexpr uint64_t function = 0x800000;
inline constexpr uint64_t deviceIndependentMask = 0xFFFF0000;
}  // namespace ModifierFlag

// Monitors of the pointer and the modifier keys, for views that must follow them
// while the pointer is over other applications (the desktop widget's proximity
// and its escape hatch). A global monitor sees events everywhere on the desktop;
// a local one only the events of our own windows. Handlers run on the main
// thread. Adding a monitor can fail (no display, no extension): no token then.
class GlobalInputMonitor {
public:
    using Token = int;

    virtual ~GlobalInputMonitor() = default;

    // Pointer moves and drags anywhere.
    virtual std::optional<Token> addGlobalPointerMonitor(std::function<void()> handler) = 0;
    // Modifier changes anywhere, with the flags now held.
    virtual std::optional<Token> addGlobalModifierMonitor(std::function<void(uint64_t flags)> handler) = 0;
    // Modifier changes while one of our windows has the keyboard; never consumes the event.
    virtual std::optional<Token> addLocalModifierMonitor(std::function<void(uint64_t flags)> handler) = 0;
    virtual void remove(Token token) = 0;

    // Whether global monitors can work here (the X server offers XInput2).
    virtual bool isTrusted() const = 0;
    // The pointer in y-up screen coordinates.
    virtual QPointF pointerLocation() const = 0;
};

}  // namespace corvane
