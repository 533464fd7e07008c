/*
 * Keeps a process-wide list of the factories given to Qt; the mutex serialises callers, so two
 * concurrent calls cannot both install the same factory, and one already listed returns at once.
 */
#include "CorvaneUI/Design/AccessibleFactory.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace corvane::AccessibleFactory {

void installOnce(QAccessible::InterfaceFactory factory) {
    static std::mutex mutex;
    static std::vector<QAccessible::InterfaceFactory> installed;
    std::lock_guard lock(mutex);
    if (std::find(installed.begin(), installed.end(), factory) != installed.end()) return;
    installed.push_back(factory);
    QAccessible::installFactory(factory);
}

}  // namespace corvane::AccessibleFactory
