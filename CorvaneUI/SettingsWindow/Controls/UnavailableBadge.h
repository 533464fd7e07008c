#pragma once

#include <QWidget>

class QLabel;

namespace corvane {

class SymbolView;

// "Unavailable" after a minus-in-a-circle, in the callout font and tertiary text,
// with the reason as its tooltip. A screen reader hears "Not available on this
// computer" with the reason as the value.
class UnavailableBadge : public QWidget {
    Q_OBJECT
public:
    explicit UnavailableBadge(QString reason, QWidget* parent = nullptr);

    const QString& reason() const { return reason_; }
    QLabel* label() const { return label_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours();

    QString reason_;
    SymbolView* symbol_;
    QLabel* label_;
};

}  // namespace corvane
