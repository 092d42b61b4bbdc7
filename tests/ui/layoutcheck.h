#pragma once
// The layout rules of the windows, read from the widgets' own geometry: no
// text crosses a frame or another control, and every control is big enough
// for its text. Shared by the offscreen tests and the test under X, which
// runs it at several scale factors.

#include <QStringList>

class QWidget;

namespace uitest {

// One line per fault found in the shown window; empty when none.
QStringList LayoutFaults(QWidget* window);

}  // namespace uitest
