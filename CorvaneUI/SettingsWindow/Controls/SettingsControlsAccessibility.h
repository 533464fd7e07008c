#pragma once

#include <QString>

class QWidget;

namespace corvane {

// How a screen reader sees the shared settings controls. A badge, a caution and a
// module label are each one element whose pieces are not read on their own; the
// titled slider is one element with its title as the name and its formatted value
// as the value, its only child the track (so it can still be moved), its end
// labels and value text unread; the track, which takes the keyboard focus, says
// the same value and reports the number shown over the range as shown. The colour
// editor's square and hue slider are each one adjustable element whose increment
// and decrement step the colour; a colour chip is a button with its value
// ("Custom", "Default", "Mixed"); a preset reads as selected while it is the
// current colour; a colour row's label is one element named by its title. A
// picker is named by its title with its current choice as the value; a labelled
// value (a label given a value) reads as its row's title with the value.
namespace SettingsControlsAccessibility {

// Installs the factory once per process; every control installs it when made.
void install();

// The value a reader hears for a control (kept as a property of the widget).
void setValue(QWidget* widget, const QString& value);
QString value(const QWidget* widget);

}  // namespace SettingsControlsAccessibility

}  // namespace corvane
