#pragma once

#include <QString>

#include "CorvaneKit/Model/MetricFailure.h"

namespace corvane {

// What the note for a missing metric shows and says: a symbol by the failure's
// kind, the failure's message ("Collecting…" while pending), and the spoken label
// "Unavailable. " followed by the same text.
namespace UnavailableNoteText {

QString symbolName(const MetricFailure& failure);
QString text(const MetricFailure& failure);
QString accessibilityLabel(const MetricFailure& failure);

}  // namespace UnavailableNoteText

}  // namespace corvane
