/*
 * Implements a screen's life: its view is loaded once, on first need, with a guard against loading
 * again from inside loadView; parent and child links are guarded pointers kept on both sides;
 * modal presentation is handed to the enclosing Window, which sets presented_ and presenting_; and
 * the appearance state moves Disappeared, Appearing, Appeared, Disappearing in turn. The
 * presentation lookups walk up the parent chain, so a child screen acts for the screen that holds
 * it.
 */
#include "Platform/Qt/UIKit/ViewController.h"

#include <spdlog/spdlog.h>

#include "Platform/Qt/UIKit/LivePointers.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "Platform/Qt/UIKit/TabBarItem.h"
#include "Platform/Qt/UIKit/TypingKeeper.h"
#include "Platform/Qt/UIKit/Window.h"

namespace briarton::uikit {

ViewController::ViewController(QWidget* parent) : QWidget(parent) {}

ViewController::~ViewController() {
    // Child screens are widgets below this one and die after this body: they must not reach back.
    for (const auto& child : children_) {
        if (child) {
            child->parentViewController_ = nullptr;
        }
    }
    // The parent's entry is removed here, while a QPointer to this still compares equal to it;
    // once the QObject part is destroyed that entry would only read as null.
    if (parentViewController_) {
        parentViewController_->children_.removeAll(QPointer<ViewController>(this));
    }
}

bool ViewController::event(QEvent* event) {
    if (event->type() != QEvent::Resize) {
        return QWidget::event(event);
    }
    // However the screen lays itself out for the new size, moving its views or building its form
    // anew, what the resident is typing keeps its box, its text and its cursor.
    const TypingKeeper typing(this);
    return QWidget::event(event);
}

void ViewController::loadViewIfNeeded() {
    // loadingView_ makes a view() or loadViewIfNeeded call made from inside loadView return at
    // once instead of recursing; viewDidLoad runs after viewLoaded_ is set, so such calls from it
    // do nothing either.
    if (viewLoaded_ || loadingView_) {
        return;
    }
    loadingView_ = true;
    loadView();
    viewLoaded_ = true;
    loadingView_ = false;
    viewDidLoad();
}

QWidget* ViewController::view() {
    loadViewIfNeeded();
    // The controller is its own view; asking for it is what triggers loading.
    return this;
}

void ViewController::setTitle(const QString& title) {
    title_ = title;
    // The title is also mirrored into the navigation item, which is created here if it does not
    // exist yet.
    navigationItem()->setTitle(title);
}

NavigationItem* ViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = new NavigationItem(this);
    }
    return navigationItem_;
}

QList<ViewController*> ViewController::childViewControllers() const { return alive(children_); }

void ViewController::addChildViewController(ViewController* child) {
    // Adding a child to its current parent again does nothing; a child held by another parent is
    // first taken from that parent's list, so it is only ever in one list.
    if (!child || child->parentViewController_ == this) {
        return;
    }
    child->removeFromParentViewController();
    child->parentViewController_ = this;
    // The list holds guarded pointers, so a child deleted without being removed leaves a null
    // entry rather than a dangling one.
    children_.append(child);
}

void ViewController::removeFromParentViewController() {
    if (parentViewController_) {
        parentViewController_->children_.removeAll(QPointer<ViewController>(this));
        parentViewController_ = nullptr;
    }
}

NavigationController* ViewController::navigationController() const {
    // The walk starts at the parent, not at this screen, so a navigation controller asked for its
    // own navigation controller returns one above it, or none.
    for (ViewController* ancestor = parentViewController_; ancestor; ancestor = ancestor->parentViewController_) {
        if (auto* navigation = qobject_cast<NavigationController*>(ancestor)) {
            return navigation;
        }
    }
    return nullptr;
}

void ViewController::setTabBarItem(TabBarItem* item) {
    // Passing the current item again returns before the delete, which would otherwise destroy the
    // item just passed; passing nullptr deletes the old item and leaves none.
    if (item == tabBarItem_) {
        return;
    }
    delete tabBarItem_;
    tabBarItem_ = item;
    if (item) {
        item->setParent(this);
    }
}

void ViewController::presentViewController(ViewController* controller, bool animated) {
    Window* window = Window::windowOf(this);
    if (!controller) {
        return;
    }
    // Without a window the given screen is never shown, and it is deleted rather than left without
    // an owner.
    if (!window) {
        spdlog::warn("a screen outside any window cannot present another; it is dropped");
        controller->deleteLater();
        return;
    }
    window->present(controller, animated);
}

void ViewController::dismissViewController(bool animated) {
    // First whatever this screen or one of its ancestors presents; failing that, the nearest
    // screen on the chain that was itself presented, so a child inside a presented screen
    // dismisses that presented screen. Without a window nothing happens.
    ViewController* target = presentedViewController();
    if (!target) {
        for (const ViewController* screen = this; screen; screen = screen->parentViewController_) {
            if (screen->presenting_) {
                target = const_cast<ViewController*>(screen);
                break;
            }
        }
    }
    if (Window* window = Window::windowOf(this); target && window) {
        window->dismiss(target, animated);
    }
}

ViewController* ViewController::presentedViewController() const {
    for (const ViewController* screen = this; screen; screen = screen->parentViewController_) {
        if (screen->presented_) {
            return screen->presented_;
        }
    }
    return nullptr;
}

ViewController* ViewController::presentingViewController() const {
    for (const ViewController* screen = this; screen; screen = screen->parentViewController_) {
        if (screen->presenting_) {
            return screen->presenting_;
        }
    }
    return nullptr;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    using enum AppearanceState;
    if (appearing) {
        // Example: appearing while Disappearing first ends the disappearance (viewDidDisappear),
        // then calls viewWillAppear, so every will-hook is paired with its did-hook.
        if (appearanceState_ == Appearing || appearanceState_ == Appeared) {
            return;
        }
        if (appearanceState_ == Disappearing) {
            endAppearanceTransition();
        }
        // The view is loaded before viewWillAppear, so that hook can rely on built content.
        loadViewIfNeeded();
        appearanceState_ = Appearing;
        // Kept for the did-hook, since endAppearanceTransition takes no flag of its own.
        transitionAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearanceState_ == Disappearing || appearanceState_ == Disappeared) {
            return;
        }
        if (appearanceState_ == Appearing) {
            endAppearanceTransition();
        }
        appearanceState_ = Disappearing;
        transitionAnimated_ = animated;
        viewWillDisappear(animated);
    }
}

void ViewController::endAppearanceTransition() {
    using enum AppearanceState;
    // In Appeared or Disappeared nothing happens, so a second end call is dropped.
    if (appearanceState_ == Appearing) {
        appearanceState_ = Appeared;
        viewDidAppear(transitionAnimated_);
    } else if (appearanceState_ == Disappearing) {
        appearanceState_ = Disappeared;
        viewDidDisappear(transitionAnimated_);
    }
}

}  // namespace briarton::uikit
