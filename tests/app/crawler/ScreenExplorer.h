#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QPointer>
#include <QString>

#include "app/crawler/AppUnderTest.h"
#include "app/crawler/Tappables.h"

namespace briarton::uikit {
class ViewController;
}

namespace briarton::test {

using TapPath = std::vector<Step>;
// "tab:0 \"首页\" > \"报修\" (rightButton) > ...", for messages.
QString describePath(const TapPath& path);

// A check that failed: on which screen class, which check, and the taps that led there.
struct Finding {
    QString screen;
    QString check;
    QString detail;
    QString path;
};

struct CrawlReport {
    // Screen classes shown, with the shortest path that reached each.
    std::map<QString, TapPath> reached;
    std::vector<Finding> findings;
    int taps = 0;
    int fileChoicesAnswered = 0;
    // Paths that could not be walked again (the data behind a tap changed on the way).
    std::vector<QString> notReplayed;
};

// Walks the app as a resident taps through it: breadth first from each tab of the main screen,
// every tappable thing of each screen class once, every alert and sheet answered once per button,
// to a bounded depth. It goes back by the screen's own back item and starts a path again from its
// tab when a tap led elsewhere (signed out, another community, a page in front).
//
// After every tap it checks what the resident sees (ScreenChecks.h) and the exceptions the
// application's event dispatch caught; each check that fails becomes a finding with its path.
class ScreenExplorer {
public:
    struct Limits {
        int maxDepth = 7;
        // Answers of alerts and sheets that lead to more alerts.
        int maxChoiceDepth = 2;
    };

    ScreenExplorer(AppUnderTest& app, const Resident& resident, Limits limits);
    ScreenExplorer(AppUnderTest& app, const Resident& resident) : ScreenExplorer(app, resident, Limits{}) {}

    // Called with the path before each tap, so that a crash can say where it happened.
    std::function<void(const QString& path)> beforeTap;

    CrawlReport crawl();
    // Opens and closes every reached screen twice (by its path) and reports a screen whose second
    // round leaves widgets or QObjects behind.
    void checkLeaks(CrawlReport& report);
    // The screen in front: the top presented one, or the tab's or navigation's shown screen.
    uikit::ViewController* frontScreen() const;

private:
    struct Node {
        TapPath path;
        int depth = 0;
        // The class the path led to when it was found; none for a tab.
        QString screenClass;
    };
    struct Place {
        QPointer<uikit::ViewController> root;
        QPointer<uikit::ViewController> front;
        QPointer<QWidget> overlay;
        int presented = 0;
        // The screens under the front one, on its navigation and in the window, nearest first.
        QList<QPointer<uikit::ViewController>> under;
    };

    void exploreScreen(const Node& node);
    void exploreTap(const Node& node, const Place& from, const Tappable& tappable, const TapPath& before,
                    int choiceDepth);
    void followOutcome(const Node& node, const Place& from, const TapPath& path, int choiceDepth);
    void answerChoices(const Node& node, const Place& from, const TapPath& path, int choiceDepth);
    void goBack(uikit::ViewController* shown, const TapPath& path);
    void reachedScreen(uikit::ViewController* screen, const TapPath& path, int depth);

    // Back to the main screen with every tab at its root, logged in again when needed, then the
    // taps of the path; false when a tap of the path is no longer there.
    bool restore(const TapPath& path);
    bool replay(const Step& step);
    bool tapAndSettle(const Tappable& tappable, const TapPath& path);
    void reset();
    // A tile of 小区切换 moves the resident to another community for good, where the same taps
    // lead to other data (no reports, other news): every path starts in the walk's first community.
    void backToFirstCommunity();
    // Back at the tabs' first screens: each shows or hides its navigation bar as when the walk
    // began. A screen that hides the bar gives it back as it goes, however the navigation leaves it.
    void checkTabBars();
    bool isAt(const Place& place) const;
    // The report and complaint lists' first-use guide, over the screen until a tap takes it away.
    bool firstUseGuideShown() const;

    // Runs the app until the server has answered everything and nothing new came for a moment;
    // desktop dialogs that came up meanwhile are answered.
    void settle();
    bool awaitsSomething() const;
    void answerDesktopDialogs();
    void closeOverlays();

    Place here() const;
    QWidget* topOverlay() const;
    // Where the step's tap was made: the overlay in front, the front screen's bar, or the screen.
    QWidget* surfaceOf(const Step& step) const;
    std::vector<Tappable> tappablesHere() const;

    void checkAfterTap(const TapPath& path);
    void fail(const QString& check, const QString& detail, const TapPath& path);
    void fail(const QString& screen, const QString& check, const QString& detail, const TapPath& path);

    AppUnderTest& app_;
    const Resident& resident_;
    Limits limits_;
    CrawlReport report_;
    std::deque<Node> queue_;
    std::set<QString> queued_;
    // Other paths to a queued screen class, for when the first one leads elsewhere on its replay
    // (a carousel that turned, a list that changed).
    std::map<QString, std::vector<TapPath>> otherPaths_;
    std::set<QString> spinnerStayed_;
    std::set<QString> spinnerUnseen_;
    int exceptionsSeen_ = 0;
    std::optional<std::string> firstCommunity_;
    std::vector<bool> tabBarsHidden_;
    // The last tap made, for what is only seen once the walk starts again from the tabs.
    TapPath lastPath_;
    QList<QPointer<QWidget>> answeredDialogs_;
};

}  // namespace briarton::test
