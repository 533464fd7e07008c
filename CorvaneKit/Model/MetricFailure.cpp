/*
 * Turns a failure into display text: a fixed short label for each kind, and a message that is the
 * stored text except for pending.
 */
#include "CorvaneKit/Model/MetricFailure.h"

namespace corvane {

std::string_view MetricFailure::shortLabel() const {
    switch (kind_) {
    case Kind::unsupported: return "Unavailable";
    case Kind::failed: return "No reading";
    case Kind::denied: return "No access";
    case Kind::pending: return kCollectingText;
    }
    return {};
}

std::string MetricFailure::message() const {
    if (kind_ == Kind::pending) return std::string(kCollectingText);
    return text_;
}

}  // namespace corvane
