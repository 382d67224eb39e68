#pragma once

#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

namespace briarton::test {

// One tap of a path: where it was made and what it hit, written so that a replay finds the same
// thing again. The key is the surface ("screen", "bar", "overlay", "tab") and the chain of object
// names (class names where a widget has none) with sibling indexes from the surface down.
struct Step {
    QString key;
    QString label;
};

// Something on a surface that answers a tap, found without knowing the screen: a button (bar
// items, tiles and tab bar buttons are buttons), a table row, an item on the pages of a paging view
// (carousel pictures, launcher items), or a part of a page that shows the pointing hand (tap areas).
struct Tappable {
    QPointer<QWidget> widget;
    Step step;
};

// The part of the widget its ancestors leave on the window, in the widget's coordinates.
QRect shownRect(const QWidget* widget);

// Every tappable thing under the root that a user can reach: shown, enabled, on the window or
// inside a view that scrolls it there; of a long list its first rows.
std::vector<Tappable> tappablesUnder(QWidget* root, const QString& surface);

// The tappable the step names under the root; none when the surface has changed.
Tappable findTappable(QWidget* root, const Step& step);

// Scrolls the tappable into view (turns a paging view to its page) and taps the middle of what
// shows of it, through the window as a pointer would (the widget under the pointer takes the
// press); false when nothing of it shows.
bool tap(const Tappable& tappable);

}  // namespace briarton::test
