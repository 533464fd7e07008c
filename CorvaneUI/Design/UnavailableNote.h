#pragma once

#include <QWidget>

#include "CorvaneKit/Model/MetricFailure.h"

class QLabel;

namespace corvane {

class SymbolView;

// The one-line note shown in place of a metric without a value: the failure's
// symbol at 10 pixels and its message in the caption style, both in the tertiary
// text colour; the message wraps to more lines when the width runs short.
class UnavailableNote : public QWidget {
    Q_OBJECT
public:
    explicit UnavailableNote(MetricFailure failure, QWidget* parent = nullptr);

    const MetricFailure& failure() const { return failure_; }
    QString text() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    MetricFailure failure_;
    SymbolView* symbol_;
    QLabel* label_;
};

}  // namespace corvane
