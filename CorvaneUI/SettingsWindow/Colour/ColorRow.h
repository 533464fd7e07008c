#pragma once

#include <QWidget>

#include "CorvaneUI/SettingsWindow/Colour/ColorRowModel.h"
#include "CorvaneUI/SettingsWindow/Colour/SwatchButton.h"

class QLabel;

namespace corvane {

class SymbolView;

// The title side of a colour row or cell: the symbol in an 18-point column, the
// title and, in a row, the caption ("Custom", "Mixed"). One element for a screen
// reader, named by the title.
class ColorRowLabel : public QWidget {
    Q_OBJECT
public:
    // `showsCaption`: a row shows the caption; a grid cell does not.
    ColorRowLabel(const ColorRowFacts& facts, bool showsCaption, QWidget* parent = nullptr);

    void setFacts(const ColorRowFacts& facts);
    QLabel* title() const { return title_; }
    QLabel* caption() const { return caption_; }
    SymbolView* symbol() const { return symbol_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    ColorRowFacts facts_;
    bool showsCaption_;
    SymbolView* symbol_;
    QLabel* title_;
    QLabel* caption_ = nullptr;
    bool tinting_ = false;
};

// A labelled colour row (the "All Metrics" row) or a family's cell of the grid: the
// label on the left and the colour chip on the right.
class ColorRow : public QWidget {
    Q_OBJECT
public:
    enum class Kind { row, cell };

    ColorRow(Kind kind, ColorRowFacts facts, SwatchButton::Setter set, ScreenColorSampler* sampler,
             QWidget* parent = nullptr);

    void setFacts(const ColorRowFacts& facts);
    const ColorRowFacts& facts() const { return button_->facts(); }
    ColorRowLabel* label() const { return label_; }
    SwatchButton* button() const { return button_; }

private:
    ColorRowLabel* label_;
    SwatchButton* button_;
};

}  // namespace corvane
