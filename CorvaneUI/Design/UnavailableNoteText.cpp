/*
 * Maps a metric failure to the note's symbol name, its shown message and its spoken label.
 */
#include "CorvaneUI/Design/UnavailableNoteText.h"

namespace corvane::UnavailableNoteText {

QString symbolName(const MetricFailure& failure) {
    switch (failure.kind()) {
        case MetricFailure::Kind::unsupported: return QStringLiteral("minus.circle");
        case MetricFailure::Kind::failed: return QStringLiteral("exclamationmark.triangle");
        case MetricFailure::Kind::denied: return QStringLiteral("lock");
        case MetricFailure::Kind::pending: return QStringLiteral("clock");
    }
    // A kind outside the four gives an empty name, which SymbolProvider does not know, so the note
    // shows no symbol.
    return {};
}

QString text(const MetricFailure& failure) { return QString::fromStdString(failure.message()); }

QString accessibilityLabel(const MetricFailure& failure) { return QStringLiteral("Unavailable. ") + text(failure); }

}  // namespace corvane::UnavailableNoteText
