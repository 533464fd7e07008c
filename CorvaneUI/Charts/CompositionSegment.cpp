/*
 * Builds a segment whose short label falls back to the label and whose value is never below zero.
 */
#include "CorvaneUI/Charts/CompositionSegment.h"

#include <utility>

namespace corvane {

// The fallback copies the member `label`, not the moved-from `label_`. This relies on `label`
// being declared before `shortLabel`.
CompositionSegment::CompositionSegment(std::string id_, std::string label_, std::optional<std::string> shortLabel_,
                                       double value_, QColor tint_, bool isRemainder_)
    : id(std::move(id_)),
      label(std::move(label_)),
      shortLabel(shortLabel_ ? std::move(*shortLabel_) : label),
      value(value_ > 0 ? value_ : 0),  // also NaN
      tint(tint_),
      isRemainder(isRemainder_) {}

}  // namespace corvane
