#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QList>
#include <QPointer>

#include "Platform/Qt/UIKit/ViewController.h"
#include "ViewController/Base/ReplyDesk.h"
#include "ViewController/TabBar/CMTabBar.h"

namespace briarton {

namespace uikit {
class ViewAnimation;
}

// The main screen: one child per tab (a navigation controller each) over a 49-point CMTabBar. The
// bar slides out to the left when a screen asks to hide it and comes back at once when one asks to
// show it; the tab's screen gets the full height while the bar is out. Every change of tab is
// counted through the usage statistics.
//
// Unlike the phone's own containers it has no appearance forwarding of its own to rely on, so it
// forwards: on its appearance and disappearance to the selected child, and on every change of tab
// will-disappear and did-disappear to the old child and will-appear and did-appear to the new one.
// The screens' push jump and tab-bar rules need the visible screen of the selected tab to get them.
class CMTabBarController : public uikit::ViewController, public CMTabBarDelegate {
    Q_OBJECT
public:
    static constexpr int tabBarHeight = 49;
    static constexpr int hideDurationMs = 200;

    // Sends a usage-statistics record: the module type and, when there is one, the module id.
    using StatisticsUploader =
        std::function<void(const std::string& moduleType, const std::optional<std::string>& moduleId)>;

    explicit CMTabBarController(QWidget* parent = nullptr);
    ~CMTabBarController() override;

    // The controller most recently made, while it lives.
    static CMTabBarController* sharedTabBarController();

    QList<uikit::ViewController*> viewControllers() const;
    // Takes the children, in tab order; give them before the controller first appears.
    void setViewControllers(const QList<uikit::ViewController*>& controllers);
    void addTabViewController(uikit::ViewController* controller, uikit::TabBarItem* item);
    uikit::ViewController* selectedViewController() const;

    // Set by its creator; the bar's selected index is the one that counts.
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index) { selectedIndex_ = index; }

    CMTabBar* tabBar();
    QRect frameForViewControllers() const;

    void setStatisticsUploader(StatisticsUploader uploader) { statisticsUploader_ = std::move(uploader); }

    void onHideTabBarWhenPushViewControllerNotification(const Notification& notification);
    void onShowTabBarWhenPopViewControllerNotification(const Notification& notification);

    void tabBarWillSelectItemAtIndex(CMTabBar* tabBar, int index, int currentIndex) override;
    void tabBarDidSelectItemAtIndex(CMTabBar* tabBar, int index, int prviousIndex) override;
    void tabBarDidChangeTabBarStyle(CMTabBar* tabBar, int style) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();

    QList<QPointer<uikit::ViewController>> children_;
    CMTabBar* tabBar_ = nullptr;
    int selectedIndex_ = 0;
    bool firstAppear_ = false;
    // Slid out, or sliding out: the bar's place once any slide ends.
    bool barOut_ = false;
    StatisticsUploader statisticsUploader_;
    // The screens' calls to hide and show the bar, whichever screen posts them.
    ReplyDesk shell_;
    QPointer<uikit::ViewAnimation> barAnimation_;
};

// Any screen's way to the main screen: the shared one, whichever screen asks.
inline CMTabBarController* customTabBarController(const uikit::ViewController*) {
    return CMTabBarController::sharedTabBarController();
}

}  // namespace briarton
