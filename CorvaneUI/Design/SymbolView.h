#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace corvane {

// One symbol of SymbolProvider in a square of the given side, in a colour; an
// unknown name draws nothing and takes no space.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(QString name, qreal side, QColor tint, QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    void setTint(QColor tint);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    qreal side_;
    QColor tint_;
};

}  // namespace corvane
