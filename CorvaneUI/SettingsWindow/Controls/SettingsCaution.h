#pragma once

#include <QWidget>

class QLabel;

namespace corvane {

class SymbolView;

// A warning line: the filled triangle in orange beside the text, both in the
// callout font, the symbol on the first line of text and the text wrapping below.
// A screen reader hears one element, "Warning. " followed by the text, or by
// `spokenText` where the text shows what must be said otherwise (a shortcut's
// glyphs).
class SettingsCaution : public QWidget {
    Q_OBJECT
public:
    explicit SettingsCaution(const QString& text, QWidget* parent = nullptr);
    SettingsCaution(const QString& text, const QString& spokenText, QWidget* parent = nullptr);

    QString text() const;
    QLabel* label() const { return label_; }
    SymbolView* symbol() const { return symbol_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    SymbolView* symbol_;
    QLabel* label_;
};

}  // namespace corvane
