#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QEvent>
#include <QPoint>
#include <QString>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/Window.h"

#include "ViewController/Base/BaseViewController.h"

class QWidget;

namespace briarton {
class LoginRootViewController;
class WebPageView;
}

namespace briarton::test {

class CommunityServer;

// Runs the check in a fresh start of this test program that runs the current test alone, and fails
// the test with what the check found: for what a process does once and keeps (the browser engine
// starts once and stays), which earlier tests of the same process would have done already.
void inAProcessOfItsOwn(const std::function<void()>& check);

// How long a test waits for what must happen: the most loaded machine gets there well within it, so
// a passing test never waits it out. A wait for what must not happen waits for a later event that
// proves it did not, or runs on virtual time, never for a while.
constexpr int kEventWaitMs = 60000;

// Runs the event loop until the condition holds; false if it never did within kEventWaitMs.
bool pumpUntil(const std::function<bool()>& condition);
// Runs the event loop until everything posted so far, deferred deletions included, is done.
void pumpPending();

// Answers, as the manager would, the latest request that the desk (a screen's replies()) asked
// naming the announcement, and lets the handlers run.
void answerLatest(const ReplyDesk& desk, const Announcement& announcement, Dict reply);

// A mouse event sent straight to the widget, at a point in its coordinates.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons);
// A click of the mouse at that point of the widget (its middle by default) as the window system
// delivers it: the window finds the widget under the pointer, so whatever lies over the point, or
// takes the press there, gets it, as it would under a real mouse.
void clickAsAMouseWould(QWidget* widget, std::optional<QPoint> at = std::nullopt);
// A finger drag across the widget, in a few steps.
void dragAcross(QWidget* widget, QPoint from, QPoint to);
// A press at the point of the widget, moves in that many even steps and a release at the other
// point, as the window system delivers them: to whatever lies under the pointer, the moves and
// the release to whatever took the press. The points stay where they were on the window when the
// drag began, as the content under them moves.
void dragAsAMouseWould(QWidget* widget, QPoint from, QPoint to, int steps = 5);

// Runs the event loop until the app's picture downloader has answered a request of each of the
// server's pictures. It answers the callers of an address in the order they asked, so every label
// that asked before shows its picture then (or its placeholder, when the download failed).
bool waitForPictures(const CommunityServer& server, std::initializer_list<const char*> names);

// A page view of its own, shown, with the server's page at the path (under its origin, as
// "/backend/pages/about.html") loaded; null when it did not finish loading in time.
WebPageView* showLoadedPage(const CommunityServer& server, const std::string& path);

// A row of a table on the screen that is not laid out at its table's width: the row narrower or
// wider than the table, or its content built for another width (ending short of 40% of the row,
// or running past it). None when every row fits its table.
std::optional<QString> rowNotAtItsTablesWidth(const QWidget* screen);

// What the widget itself draws where it lies in its window: the pixels of its area that differ, by
// a contrast a resident sees, from what the window shows there without it. A sign in the colour of
// the page behind it draws none. The widget is hidden for a moment to see what lies behind it.
int pixelsDrawnBy(QWidget* widget);
// The least a waiting sign draws to be seen.
constexpr int kSeenSignPixels = 40;

// A case's name as a name of a test or a picture: its letters and digits, '_' for every other byte.
std::string testName(const std::string& name);

// Saves what the widget shows as <name>.png in the build's screenshot folder, once the fades of
// its fields' clear buttons have ended.
void saveScreenshot(QWidget* widget, const QString& name);

// Types the number and password into the login screen and taps "登录", as the user does, after
// starting past the first-start guide when it shows in the window.
void logInThroughTheLoginScreen(QWidget* window, LoginRootViewController& login, const QString& number,
                                const QString& password);

// The screen of that class on top of the navigation once it has slid into place, after what it
// posted meanwhile has run; null when it never got there.
template <class Screen>
Screen* waitForTopScreen(uikit::NavigationController* navigation) {
    Screen* found = nullptr;
    if (!pumpUntil([&] {
            found = qobject_cast<Screen*>(navigation->topViewController());
            return found != nullptr && found->isVisible() && found->x() == 0;
        })) {
        return nullptr;
    }
    pumpPending();
    return found;
}

// A base screen that writes every lifecycle call into a shared log as "<name>.<call>".
class RecordingScreen : public BaseViewController {
    Q_OBJECT
public:
    RecordingScreen(std::string name, std::shared_ptr<std::vector<std::string>> log);

    const std::string& name() const { return name_; }
    // What the screen's navigation controller had on top while each will-call ran.
    std::vector<std::string> topsSeen;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void record(const char* call);
    void recordTop();

    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};

// A visible window whose root is a navigation controller over the recording screen "A".
struct NavigationWindowFixture : ::testing::Test {
    NavigationWindowFixture();
    RecordingScreen* screen(const std::string& name, bool hidesBar = false);
    bool logEnds(const std::string& entry) const { return !log->empty() && log->back() == entry; }

    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    uikit::Window window;
    RecordingScreen* root;
    uikit::NavigationController* navigation;
};

// True when, for every screen, its calls in the log cycle will-appear, did-appear,
// will-disappear, did-disappear from the start.
bool appearanceCallsArePaired(const std::vector<std::string>& log);

}  // namespace briarton::test
