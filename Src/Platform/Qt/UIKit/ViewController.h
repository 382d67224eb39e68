#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace briarton::uikit {

class NavigationController;
class NavigationItem;
class TabBarItem;

// A screen as the phone models one. The widget is the screen's view, but its contents are built
// only on first need (loadView, then viewDidLoad), never by the constructor, so that callers can
// set properties between creating a screen and showing it.
//
// Containers (the window, navigation and tab controllers, modal presentation) tell a screen when
// it starts and ends appearing or disappearing. A screen gets the four calls strictly in the order
// will-appear, did-appear, will-disappear, did-disappear: a repeated call is dropped, and a call
// against the direction finishes the pending one first.
class ViewController : public QWidget {
    Q_OBJECT
public:
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };
    enum class ModalTransitionStyle { CoverVertical, CrossDissolve };

    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    bool isViewLoaded() const { return viewLoaded_; }
    void loadViewIfNeeded();
    QWidget* view();

    QString title() const { return title_; }
    virtual void setTitle(const QString& title);
    NavigationItem* navigationItem();

    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

    // Containment.
    ViewController* parentViewController() const { return parentViewController_; }
    QList<ViewController*> childViewControllers() const;
    void addChildViewController(ViewController* child);
    void removeFromParentViewController();
    // The nearest navigation controller above this screen, or none.
    NavigationController* navigationController() const;

    virtual TabBarItem* tabBarItem() const { return tabBarItem_; }
    void setTabBarItem(TabBarItem* item);  // takes ownership

    // Modal presentation over the whole window. The screen that covers the window (its root, or
    // the topmost presented screen) disappears while the presented one shows. The window owns the
    // presented screen and deletes it once dismissed; a screen outside any window presents
    // nothing, and the screen it was given is deleted.
    ModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { modalTransitionStyle_ = style; }
    virtual void presentViewController(ViewController* controller, bool animated);
    // Dismisses the screen this one presents or, when it presents none, the presented screen that
    // holds this one.
    virtual void dismissViewController(bool animated);
    ViewController* presentedViewController() const;
    ViewController* presentingViewController() const;

    // Appearance calls, for containers.
    AppearanceState appearanceState() const { return appearanceState_; }
    // Appearing or appeared: a container passes appearance calls on only while this holds.
    bool isOnScreen() const {
        return appearanceState_ == AppearanceState::Appearing || appearanceState_ == AppearanceState::Appeared;
    }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    virtual void didReceiveMemoryWarning() {}

protected:
    bool event(QEvent* event) override;
    virtual void loadView() {}
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}

private:
    friend class Window;

    bool viewLoaded_ = false;
    bool loadingView_ = false;
    QString title_;
    NavigationItem* navigationItem_ = nullptr;
    TabBarItem* tabBarItem_ = nullptr;
    bool hidesBottomBarWhenPushed_ = false;
    QPointer<ViewController> parentViewController_;
    QList<QPointer<ViewController>> children_;
    AppearanceState appearanceState_ = AppearanceState::Disappeared;
    bool transitionAnimated_ = false;
    ModalTransitionStyle modalTransitionStyle_ = ModalTransitionStyle::CoverVertical;
    // Set by the window on the screen that covered it and on the screen presented over it.
    QPointer<ViewController> presented_;
    QPointer<ViewController> presenting_;
};

}  // namespace briarton::uikit
