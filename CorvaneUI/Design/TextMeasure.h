#pragma once

#include <QFont>
#include <QString>

namespace corvane {

// Text widths for layouts: the Qt implementation measures with the font, and tests
// use a fixed advance per character so their tables do not depend on font files.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual qreal width(const QString& text) const = 0;
    virtual qreal lineHeight() const = 0;
    // The longest start of `text` that fits `width` with "…" appended; the text
    // itself when it fits; empty when not even the ellipsis fits.
    virtual QString elided(const QString& text, qreal width) const;
};

class FontTextMeasure : public TextMeasure {
public:
    explicit FontTextMeasure(QFont font) : font_(std::move(font)) {}
    qreal width(const QString& text) const override;
    qreal lineHeight() const override;
    QString elided(const QString& text, qreal width) const override;

private:
    QFont font_;
};

// Every character (UTF-16 unit) is `advance` wide; lines are `lineHeight` high.
class FixedTextMeasure : public TextMeasure {
public:
    FixedTextMeasure(qreal advance, qreal lineHeight) : advance_(advance), lineHeight_(lineHeight) {}
    qreal width(const QString& text) const override { return advance_ * text.size(); }
    qreal lineHeight() const override { return lineHeight_; }

private:
    qreal advance_;
    qreal lineHeight_;
};

}  // namespace corvane
