/*
 * Keeps one child controller per tab over a CMTabBar along the bottom and shows only the child at
 * the bar's selected index. Loading creates the bar and makes this controller its delegate. The
 * first appearance gives each child's tab item to the bar and sizes every child. The bar's select
 * callbacks resize, count and swap the visible child while passing on appearance calls. The hide
 * and show notifications flip barOut_, which both the bar's x position and the children's height
 * read, so layoutChildren follows each flip.
 */
#include "ViewController/TabBar/CMTabBarController.h"

#include "Platform/Qt/UIKit/LivePointers.h"
#include "Platform/Qt/UIKit/TabBarItem.h"
#include "Platform/Qt/UIKit/ViewAnimation.h"
#include "ViewController/Base/TabBarNotifications.h"

namespace briarton {

namespace {

// A function-local static, so it exists before any controller does; the QPointer turns null once
// the registered controller is destroyed, and sharedTabBarController() then returns null.
QPointer<CMTabBarController>& sharedInstance() {
    static QPointer<CMTabBarController> instance;
    return instance;
}

// Tab indices 0 to 3 map to fixed statistics codes; any other index gives null, and nothing is
// sent for it.
const char* statisticsCode(int index) {
    switch (index) {
    case 0:
        return "10";
    case 1:
        return "20";
    case 2:
        return "30";
    case 3:
        return "60";
    default:
        return nullptr;
    }
}

}  // namespace

CMTabBarController::CMTabBarController(QWidget* parent) : uikit::ViewController(parent) {
    setObjectName(QStringLiteral("tabBarController"));
    sharedInstance() = this;
}

CMTabBarController::~CMTabBarController() {
    // A slide that is still running is brought to its end before the controller goes.
    if (barAnimation_) {
        barAnimation_->finish();
    }
}

CMTabBarController* CMTabBarController::sharedTabBarController() { return sharedInstance(); }

QList<uikit::ViewController*> CMTabBarController::viewControllers() const { return uikit::alive(children_); }

// Appends to any children already held rather than replacing them; each stays hidden until the bar
// selects its index.
void CMTabBarController::setViewControllers(const QList<uikit::ViewController*>& controllers) {
    for (uikit::ViewController* controller : controllers) {
        addChildViewController(controller);
        controller->setParent(this);
        controller->hide();
        children_.append(controller);
    }
}

void CMTabBarController::addTabViewController(uikit::ViewController* controller, uikit::TabBarItem* item) {
    setViewControllers({controller});
    tabBar()->addItem(item);
}

uikit::ViewController* CMTabBarController::selectedViewController() const {
    // The bar's index decides, not selectedIndex_; before the bar exists index 0 is used, and an
    // index out of range gives null.
    const int index = tabBar_ ? tabBar_->selectedIndex() : 0;
    return index >= 0 && index < children_.size() ? children_.at(index).data() : nullptr;
}

CMTabBar* CMTabBarController::tabBar() {
    loadViewIfNeeded();
    return tabBar_;
}

QRect CMTabBarController::frameForViewControllers() const {
    // Example: at height 667 with the bar shown, children get 667 - 49 = 618; while barOut_ is set
    // they get all 667, even during the slide.
    const bool barShown = tabBar_ && !barOut_;
    return {0, 0, width(), barShown ? height() - tabBar_->height() : height()};
}

void CMTabBarController::loadView() {
    if (!tabBar_) {
        // Placed along the bottom edge at the controller's size at load time; resizeEvent keeps it
        // there afterwards.
        tabBar_ = new CMTabBar(QRect(0, height() - tabBarHeight, width(), tabBarHeight), this);
    }
    tabBar_->setDelegate(this);
    // Item collection waits for the first viewWillAppear, so children given after loading are
    // included too.
    firstAppear_ = true;
    for (uikit::ViewController* child : viewControllers()) {
        child->loadViewIfNeeded();
    }
}

void CMTabBarController::viewDidLoad() {
    uikit::ViewController::viewDidLoad();
    shell_.listen(kHideTabBarWhenPushViewController,
                  [this](const Notification& notification) { onHideTabBarWhenPushViewControllerNotification(notification); });
    shell_.listen(kShowTabBarWhenPopViewController,
                  [this](const Notification& notification) { onShowTabBarWhenPopViewControllerNotification(notification); });
}

void CMTabBarController::viewWillAppear(bool animated) {
    // Runs once: the bar's items are built from the children in order, and children without a tab
    // item are skipped.
    if (firstAppear_) {
        QList<uikit::TabBarItem*> items;
        for (uikit::ViewController* child : viewControllers()) {
            child->loadViewIfNeeded();  // children given after this controller loaded
            if (uikit::TabBarItem* item = child->tabBarItem()) {
                items.append(item);
            }
            child->setGeometry(frameForViewControllers());
        }
        tabBar_->setItems(items, false);
        if (uikit::ViewController* selected = selectedViewController()) {
            selected->show();
        }
        // Keeps the bar above the children, which are its siblings under this widget.
        tabBar_->raise();
        firstAppear_ = false;
    }
    if (uikit::ViewController* selected = selectedViewController()) {
        selected->beginAppearanceTransition(true, animated);
    }
}

void CMTabBarController::viewDidAppear(bool) {
    if (uikit::ViewController* selected = selectedViewController()) {
        selected->endAppearanceTransition();
    }
}

void CMTabBarController::viewWillDisappear(bool animated) {
    if (uikit::ViewController* selected = selectedViewController()) {
        selected->beginAppearanceTransition(false, animated);
    }
}

void CMTabBarController::viewDidDisappear(bool) {
    if (uikit::ViewController* selected = selectedViewController()) {
        selected->endAppearanceTransition();
    }
}

void CMTabBarController::resizeEvent(QResizeEvent*) {
    if (tabBar_) {
        // While the bar is out it stays one full width to the left, at x = -width().
        tabBar_->setGeometry(barOut_ ? -width() : 0, height() - tabBarHeight, width(), tabBarHeight);
    }
    layoutChildren();
}

void CMTabBarController::layoutChildren() {
    const QRect frame = frameForViewControllers();
    for (uikit::ViewController* child : viewControllers()) {
        child->setGeometry(frame);
    }
}

void CMTabBarController::tabBarWillSelectItemAtIndex(CMTabBar*, int index, int) {
    // Resized only when its geometry differs from the current frame, so a tab that stayed hidden
    // while the bar moved has the right height before it shows.
    if (index >= 0 && index < children_.size() && children_.at(index)) {
        if (children_.at(index)->geometry() != frameForViewControllers()) {
            children_.at(index)->setGeometry(frameForViewControllers());
        }
    }
    // Counted with no module id; indices without a code are not counted.
    if (const char* code = statisticsCode(index); code && statisticsUploader_) {
        statisticsUploader_(code, std::nullopt);
    }
}

void CMTabBarController::tabBarDidSelectItemAtIndex(CMTabBar*, int index, int prviousIndex) {
    uikit::ViewController* previous =
        prviousIndex >= 0 && prviousIndex < children_.size() ? children_.at(prviousIndex).data() : nullptr;
    uikit::ViewController* selected = index >= 0 && index < children_.size() ? children_.at(index).data() : nullptr;
    // Appearance calls are passed on only while this controller is on screen; hiding and showing
    // happen either way.
    const bool onScreen = isOnScreen();
    // Both will-calls come before the swap and both did-calls after it, the old child before the
    // new one.
    if (onScreen && previous) {
        previous->beginAppearanceTransition(false, false);
    }
    if (onScreen && selected) {
        selected->beginAppearanceTransition(true, false);
    }
    if (previous) {
        previous->hide();
    }
    if (selected) {
        selected->loadViewIfNeeded();
        selected->show();
    }
    // Keeps the bar on top of the newly shown child.
    tabBar_->raise();
    if (onScreen && previous) {
        previous->endAppearanceTransition();
    }
    if (onScreen && selected) {
        selected->endAppearanceTransition();
    }
}

// A style change can change the bar's height, and frameForViewControllers reads that height.
void CMTabBarController::tabBarDidChangeTabBarStyle(CMTabBar*, int) { layoutChildren(); }

void CMTabBarController::onHideTabBarWhenPushViewControllerNotification(const Notification&) {
    // Finishing any running slide first makes barOut_ and the bar's position agree before the
    // check below.
    if (barAnimation_) {
        barAnimation_->finish();
    }
    if (!tabBar_ || barOut_) {
        return;
    }
    // The bar slides; the content takes the full height at once.
    barOut_ = true;
    // The slide is kept in barAnimation_ so a later hide or show, or the destructor, can finish it
    // first.
    auto* slide = new uikit::ViewAnimation(hideDurationMs, this);
    slide->move(tabBar_, QPoint(-tabBar_->width(), tabBar_->y()));
    barAnimation_ = slide;
    layoutChildren();
    slide->start({});
}

void CMTabBarController::onShowTabBarWhenPopViewControllerNotification(const Notification&) {
    if (barAnimation_) {
        barAnimation_->finish();
    }
    if (!tabBar_ || !barOut_) {
        return;
    }
    barOut_ = false;
    // There is no animation on return: the bar jumps back to x = 0, and the children shrink in the
    // same step.
    tabBar_->move(0, tabBar_->y());
    layoutChildren();
}

}  // namespace briarton
