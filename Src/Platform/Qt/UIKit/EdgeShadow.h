#pragma once

#include <QColor>

class QWidget;

namespace briarton::uikit {

// Casts a soft shadow past one side edge of a view that slides over its siblings: a strip of a
// gradient, the view's sibling stacked just under it, that follows it as it moves, resizes, shows,
// hides and rises. A drop-shadow effect on a screen-sized view would draw the whole view to a
// picture and blur it on every paint, which holds the main thread for tens of milliseconds; the
// strip paints only its few pixels.
void castEdgeShadow(QWidget* view, Qt::Edge edge, const QColor& color, int width);

}  // namespace briarton::uikit
