#pragma once

#include <QList>
#include <QPointer>

#include "Platform/Qt/UIKit/ViewController.h"

namespace briarton::uikit {

class NavigationBar;
class ViewAnimation;

// A stack of screens under a navigation bar. Push slides the new screen in from the right, pop
// slides the top screen out, both in 0.3 s. The stack changes before any appearance call, as on
// the phone: the leaving screen's will-disappear and the arriving screen's will-appear run with the
// new stack in place, and the did-calls follow at the end of the slide. Only the two screens that
// change get calls, and only while the navigation controller itself is on screen. A transition
// that starts while another runs first finishes the other at once. Popped screens are deleted
// once they have left.
//
// Subclasses that override the appearance hooks call the base version, which forwards them to the
// top screen.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr int transitionDurationMs = 300;

    explicit NavigationController(ViewController* rootViewController, QWidget* parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController* controller, bool animated);
    ViewController* popViewController(bool animated);
    QList<ViewController*> popToViewController(ViewController* controller, bool animated);
    QList<ViewController*> popToRootViewController(bool animated);

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    // The top screen, or the screen presented over it.
    ViewController* visibleViewController() const;

    NavigationBar* navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const;
    void setNavigationBarHidden(bool hidden, bool animated);

    // The navigation controller's own item, else its root screen's.
    TabBarItem* tabBarItem() const override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<ViewController*> popTo(int index, bool animated);
    void finishTransition();
    void relayout();
    QRect contentRect() const;
    void showAsTop(ViewController* controller);

    NavigationBar* bar_;
    QWidget* content_;
    QList<QPointer<ViewController>> stack_;
    QPointer<ViewAnimation> transition_;
};

}  // namespace briarton::uikit
