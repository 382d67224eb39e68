/*
 * Keeps the root and a stack of presented screens as guarded pointers; the front screen is the top
 * presented one, else the root. present and dismiss each finish any running transition first,
 * begin the appearance calls on both screens, and leave ending them, hiding and deleting to the
 * animation's completion. Overlays are raised again after each change of stacking, so they stay on
 * top. The key window is a single file-wide guarded pointer.
 */
#include "Platform/Qt/UIKit/Window.h"

#include <spdlog/spdlog.h>

#include "Platform/Qt/UIKit/LivePointers.h"
#include "Platform/Qt/UIKit/OverlayBackdrop.h"
#include "Platform/Qt/UIKit/ViewAnimation.h"

namespace briarton::uikit {

namespace {
// Guarded, so keyWindow() reads null once that window is destroyed.
QPointer<Window> currentKeyWindow;
}

Window::Window(QSize size, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("window"));
    setFixedSize(size);
}

Window::~Window() {
    // Jumps a running transition to its end so its completion, which uses this window, runs while
    // the window still exists.
    if (transition_) {
        transition_->finish();
    }
}

Window* Window::keyWindow() { return currentKeyWindow; }

Window* Window::windowOf(const QWidget* widget) {
    // The widget itself counts, so a Window passed in returns itself.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* window = qobject_cast<const Window*>(w)) {
            return const_cast<Window*>(window);
        }
    }
    return nullptr;
}

QList<ViewController*> Window::presentedViewControllers() const { return alive(presented_); }

ViewController* Window::frontController() const {
    ViewController* top = lastAlive(presented_);
    return top ? top : root_.data();
}

void Window::finishTransition() {
    if (transition_) {
        transition_->finish();
    }
}

void Window::makeKeyAndVisible() {
    currentKeyWindow = this;
    show();
    if (ViewController* front = frontController()) {
        // Both calls at once and unanimated: the front screen simply appears with the window.
        front->beginAppearanceTransition(true, false);
        front->endAppearanceTransition();
    }
}

void Window::setRootViewController(ViewController* controller) {
    if (controller == root_) {
        return;
    }
    // A half-done present or dismiss is completed first, so the front screen and the stack read
    // below are settled.
    finishTransition();
    ViewController* leaving = frontController();
    // The old root and all presented screens are deleted only at the end, after their
    // disappearance hooks have run on live objects.
    QList<QPointer<ViewController>> discarded = presented_;
    discarded.append(root_);
    presented_.clear();
    root_ = controller;
    // Appearance calls are sent only to a visible window; a hidden one gives them later in
    // makeKeyAndVisible.
    const bool visible = isVisible();
    if (controller) {
        controller->setParent(this);
        controller->setGeometry(rect());
        controller->loadViewIfNeeded();
        controller->show();
        // Lowered beneath the old screens, which stay visible until hidden below; the overlays are
        // raised back above everything.
        controller->lower();
        raiseOverlays();
    }
    if (visible && leaving) {
        leaving->beginAppearanceTransition(false, false);
    }
    if (visible && controller) {
        controller->beginAppearanceTransition(true, false);
    }
    if (visible && leaving) {
        leaving->endAppearanceTransition();
    }
    if (visible && controller) {
        controller->endAppearanceTransition();
    }
    for (const auto& old : discarded) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
}

void Window::present(ViewController* controller, bool animated) {
    finishTransition();
    ViewController* covered = frontController();
    // Without a root there is nothing to cover, and the offered screen is deleted.
    if (!covered) {
        spdlog::warn("a window without a root screen cannot present one; it is dropped");
        controller->deleteLater();
        return;
    }
    // Both links are set; dismiss and the presented and presenting lookups rely on them.
    covered->presented_ = controller;
    controller->presenting_ = covered;
    presented_.append(controller);
    controller->setParent(this);
    controller->setGeometry(rect());
    controller->loadViewIfNeeded();
    const bool dissolve = controller->modalTransitionStyle() == ViewController::ModalTransitionStyle::CrossDissolve;
    // Duration 0 when not animated, in which case start() applies the end state and runs the
    // completion before returning.
    auto* animation = new ViewAnimation(animated ? presentationDurationMs : 0, this);
    if (dissolve) {
        animation->fade(controller, 0.0, 1.0);
    } else {
        // Cover-vertical starts just below the bottom edge and slides up: with height 568 it goes
        // from (0, 568) to (0, 0).
        controller->move(0, height());
        animation->move(controller, QPoint(0, 0));
    }
    controller->show();
    controller->raise();
    raiseOverlays();
    covered->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // Set before start, so a completion that runs at once clears it instead of leaving a finished
    // animation recorded.
    transition_ = animation;
    QPointer<ViewController> coveredPtr(covered);
    QPointer<ViewController> shownPtr(controller);
    animation->start([this, coveredPtr, shownPtr] {
        transition_.clear();
        if (coveredPtr) {
            // The covered screen is hidden only after the animation, so it shows beneath the
            // sliding one until then.
            coveredPtr->hide();
            coveredPtr->endAppearanceTransition();
        }
        if (shownPtr) {
            shownPtr->endAppearanceTransition();
        }
    });
}

void Window::dismiss(ViewController* controller, bool animated) {
    finishTransition();
    // A screen not in the stack, such as the root, is not dismissed; dismissing a lower screen
    // removes every screen above it as well.
    const int index = int(presented_.indexOf(QPointer<ViewController>(controller)));
    if (index < 0) {
        return;
    }
    // Example: stack [A, B, C], dismiss A: leaving is C, below is the root, and A, B and C are
    // removed; only C is animated out.
    ViewController* leaving = frontController();
    QList<QPointer<ViewController>> removed = presented_.mid(index);
    presented_.resize(index);
    ViewController* below = frontController();
    if (!below || !leaving) {
        return;
    }
    below->presented_ = nullptr;
    below->show();
    // The screen going away is raised above the one just shown again, so it animates over it.
    leaving->raise();
    raiseOverlays();
    leaving->beginAppearanceTransition(false, animated);
    below->beginAppearanceTransition(true, animated);
    auto* animation = new ViewAnimation(animated ? presentationDurationMs : 0, this);
    if (leaving->modalTransitionStyle() == ViewController::ModalTransitionStyle::CrossDissolve) {
        animation->fade(leaving, 1.0, 0.0);
    } else {
        // Slides down off the bottom edge, the reverse of the cover-vertical entry.
        animation->move(leaving, QPoint(0, height()));
    }
    transition_ = animation;
    QPointer<ViewController> leavingPtr(leaving);
    QPointer<ViewController> belowPtr(below);
    animation->start([this, removed, leavingPtr, belowPtr] {
        transition_.clear();
        if (leavingPtr) {
            leavingPtr->endAppearanceTransition();
        }
        if (belowPtr) {
            belowPtr->endAppearanceTransition();
        }
        // The removed screens are hidden and deleted only after both did-hooks have run.
        for (const auto& controller : removed) {
            if (controller) {
                controller->hide();
                controller->deleteLater();
            }
        }
    });
}

void Window::addOverlay(OverlayBackdrop* overlay) {
    overlay->setParent(this);
    overlays_.append(overlay);
    overlay->show();
    raiseOverlays();
}

void Window::raiseOverlays() {
    // Entries for overlays already destroyed are dropped before raising.
    overlays_.removeAll(QPointer<QWidget>());
    for (const auto& overlay : overlays_) {
        overlay->raise();
    }
}

// The root, every presented screen and every overlay always fill the whole window.
void Window::resizeEvent(QResizeEvent*) {
    if (root_) {
        root_->setGeometry(rect());
    }
    for (const auto& controller : presented_) {
        if (controller) {
            controller->setGeometry(rect());
        }
    }
    for (const auto& overlay : overlays_) {
        if (overlay) {
            overlay->setGeometry(rect());
        }
    }
}

}  // namespace briarton::uikit
