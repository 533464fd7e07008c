#pragma once

#include "CorvaneUI/SettingsWindow/Controls/WrappingLabel.h"

namespace corvane {

// A note under a group of settings: plain text in the callout font and secondary
// text, leading-aligned over the full width, wrapping onto more lines rather than
// being cut short.
class SettingsFootnote : public WrappingLabel {
    Q_OBJECT
public:
    explicit SettingsFootnote(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
    bool tinting_ = false;
};

}  // namespace corvane
