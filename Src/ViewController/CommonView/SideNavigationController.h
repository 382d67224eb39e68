#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QElapsedTimer>
#include <QPointer>

#include "Platform/Qt/UIKit/ViewController.h"
#include "ViewController/Base/ReplyDesk.h"

namespace briarton {

// A side drawer: a sidebar screen under a content screen that slides 100 points to the right to
// uncover it. The content follows a horizontal drag and settles open or closed when released; a
// tap on the uncovered content closes the drawer. In search mode a search view takes the
// sidebar's place and the content slides away altogether.
//
// It listens from its creation to "kToggleSideNavMenuBar" (open or close) and to
// "kShowContentViewController", whose user info names the new content screen under
// "ViewController" by the handle that handleOf() gave it (a notification carries text only).
class SideNavigationController : public uikit::ViewController {
    Q_OBJECT
public:
    static constexpr const char* kToggleSideNavMenuBar = "kToggleSideNavMenuBar";
    static constexpr const char* kShowContentViewController = "kShowContentViewController";
    static constexpr const char* kViewControllerKey = "ViewController";
    static constexpr int kSidebarWidth = 100;
    static constexpr int kSnapDistance = 50;
    static constexpr double kFlickSpeed = 1000;  // points per second
    static constexpr double kToggleDuration = 0.25;

    using Completion = std::function<void(bool finished)>;

    explicit SideNavigationController(QWidget* parent = nullptr);
    ~SideNavigationController() override;

    // The handle under which a screen travels in "kShowContentViewController"; the screen it names
    // while that screen lives.
    static std::string handleOf(uikit::ViewController* controller);
    static uikit::ViewController* controllerOf(const std::string& handle);

    bool isSidebarShowing() const { return sidebarShowing_; }
    bool isSearching() const { return searching_; }
    uikit::ViewController* sidebarViewController() const { return sidebar_; }
    uikit::ViewController* contentViewController() const { return content_; }
    QWidget* searchView() const { return searchView_; }
    QWidget* sidebarView() const { return sidebarView_; }
    QWidget* contentView() const { return contentView_; }

    void setSidebarViewController(uikit::ViewController* controller);
    void setContentViewController(uikit::ViewController* controller);

    void toggleSidebar();
    void hideSidebar();
    void toggleSidebar(bool show, double duration, Completion completion = {});
    void toggleSearch(bool showSearch, QWidget* searchView, double duration, Completion completion = {});

    // Portrait, either way up.
    bool shouldAutorotate() const { return true; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) const { return orientation == 1; }

    // Where the content goes while dragged by t points from a drawer that was open or closed:
    // nothing when the drag went past the drawer's width, which turns the drawer over at once.
    static std::optional<int> dragPosition(bool open, int t);
    // Whether a drag released at t points with that horizontal speed leaves the drawer open.
    static bool opensOnRelease(bool open, int t, double velocity);

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void swap(QPointer<uikit::ViewController>& slot, QWidget* area, uikit::ViewController* controller);
    void forwardAppearance(bool appearing, bool animated, bool end);
    void moveContent(int x, double duration, std::function<void()> done);
    bool isInContent(QObject* object) const;

    QWidget* sidebarView_ = nullptr;
    QWidget* contentView_ = nullptr;
    QPointer<uikit::ViewController> sidebar_;
    QPointer<uikit::ViewController> content_;
    QPointer<QWidget> searchView_;
    bool sidebarShowing_ = false;
    bool searching_ = false;

    // The drag in progress over the content.
    bool pressed_ = false;
    bool panning_ = false;
    bool tapCloses_ = false;
    QPoint pressPoint_;
    int lastX_ = 0;
    double velocity_ = 0;
    QElapsedTimer lastMove_;

    // The shell's own notifications, whoever posts them.
    ReplyDesk shell_;
};

}  // namespace briarton
