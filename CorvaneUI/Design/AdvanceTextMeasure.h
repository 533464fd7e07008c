#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include "CorvaneUI/Design/TextMeasure.h"

namespace corvane {

// Widths of value texts in one font, summed from the advance of each character
// and the adjustment of each neighbouring pair (kerning), each measured once: a
// new reading is new as a text but made of characters already measured, and
// shaping it whole, start by start, was most of starting a roll.
//
// The sum is the font's own measurement where the font shapes a text pair by
// pair, which holds for the characters readings are written in (digits, units,
// separators) in the fonts values use; any other character (a network's name,
// a letter of another script, a combining mark) has its text measured whole.
class AdvanceTextMeasure : public TextMeasure {
public:
    explicit AdvanceTextMeasure(QFont font) : whole_(font), font_(std::move(font)) {}

    qreal width(const QString& text) const override;
    qreal lineHeight() const override { return whole_.lineHeight(); }
    QString elided(const QString& text, qreal width) const override { return whole_.elided(text, width); }

    // The characters measured by their advances.
    static const QString& alphabet();

private:
    qreal measured(const QString& text) const;

    FontTextMeasure whole_;
    QFont font_;
    mutable QHash<char16_t, qreal> advances_;
    mutable QHash<char32_t, qreal> pairs_;  // the first character in the high half
};

}  // namespace corvane
