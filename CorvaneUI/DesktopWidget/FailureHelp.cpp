#include "CorvaneUI/DesktopWidget/FailureHelp.h"

namespace corvane::FailureHelp {

QString toolTip(const std::optional<MetricFailure>& failure) {
    if (!failure) return {};
    // message() is the reason, or "Collecting…" for a pending reading.
    return QString::fromStdString(failure->message());
}

}  // namespace corvane::FailureHelp
