#pragma once

#include <QCheckBox>

namespace corvane {

// A notification rule's switch: a check box that a screen reader hears with the
// rule's value (AccessibleValue: "On, threshold 90 percent", or why the metric
// cannot report here).
class RuleSwitch : public QCheckBox {
    Q_OBJECT
public:
    explicit RuleSwitch(const QString& title, QWidget* parent = nullptr);
};

}  // namespace corvane
