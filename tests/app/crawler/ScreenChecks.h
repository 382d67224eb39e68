#pragma once

#include <cstddef>
#include <map>
#include <optional>

#include <QString>
#include <QStringList>

class QWidget;

namespace briarton {
class CMTabBarController;
namespace uikit {
class ViewController;
}
}  // namespace briarton

namespace briarton::test {

// The checks the crawler makes after every tap. Each says what is wrong, or nothing.

// A waiting overlay or a turning spinner that shows in the window.
std::optional<QString> spinnerShown(const QWidget* window);
// A page still loading in a browser view of the window: its spinner goes by the page's own
// time-out at the latest, which a loaded machine may well reach.
bool pageLoading(const QWidget* window);
// A waiting sign in full view (a turning wheel, a list's load-more wheel, a picture's ring) that
// draws nothing a resident can tell from the page behind it: a white wheel on a white page. A sign
// under a waiting overlay, an alert, a sheet or a picture is dimmed or hidden by it and not told.
std::optional<QString> spinnerUnseen(const QWidget* window);

// The screen's back item: the left item of its bar (for a presented screen, the right one too, its
// close item), or, where the screen hides the bar and draws its own, its button named as a back
// item is ("backButton") or a button in the bar's place at its top left. None when it shows none.
QWidget* backItemOf(uikit::ViewController* screen);
// The main screen's tab bar shows, a way back to each tab's first screen.
bool tabBarInView(const CMTabBarController* tabs);

// A screen narrower or wider than the window, or content on it that runs past the window's edges or
// sits squeezed in a column of it.
std::optional<QString> laidOutOffWindow(const uikit::ViewController* screen, const QWidget* window);

// A label of the screen's navigation bar (its title) whose text is cut though the room between the
// bar's side items would hold it whole.
std::optional<QString> barTitleCut(const uikit::ViewController* screen);

// The widgets alive in the process, and the app's own QObjects (Qt's internal objects, such as
// the browser's scene graph and gesture caches, come and go on their own schedule).
struct LiveCounts {
    long long widgets = 0;
    long long objects = 0;
    bool operator==(const LiveCounts&) const = default;
};
// Starts counting QObjects (through Qt's hooks for tools); call it before the objects to count
// are made.
void startCountingObjects();
LiveCounts liveCounts();
// The app waits on another program (a desktop query it started and has not heard back from).
bool programsRunning();
// The app's queue of server requests still holds one: not yet at the server, or answered by it and
// not yet handled by the app (the server counts a request answered once its reply is written).
bool requestsQueued();
// How many QObjects of each class live, for telling what a leak consists of.
std::map<QString, int> liveObjectClasses();
// "+2 QTimer, +1 QLabel menuIcon": the classes of which more live after than before.
QString growth(const std::map<QString, int>& before, const std::map<QString, int>& after);

}  // namespace briarton::test
