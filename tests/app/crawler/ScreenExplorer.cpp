#include "app/crawler/ScreenExplorer.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTest>

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/Application.h"
#include "Platform/Qt/UIKit/BottomSheet.h"
#include "Platform/Qt/UIKit/ChoiceOverlay.h"
#include "Platform/Qt/UIKit/NavigationBar.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "Platform/Qt/UIKit/TabBarItem.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Account/AccountScreenSupport.h"
#include "ViewController/TabBar/CMTabBar.h"
#include "ViewController/TabBar/CMTabBarButton.h"
#include "ViewController/TabBar/CMTabBarController.h"
#include "app/ScreenTestSupport.h"
#include "app/crawler/ScreenChecks.h"

namespace briarton::test {

namespace {

// The app has settled when the server has had nothing to answer, the app's queue no request, and no
// program the app started has run, for this long. The server alone does not tell: under load the
// app's worker may reach it, or handle its written reply, well after a quiet spell that short.
constexpr int kQuietMs = 50;
constexpr int kPollMs = 2;
constexpr int kSettleLimitMs = 10000;
// Going back, an overlay that has not gone by itself this long is put away.
constexpr int kOverlayWaitMs = 15000;
// Paths kept for a screen class besides the first.
constexpr std::size_t kOtherPaths = 3;

QString classOf(const QObject* object) {
    return object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("(none)");
}

std::optional<std::string> currentCommunity() {
    BusinessManager* managers = BusinessManager::installed();
    return managers ? managers->systemAccountManager().curLoginCommunityID() : std::nullopt;
}

QString testPicture() { return QStringLiteral(BRIARTON_TEST_DATA_DIR "/pictures/garden.png"); }

// The screen a container shows: the selected tab's, the top of a navigation.
uikit::ViewController* shownScreenOf(uikit::ViewController* screen) {
    for (int level = 0; screen && level < 4; ++level) {
        if (auto* tabs = qobject_cast<CMTabBarController*>(screen)) {
            screen = tabs->selectedViewController();
        } else if (auto* navigation = qobject_cast<uikit::NavigationController*>(screen)) {
            screen = navigation->topViewController();
        } else {
            break;
        }
    }
    return screen;
}

}  // namespace

QString describePath(const TapPath& path) {
    QStringList parts;
    for (const Step& step : path) {
        parts << step.label;
    }
    return parts.join(QStringLiteral(" > "));
}

ScreenExplorer::ScreenExplorer(AppUnderTest& app, const Resident& resident, Limits limits)
    : app_(app), resident_(resident), limits_(limits) {}

CrawlReport ScreenExplorer::crawl() {
    report_ = {};
    queue_.clear();
    queued_.clear();
    otherPaths_.clear();
    spinnerStayed_.clear();
    spinnerUnseen_.clear();
    exceptionsSeen_ = Application::instance() ? Application::instance()->caughtExceptions() : 0;
    firstCommunity_ = currentCommunity();
    tabBarsHidden_.clear();
    lastPath_.clear();
    reset();
    CMTabBarController* tabs = app_.app().tabCtl();
    const int tabCount = tabs ? int(tabs->viewControllers().size()) : 0;
    for (int index = 0; index < tabCount; ++index) {
        const uikit::TabBarItem* item = tabs->viewControllers().at(index)->tabBarItem();
        const QString label = QStringLiteral("tab \"%1\"").arg(item ? item->title() : QString::number(index));
        queue_.push_back({{{QStringLiteral("tab:%1").arg(index), label}}, 1, {}});
    }
    std::set<QString> explored;
    while (!queue_.empty()) {
        Node node = queue_.front();
        queue_.pop_front();
        std::vector<TapPath> paths = {node.path};
        const auto others = otherPaths_.find(node.screenClass);
        if (others != otherPaths_.end()) {
            paths.insert(paths.end(), others->second.begin(), others->second.end());
        }
        bool there = false;
        for (const TapPath& path : paths) {
            there = restore(path) && (node.screenClass.isEmpty() || classOf(frontScreen()) == node.screenClass);
            if (there) {
                node.path = path;
                break;
            }
        }
        if (!there) {
            report_.notReplayed.push_back(describePath(node.path));
            continue;
        }
        uikit::ViewController* screen = frontScreen();
        const QString screenClass = classOf(screen);
        if (!screen || !explored.insert(screenClass).second) {
            continue;
        }
        reachedScreen(screen, node.path, node.depth);
        queued_.insert(screenClass);
        exploreScreen(node);
    }
    return report_;
}

void ScreenExplorer::exploreScreen(const Node& node) {
    // An alert that comes with the screen is answered first, once per button; then the screen.
    if (topOverlay()) {
        Place under = here();
        under.overlay = nullptr;
        answerChoices(node, under, node.path, 0);
        if (!restore(node.path)) {
            return;
        }
        closeOverlays();
    }
    Place at = here();
    // Going back is checked on the way out of every screen.
    const QWidget* back = at.front ? backItemOf(at.front) : nullptr;
    std::vector<Tappable> tappables = tappablesHere();
    std::erase_if(tappables, [back](const Tappable& tappable) { return tappable.widget == back; });
    for (const Tappable& listed : tappables) {
        if (!isAt(at)) {
            if (!restore(node.path)) {
                return;
            }
            closeOverlays();
            at = here();
        }
        const Tappable found = findTappable(surfaceOf(listed.step), listed.step);
        if (found.widget) {
            exploreTap(node, at, found, node.path, 0);
        }
    }
}

void ScreenExplorer::exploreTap(const Node& node, const Place& from, const Tappable& tappable, const TapPath& before,
                                int choiceDepth) {
    TapPath path = before;
    path.push_back(tappable.step);
    const bool guided = firstUseGuideShown();
    const Place was = here();
    if (!tapAndSettle(tappable, path)) {
        return;
    }
    // A first-use guide over the screen takes the first tap for itself and goes; the resident
    // taps again.
    if (guided && !firstUseGuideShown() && isAt(was)) {
        const Tappable again = findTappable(surfaceOf(tappable.step), tappable.step);
        if (!again.widget || !tapAndSettle(again, path)) {
            return;
        }
    }
    checkAfterTap(path);
    followOutcome(node, from, path, choiceDepth);
}

void ScreenExplorer::followOutcome(const Node& node, const Place& from, const TapPath& path, int choiceDepth) {
    const Place now = here();
    if (!now.root || now.root != from.root) {
        // Signed out, or the main screen was built anew (another community, a new login).
        if (uikit::ViewController* screen = frontScreen()) {
            report_.reached.try_emplace(classOf(screen), path);
        }
        return;
    }
    if (now.front && now.front != from.front) {
        if (from.under.contains(now.front)) {
            return;  // a way back of the screen's own
        }
        reachedScreen(now.front, path, node.depth + 1);
        if (now.overlay) {
            closeOverlays();
        }
        goBack(now.front, path);
        return;
    }
    if (now.overlay && now.overlay != from.overlay) {
        answerChoices(node, from, path, choiceDepth);
    }
}

void ScreenExplorer::answerChoices(const Node& node, const Place& from, const TapPath& path, int choiceDepth) {
    QWidget* overlay = topOverlay();
    if (!overlay) {
        return;
    }
    const std::vector<Tappable> buttons = tappablesUnder(overlay, QStringLiteral("overlay"));
    if (buttons.empty()) {
        // An overlay with nothing to tap (the door's progress, an advertisement) goes by itself.
        if (!QTest::qWaitFor([this] { return topOverlay() == nullptr; }, kEventWaitMs)) {
            fail(QStringLiteral("overlay"), QStringLiteral("an overlay with nothing to tap stays up"), path);
            closeOverlays();
        }
        return;
    }
    if (choiceDepth >= limits_.maxChoiceDepth) {
        closeOverlays();
        return;
    }
    Place under = from;
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        if (index > 0) {
            // Walked again: the screens under the overlay are new ones of the same classes.
            if (!restore(path) || !topOverlay()) {
                return;
            }
            const QPointer<QWidget> before = from.overlay;
            under = here();
            under.overlay = before;
        }
        const Tappable button = findTappable(topOverlay(), buttons[index].step);
        if (button.widget) {
            exploreTap(node, under, button, path, choiceDepth + 1);
        }
    }
}

void ScreenExplorer::goBack(uikit::ViewController* shown, const TapPath& path) {
    const QString shownClass = classOf(shown);
    const Place at = here();
    if (at.under.isEmpty()) {
        return;  // the first screen of a tab, or of the window
    }
    const QPointer<uikit::ViewController> expected = at.under.front();
    QWidget* back = backItemOf(shown);
    if (!back && tabBarInView(app_.app().tabCtl())) {
        return;  // the tab bar is its way back; the next path starts from a tab again
    }
    TapPath backPath = path;
    // Without a back item, a screen that shows a picture goes back on a tap anywhere on it.
    backPath.push_back({QStringLiteral("bar:back"), back ? QStringLiteral("back") : QStringLiteral("tap on the screen")});
    if (!tapAndSettle({back ? back : static_cast<QWidget*>(shown), backPath.back()}, backPath)) {
        return;
    }
    checkAfterTap(backPath);
    // A form may ask before it lets go: its last button is the one that leaves.
    if (QWidget* overlay = topOverlay()) {
        const std::vector<Tappable> buttons = tappablesUnder(overlay, QStringLiteral("overlay"));
        if (!buttons.empty()) {
            backPath.push_back(buttons.back().step);
            tapAndSettle(buttons.back(), backPath);
            checkAfterTap(backPath);
        }
    }
    // A first-use guide over the screen takes the first tap, the back item's too, and goes; the
    // second tap on the back item is the one that leaves.
    if (back && here().root == at.root && frontScreen() == shown) {
        if (QWidget* again = backItemOf(shown)) {
            backPath.push_back({QStringLiteral("bar:back"), QStringLiteral("back")});
            tapAndSettle({again, backPath.back()}, backPath);
            checkAfterTap(backPath);
        }
    }
    if (here().root != at.root || frontScreen() == expected.data()) {
        return;
    }
    if (!back) {
        fail(shownClass, QStringLiteral("way back"), QStringLiteral("no back item, no tab bar, and a tap on it stays"), path);
    } else {
        fail(shownClass, QStringLiteral("back"),
             QStringLiteral("going back showed %1 instead of %2").arg(classOf(frontScreen()), classOf(expected)), backPath);
    }
}

void ScreenExplorer::reachedScreen(uikit::ViewController* screen, const TapPath& path, int depth) {
    const QString screenClass = classOf(screen);
    report_.reached.try_emplace(screenClass, path);
    if (const auto problem = laidOutOffWindow(screen, app_.window())) {
        fail(screenClass, QStringLiteral("layout"), *problem, path);
    }
    if (const auto problem = rowNotAtItsTablesWidth(screen)) {
        fail(screenClass, QStringLiteral("row width"), *problem, path);
    }
    if (const auto problem = barTitleCut(screen)) {
        fail(screenClass, QStringLiteral("bar title"), *problem, path);
    }
    if (depth >= limits_.maxDepth) {
        return;
    }
    if (queued_.insert(screenClass).second) {
        queue_.push_back({path, depth, screenClass});
    } else if (std::vector<TapPath>& others = otherPaths_[screenClass]; others.size() < kOtherPaths) {
        others.push_back(path);
    }
}

bool ScreenExplorer::restore(const TapPath& path) {
    reset();
    for (const Step& step : path) {
        if (!replay(step)) {
            return false;
        }
    }
    return true;
}

bool ScreenExplorer::replay(const Step& step) {
    const QString surface = step.key.section(QLatin1Char(':'), 0, 0);
    if (surface == QLatin1String("tab")) {
        CMTabBarController* tabs = app_.app().tabCtl();
        const int index = step.key.section(QLatin1Char(':'), 1).toInt();
        if (!tabs || index >= tabs->tabBar()->buttons().size()) {
            return false;
        }
        return tapAndSettle({tabs->tabBar()->buttons().at(index), step}, {step});
    }
    if (step.key == QLatin1String("bar:back")) {
        uikit::ViewController* front = frontScreen();
        QWidget* back = front ? backItemOf(front) : nullptr;
        return back && tapAndSettle({back, step}, {step});
    }
    const Tappable found = findTappable(surfaceOf(step), step);
    const Place before = here();
    if (!found.widget || !tapAndSettle(found, {step})) {
        return false;
    }
    // Every tap of a path led somewhere the first time. One that now changes nothing met something
    // that takes a first tap for itself (a first-use guide): the resident taps again.
    if (isAt(before)) {
        const Tappable again = findTappable(surfaceOf(step), step);
        return again.widget && tapAndSettle(again, {step});
    }
    return true;
}

QWidget* ScreenExplorer::surfaceOf(const Step& step) const {
    const QString surface = step.key.section(QLatin1Char(':'), 0, 0);
    uikit::ViewController* front = frontScreen();
    if (surface == QLatin1String("overlay")) {
        return topOverlay();
    }
    if (surface == QLatin1String("bar")) {
        return front && front->navigationController() ? front->navigationController()->navigationBar() : nullptr;
    }
    return front;
}

bool ScreenExplorer::tapAndSettle(const Tappable& tappable, const TapPath& path) {
    lastPath_ = path;
    if (beforeTap) {
        beforeTap(describePath(path));
    }
    if (!tap(tappable)) {
        return false;
    }
    settle();
    return true;
}

void ScreenExplorer::reset() {
    closeOverlays();
    if (!app_.showsMainScreen()) {
        // The root may be on its way out: wait for the main screen, or the login screen to log in on.
        if (QTest::qWaitFor([this] { return app_.showsMainScreen() || app_.showsLoginScreen(); }, kEventWaitMs) &&
            app_.showsLoginScreen()) {
            app_.logIn(resident_);
        }
    }
    backToFirstCommunity();
    if (uikit::Window* window = app_.window()) {
        const QList<uikit::ViewController*> presented = window->presentedViewControllers();
        for (auto it = presented.rbegin(); it != presented.rend(); ++it) {
            (*it)->dismissViewController(false);
        }
    }
    if (CMTabBarController* tabs = app_.app().tabCtl()) {
        for (uikit::ViewController* tab : tabs->viewControllers()) {
            if (auto* navigation = qobject_cast<uikit::NavigationController*>(tab)) {
                navigation->popToRootViewController(false);
            }
        }
    }
    settle();
    closeOverlays();
    checkTabBars();
}

void ScreenExplorer::checkTabBars() {
    CMTabBarController* tabs = app_.app().tabCtl();
    if (!tabs || !app_.showsMainScreen()) {
        return;
    }
    const QList<uikit::ViewController*> roots = tabs->viewControllers();
    for (qsizetype index = 0; index < roots.size(); ++index) {
        auto* navigation = qobject_cast<uikit::NavigationController*>(roots.at(index));
        const bool hidden = navigation && navigation->isNavigationBarHidden();
        if (std::size_t(index) >= tabBarsHidden_.size()) {
            tabBarsHidden_.push_back(hidden);
        } else if (!navigation) {
            continue;  // a tab without a navigation has no bar to lose
        } else if (hidden != tabBarsHidden_[std::size_t(index)]) {
            fail(classOf(navigation->topViewController()), QStringLiteral("navigation bar"),
                 QStringLiteral("back at the tab's first screen, its navigation bar is %1: a screen on the way "
                                "changed it and did not give it back")
                     .arg(hidden ? QStringLiteral("hidden") : QStringLiteral("shown")),
                 lastPath_);
            // Put right, so that the walk goes on from the screen as it should be.
            navigation->setNavigationBarHidden(tabBarsHidden_[std::size_t(index)], false);
        }
    }
}

void ScreenExplorer::backToFirstCommunity() {
    BusinessManager* managers = BusinessManager::installed();
    if (!managers || !firstCommunity_ || !app_.showsMainScreen() || currentCommunity() == firstCommunity_) {
        return;
    }
    // As the switch screen does it: the server moves the account, and a login builds the main
    // screen of that community. The server answers for it, whatever fault the walk gave it.
    const ServerFault fault = app_.serverFault();
    app_.setServerFault(ServerFault::None);
    managers->systemAccountManager().requestChangeMyCommunity(firstCommunity_);
    settle();
    // A switch that does not come leaves the paths behind it unwalked, and they are reported so.
    if (logInAgainWithSessionAccount(*managers)) {
        static_cast<void>(QTest::qWaitFor(
            [this] { return app_.showsMainScreen() && currentCommunity() == firstCommunity_; }, kEventWaitMs));
    }
    settle();
    app_.setServerFault(fault);
}

bool ScreenExplorer::firstUseGuideShown() const {
    uikit::Window* window = app_.window();
    const QList<QWidget*> guides = window ? window->findChildren<QWidget*>(QStringLiteral("guideBg")) : QList<QWidget*>{};
    return std::any_of(guides.begin(), guides.end(), [](const QWidget* guide) { return guide->isVisible(); });
}

bool ScreenExplorer::isAt(const Place& place) const {
    const Place now = here();
    return now.root == place.root && now.front == place.front && now.overlay == place.overlay &&
           now.presented == place.presented;
}

void ScreenExplorer::settle() {
    CommunityServer& server = app_.server();
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    std::size_t started = server.requestsStarted();
    while (total.elapsed() < kSettleLimitMs) {
        QTest::qWait(kPollMs);
        answerDesktopDialogs();
        if (server.requestsInFlight() > 0 || server.requestsStarted() != started || requestsQueued() ||
            programsRunning()) {
            started = server.requestsStarted();
            quiet.restart();
        } else if (quiet.elapsed() >= kQuietMs) {
            break;
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ScreenExplorer::answerDesktopDialogs() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    // Dialogs of their own window, and the photo chooser, which lies inside the app's window: its
    // buttons (a new folder among them) are the desktop's, not the app's, and are never tapped.
    QWidgetList dialogs = QApplication::topLevelWidgets();
    if (uikit::Window* window = app_.window()) {
        for (QFileDialog* inside : window->findChildren<QFileDialog*>(Qt::FindDirectChildrenOnly)) {
            dialogs.append(inside);
        }
    }
    // A dialog answered and hidden since may show again: each showing is answered once.
    answeredDialogs_.removeIf([](const QPointer<QWidget>& dialog) { return !dialog || !dialog->isVisible(); });
    for (QWidget* top : dialogs) {
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || !dialog->isVisible()) {
            continue;
        }
        if (answeredDialogs_.contains(dialog)) {
            continue;  // on its way out
        }
        answeredDialogs_.append(dialog);
        // A file chooser is answered with a picture of the test data, as a resident picks a photo;
        // any other dialog is closed.
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            ++report_.fileChoicesAnswered;
            emit files->fileSelected(testPicture());
            static_cast<QDialog*>(files)->done(QDialog::Accepted);
        } else {
            dialog->reject();
        }
    }
}

void ScreenExplorer::closeOverlays() {
    for (int round = 0; round < 10; ++round) {
        QWidget* overlay = topOverlay();
        if (!overlay) {
            return;
        }
        if (auto* choice = overlay->findChild<uikit::ChoiceOverlay*>()) {
            choice->dismissWithClickedButtonIndex(choice->cancelButtonIndex());
        } else if (QWidget* panel = [overlay]() -> QWidget* {
                       for (QWidget* child : overlay->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                           if (uikit::BottomSheet::isPresented(child)) {
                               return child;
                           }
                       }
                       return nullptr;
                   }()) {
            uikit::BottomSheet::dismiss(panel);
        } else if (!QTest::qWaitFor([this, overlay] { return topOverlay() != overlay; }, kOverlayWaitMs)) {
            overlay->hide();
        }
        settle();
    }
}

ScreenExplorer::Place ScreenExplorer::here() const {
    uikit::Window* window = app_.window();
    Place place{window ? window->rootViewController() : nullptr, frontScreen(), topOverlay(),
                window ? int(window->presentedViewControllers().size()) : 0, {}};
    if (place.front && place.front->navigationController()) {
        const QList<uikit::ViewController*> stack = place.front->navigationController()->viewControllers();
        for (qsizetype index = stack.indexOf(place.front) - 1; index >= 0; --index) {
            place.under.append(stack.at(index));
        }
    }
    if (window && place.presented > 0) {
        // Under a presented screen: what the window showed before it.
        const QList<uikit::ViewController*> presented = window->presentedViewControllers();
        uikit::ViewController* below =
            shownScreenOf(presented.size() > 1 ? presented.at(presented.size() - 2) : window->rootViewController());
        if (below) {
            place.under.append(below);
        }
    }
    return place;
}

QWidget* ScreenExplorer::topOverlay() const {
    uikit::Window* window = app_.window();
    if (!window) {
        return nullptr;
    }
    // Anything over the window's screens: alerts, sheets, the door's progress, the start's
    // advertisement.
    const QList<uikit::ViewController*> presented = window->presentedViewControllers();
    const QObjectList children = window->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* widget = qobject_cast<QWidget*>(*it);
        if (widget && widget->isVisible() && !widget->isWindow() && widget != window->rootViewController() &&
            !presented.contains(qobject_cast<uikit::ViewController*>(widget)) &&
            widget->geometry().contains(window->rect().center())) {
            return widget;
        }
    }
    return nullptr;
}

uikit::ViewController* ScreenExplorer::frontScreen() const {
    uikit::Window* window = app_.window();
    if (!window) {
        return nullptr;
    }
    const QList<uikit::ViewController*> presented = window->presentedViewControllers();
    return shownScreenOf(presented.isEmpty() ? window->rootViewController() : presented.last());
}

std::vector<Tappable> ScreenExplorer::tappablesHere() const {
    if (QWidget* overlay = topOverlay()) {
        return tappablesUnder(overlay, QStringLiteral("overlay"));
    }
    uikit::ViewController* front = frontScreen();
    std::vector<Tappable> found = tappablesUnder(front, QStringLiteral("screen"));
    if (uikit::NavigationController* navigation = front ? front->navigationController() : nullptr;
        navigation && !navigation->isNavigationBarHidden()) {
        for (Tappable& item : tappablesUnder(navigation->navigationBar(), QStringLiteral("bar"))) {
            found.push_back(std::move(item));
        }
    }
    return found;
}

void ScreenExplorer::checkAfterTap(const TapPath& path) {
    ++report_.taps;
    if (Application* application = Application::instance()) {
        if (application->caughtExceptions() != exceptionsSeen_) {
            exceptionsSeen_ = application->caughtExceptions();
            fail(QStringLiteral("exception"), application->lastCaughtException(), path);
        }
    }
    // A sign that turns unseen is told once for its screen.
    if (!spinnerUnseen_.count(classOf(frontScreen()))) {
        if (const auto unseen = spinnerUnseen(app_.window())) {
            spinnerUnseen_.insert(classOf(frontScreen()));
            fail(QStringLiteral("spinner"), *unseen, path);
        }
    }
    // A screen whose spinner already stayed up is not waited for again. A spinner may stay while
    // the app still awaits something that ends by a bound of its own: a request on its way, a
    // program it started, a page loading. Once nothing is awaited, it must have gone.
    if (spinnerShown(app_.window()) && !spinnerStayed_.count(classOf(frontScreen()))) {
        QElapsedTimer waited;
        waited.start();
        do {
            settle();
        } while (spinnerShown(app_.window()) && awaitsSomething() && waited.elapsed() < kEventWaitMs);
        if (const auto problem = spinnerShown(app_.window())) {
            spinnerStayed_.insert(classOf(frontScreen()));
            fail(QStringLiteral("spinner"), *problem + QStringLiteral(" after the server answered"), path);
        }
    }
}

bool ScreenExplorer::awaitsSomething() const {
    return app_.server().requestsInFlight() > 0 || requestsQueued() || programsRunning() || pageLoading(app_.window());
}

void ScreenExplorer::fail(const QString& check, const QString& detail, const TapPath& path) {
    fail(classOf(frontScreen()), check, detail, path);
}

void ScreenExplorer::fail(const QString& screen, const QString& check, const QString& detail, const TapPath& path) {
    report_.findings.push_back({screen, check, detail, describePath(path)});
}

void ScreenExplorer::checkLeaks(CrawlReport& report) {
    // Counted on the first tab each time: what the tabs show differs from tab to tab.
    const TapPath firstTab = {{QStringLiteral("tab:0"), QStringLiteral("tab 0")}};
    const auto openAndClose = [this, &firstTab](const TapPath& path) {
        const QPointer<uikit::ViewController> root = app_.window()->rootViewController();
        const bool opened = restore(path) && app_.window()->rootViewController() == root;
        restore(firstTab);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return opened;
    };
    for (const auto& [screen, path] : report.reached) {
        // The first time builds what is built once (a tab's content, caches); the second counts.
        if (!openAndClose(path)) {
            continue;  // a screen that signs out or builds the main screen anew is no screen to close
        }
        // What grows once may be late work of the app; a leak grows with every opening.
        LiveCounts before;
        LiveCounts after = liveCounts();
        std::map<QString, int> classesBefore;
        bool grew = true;
        for (int round = 0; round < 2 && grew; ++round) {
            before = after;
            classesBefore = liveObjectClasses();
            if (!openAndClose(path)) {
                grew = false;
                break;
            }
            after = liveCounts();
            grew = after.widgets > before.widgets || after.objects > before.objects;
        }
        if (grew) {
            report.findings.push_back(
                {screen, QStringLiteral("leak"),
                 QStringLiteral("each time it is opened and closed it leaves widgets or QObjects behind: the last "
                                "time %1 widgets and %2 of the app's QObjects (%3)")
                     .arg(after.widgets - before.widgets)
                     .arg(after.objects - before.objects)
                     .arg(growth(classesBefore, liveObjectClasses())),
                 describePath(path)});
        }
    }
}

}  // namespace briarton::test
