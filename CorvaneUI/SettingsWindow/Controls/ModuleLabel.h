#pragma once

#include <QWidget>

#include "CorvaneKit/Settings/PanelSettings.h"

class QLabel;

namespace corvane {

class SymbolView;

// A panel module as a list shows it: its symbol in an 18-point column, tinted
// with the metric colour of the module's source, and its label. One element for
// a screen reader, named by the label.
class ModuleLabel : public QWidget {
    Q_OBJECT
public:
    explicit ModuleLabel(PanelModule module, QWidget* parent = nullptr);

    PanelModule module() const { return module_; }
    QLabel* label() const { return label_; }
    SymbolView* symbol() const { return symbol_; }
    // The symbol's colour now: the user's colour for the source, else the built-in one.
    QColor tint() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyColours();

    PanelModule module_;
    SymbolView* symbol_;
    QLabel* label_;
};

}  // namespace corvane
