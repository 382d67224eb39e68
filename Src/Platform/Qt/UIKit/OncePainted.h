#pragma once

#include <functional>

class QWidget;

namespace briarton::uikit {

// Work that a screen needs soon but that must not lengthen the tap which opened it: it runs once
// the widget has shown and its window's next update has painted it, `pauseMs` after that paint, so
// that the main thread goes back to waiting between the paint and the work (taps and replies come
// in between). Never runs once the widget has gone. Main thread only.
void runOncePainted(QWidget* widget, std::function<void()> work, int pauseMs = 0);

}  // namespace briarton::uikit
