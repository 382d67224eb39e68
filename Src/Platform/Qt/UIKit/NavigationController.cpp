/*
 * Keeps a stack of child screens in a content widget below the bar, the last live one on top and
 * shown. A push or pop first ends any running slide, then starts a ViewAnimation, with zero
 * duration when not animated or off screen. Its end callback hands the focus on, hides or deletes
 * the leaving screens, lays out again and ends the appearance transitions begun before the slide.
 * The stack holds guarded pointers, so screens destroyed elsewhere are skipped. This controller's
 * own appearance calls are passed to the top screen.
 */
#include "Platform/Qt/UIKit/NavigationController.h"

#include "Platform/Qt/UIKit/LivePointers.h"
#include "Platform/Qt/UIKit/NavigationBar.h"
#include "Platform/Qt/UIKit/ViewAnimation.h"

namespace briarton::uikit {

namespace {

// The screen coming to the top takes the keyboard focus that the leaving one held. Left alone, the
// window would pass it on as a Tab does when the leaving screen hides, to the first field of the
// new one, which would start editing (and drop its prompt) before the user chose it.
void handFocus(ViewController* leaving, ViewController* coming) {
    QWidget* focused = leaving->window()->focusWidget();
    // Focus on some other widget, such as a screen presented above, stays where it is.
    if (coming && focused && (focused == leaving || leaving->isAncestorOf(focused))) {
        coming->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace

NavigationController::NavigationController(ViewController* rootViewController, QWidget* parent)
    : ViewController(parent), bar_(new NavigationBar(this)), content_(new QWidget(this)) {
    content_->setObjectName(QStringLiteral("navigationContent"));
    // The bar and content get their places before the root screen is put in the content.
    relayout();
    if (rootViewController) {
        // The root gets no appearance calls here; they come when this controller itself appears.
        addChildViewController(rootViewController);
        stack_.append(rootViewController);
        showAsTop(rootViewController);
    }
}

NavigationController::~NavigationController() {
    // A slide still running goes without its end: that would lay out and call the screens of a
    // controller that is half destroyed. Its screens go with it.
    delete transition_.data();
}

QList<ViewController*> NavigationController::viewControllers() const { return alive(stack_); }

// A top screen that was destroyed gives way to the live one below it.
ViewController* NavigationController::topViewController() const { return lastAlive(stack_); }

ViewController* NavigationController::visibleViewController() const {
    ViewController* top = topViewController();
    if (!top) {
        return nullptr;
    }
    ViewController* presented = top->presentedViewController();
    return presented ? presented : top;
}

TabBarItem* NavigationController::tabBarItem() const {
    if (TabBarItem* own = ViewController::tabBarItem()) {
        return own;
    }
    // Without a tab bar item of its own, the controller shows its root screen's item, or none once
    // the root is gone.
    return stack_.isEmpty() || !stack_.first() ? nullptr : stack_.first()->tabBarItem();
}

bool NavigationController::isNavigationBarHidden() const { return bar_->isHidden(); }

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    bar_->setVisible(!hidden);
    relayout();
}

QRect NavigationController::contentRect() const { return content_->rect(); }

void NavigationController::relayout() {
    // The bar keeps its full height even while hidden, and the content then starts at the top.
    const int barBottom = bar_->isHidden() ? 0 : NavigationBar::statusBarHeight + NavigationBar::barHeight;
    bar_->setGeometry(0, 0, width(), NavigationBar::statusBarHeight + NavigationBar::barHeight);
    content_->setGeometry(0, barBottom, width(), qMax(0, height() - barBottom));
    if (transition_) {
        return;  // the sliding screens get their place when the slide ends
    }
    // Every live screen, hidden ones too, is sized to the content area.
    for (const auto& controller : stack_) {
        if (controller) {
            controller->setGeometry(contentRect());
        }
    }
}

void NavigationController::resizeEvent(QResizeEvent*) { relayout(); }

void NavigationController::finishTransition() {
    if (transition_) {
        transition_->finish();
    }
}

void NavigationController::showAsTop(ViewController* controller) {
    // Screens are reparented only when needed.
    if (controller->parentWidget() != content_) {
        controller->setParent(content_);
    }
    controller->setGeometry(contentRect());
    bar_->setItem(controller->navigationItem());
    if (!isViewLoaded()) {
        controller->hide();  // loaded and shown with this controller's view
        return;
    }
    // Contents first: children added to a widget that is already shown would stay hidden.
    controller->loadViewIfNeeded();
    controller->show();
    controller->raise();
}

void NavigationController::loadView() {
    if (ViewController* top = topViewController()) {
        top->loadViewIfNeeded();
        top->show();
    }
}

void NavigationController::pushViewController(ViewController* controller, bool animated) {
    // A null screen or one already in the stack is ignored, so no screen appears twice.
    if (!controller || stack_.contains(QPointer<ViewController>(controller))) {
        return;
    }
    finishTransition();
    ViewController* from = topViewController();
    addChildViewController(controller);
    stack_.append(controller);
    showAsTop(controller);
    // Appearance calls are only made while this controller is on screen.
    const bool onScreen = isOnScreen();
    if (!from) {
        if (onScreen) {
            controller->beginAppearanceTransition(true, false);
            controller->endAppearanceTransition();
        }
        return;
    }
    animated = animated && onScreen;
    if (onScreen) {
        from->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    // Example: with a content width of 320, the new screen starts at x 320 and slides to 0 while
    // the old one moves to -106.
    const int w = content_->width();
    auto* slide = new ViewAnimation(animated ? transitionDurationMs : 0, this);
    controller->move(w, 0);
    slide->move(controller, QPoint(0, 0));
    slide->move(from, QPoint(-w / 3, 0));
    transition_ = slide;
    QPointer<ViewController> fromPtr(from);
    QPointer<ViewController> toPtr(controller);
    slide->start([this, fromPtr, toPtr, onScreen] {
        // Cleared first, so that relayout below places the screens again.
        transition_.clear();
        if (fromPtr) {
            // The focus moves before the old screen hides, or the window would pass it on as a Tab
            // does.
            handFocus(fromPtr, toPtr);
            fromPtr->hide();
            // Put back at 0, so the screen is in place when a later pop reveals it.
            fromPtr->move(0, 0);
        }
        relayout();
        if (onScreen) {
            if (fromPtr) {
                fromPtr->endAppearanceTransition();
            }
            if (toPtr) {
                toPtr->endAppearanceTransition();
            }
        }
    });
}

ViewController* NavigationController::popViewController(bool animated) {
    // Keeps all but the top screen; with one screen or none the index is below zero and nothing is
    // popped.
    const QList<ViewController*> popped = popTo(int(stack_.size()) - 2, animated);
    return popped.isEmpty() ? nullptr : popped.last();
}

QList<ViewController*> NavigationController::popToViewController(ViewController* controller, bool animated) {
    const int index = int(stack_.indexOf(QPointer<ViewController>(controller)));
    return index < 0 ? QList<ViewController*>() : popTo(index, animated);
}

QList<ViewController*> NavigationController::popToRootViewController(bool animated) {
    return popTo(0, animated);
}

QList<ViewController*> NavigationController::popTo(int index, bool animated) {
    finishTransition();
    // The root is never popped, and an index at the top or past it pops nothing.
    if (index < 0 || index >= stack_.size() - 1) {
        return {};
    }
    QList<ViewController*> removed;
    // Screens are taken from just above the index to the top, so the last entry of removed was the
    // top; destroyed entries are dropped.
    while (stack_.size() > index + 1) {
        if (ViewController* controller = stack_.takeAt(index + 1)) {
            removed.append(controller);
        }
    }
    ViewController* to = topViewController();
    // With no live screen left above or below, no slide runs.
    if (removed.isEmpty() || !to) {
        return removed;
    }
    ViewController* from = removed.last();
    const bool onScreen = isOnScreen();
    animated = animated && onScreen;
    const int w = content_->width();
    showAsTop(to);
    // The old top is raised over the new one and slides off to the right over it, while the new
    // one moves from -w/3 to 0.
    from->raise();
    to->move(animated ? -w / 3 : 0, 0);
    if (onScreen) {
        from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    auto* slide = new ViewAnimation(animated ? transitionDurationMs : 0, this);
    slide->move(from, QPoint(w, 0));
    slide->move(to, QPoint(0, 0));
    transition_ = slide;
    // Screens popped from between the two never show; they are deleted with the top when the slide
    // ends.
    QList<QPointer<ViewController>> leaving(removed.begin(), removed.end());
    QPointer<ViewController> fromPtr(from);
    QPointer<ViewController> toPtr(to);
    slide->start([this, leaving, fromPtr, toPtr, onScreen] {
        transition_.clear();
        if (onScreen) {
            if (fromPtr) {
                fromPtr->endAppearanceTransition();
            }
            if (toPtr) {
                toPtr->endAppearanceTransition();
            }
        }
        for (const auto& controller : leaving) {
            if (controller) {
                handFocus(controller, toPtr);
                controller->removeFromParentViewController();
                controller->hide();
                // deleteLater defers deletion to the event loop, so the pointers popTo returns
                // stay usable until then.
                controller->deleteLater();
            }
        }
        relayout();
    });
    return removed;
}

void NavigationController::viewWillAppear(bool animated) {
    // A running slide is ended first, so the top screen is settled before its appearance begins.
    finishTransition();
    if (ViewController* top = topViewController()) {
        top->beginAppearanceTransition(true, animated);
    }
}

void NavigationController::viewDidAppear(bool) {
    if (ViewController* top = topViewController()) {
        top->endAppearanceTransition();
    }
}

void NavigationController::viewWillDisappear(bool animated) {
    finishTransition();
    if (ViewController* top = topViewController()) {
        top->beginAppearanceTransition(false, animated);
    }
}

void NavigationController::viewDidDisappear(bool) {
    if (ViewController* top = topViewController()) {
        top->endAppearanceTransition();
    }
}

}  // namespace briarton::uikit
