#pragma once

#include <limits>

#include <QWidget>

#include "CorvaneUI/MenuBar/MenuBarRenderModel.h"

class QLabel;
class QScrollArea;

namespace corvane {

class MenuBarContentView;
class SymbolView;

// A piece of the status strip in the Menu Bar pane: the enabled readouts drawn by the
// status strip's own content view at the strip's thickness, then a decorative
// Wi-Fi and battery symbol and a clock, on a faint rounded band. Readouts wider
// than the room scroll sideways, an ellipsis marks the overflow and the spoken
// value says so. One element for a screen reader, "Status strip preview".
class MenuBarPreviewStrip : public QWidget {
    Q_OBJECT
public:
    explicit MenuBarPreviewStrip(QWidget* parent = nullptr);

    // What to draw; `isEmpty` (no readout enabled) shows a line of text instead.
    void setModel(const MenuBarRenderModel& model, bool isEmpty);

    const MenuBarRenderModel& model() const { return model_; }
    bool isEmpty() const { return isEmpty_; }
    // The width the scrolling readouts occupy, as last reported; infinite before.
    double slotWidth() const { return slotWidth_; }
    double measuredWidth() const;
    bool overflows() const;
    QString accessibilityValue() const;

    MenuBarContentView* contentView() const { return content_; }
    QScrollArea* readouts() const { return readouts_; }
    QLabel* emptyLabel() const { return emptyLabel_; }
    SymbolView* ellipsis() const { return ellipsis_; }
    QLabel* clock() const { return clock_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void applyColours();

    MenuBarRenderModel model_;
    bool isEmpty_ = false;
    bool applyingColours_ = false;
    double slotWidth_ = std::numeric_limits<double>::infinity();
    QLabel* emptyLabel_;
    QScrollArea* readouts_;
    MenuBarContentView* content_;
    QWidget* ellipsisSlot_;
    SymbolView* ellipsis_;
    SymbolView* wifi_;
    SymbolView* battery_;
    QLabel* clock_;
};

}  // namespace corvane
