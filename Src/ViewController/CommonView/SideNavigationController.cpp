/*
 * Keeps a sidebar screen under a content screen. The content slides right by kSidebarWidth to
 * uncover the sidebar, or a full width to uncover a search view. Notifications on shell_ toggle
 * the drawer or show a content screen named by a string handle; handleOf and controllerOf map
 * screens to handles in a process-wide table. An application-wide event filter turns mouse drags
 * on the content into drawer pans, and presses on uncovered content into closing it.
 * sidebarShowing_, searching_ and tapCloses_ are set in each toggle's finishing step, and
 * resizeEvent uses them to put the content back.
 */
#include "ViewController/CommonView/SideNavigationController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QApplication>
#include <QMouseEvent>

#include "Platform/Qt/UIKit/EdgeShadow.h"
#include "Platform/Qt/UIKit/ViewAnimation.h"

namespace briarton {

namespace {

// A drag must move more than 10 px sideways, and more sideways than up or down, before it counts
// as a pan.
constexpr int kSideMenuPanSlop = 10;

// A function-local static, built on first use. Its QPointer entries turn null when their screen is
// destroyed.
std::map<std::string, QPointer<uikit::ViewController>>& handles() {
    static std::map<std::string, QPointer<uikit::ViewController>> registered;
    return registered;
}

}  // namespace

SideNavigationController::SideNavigationController(QWidget* parent) : ViewController(parent) {
    setObjectName(QStringLiteral("SideNavigationController"));
    shell_.listen(kToggleSideNavMenuBar, [this](const Notification&) { toggleSidebar(!sidebarShowing_, kToggleDuration); });
    shell_.listen(kShowContentViewController, [this](const Notification& notification) {
        // Notifications without an object payload, or without a string under kViewControllerKey,
        // are ignored, and so are unknown handles.
        if (!notification.userInfo || !notification.userInfo->is_object()) {
            return;
        }
        const auto handle = notification.userInfo->find(kViewControllerKey);
        if (handle != notification.userInfo->end() && handle->is_string()) {
            if (uikit::ViewController* controller = controllerOf(handle->get<std::string>())) {
                setContentViewController(controller);
            }
        }
    });
    // Filtering at the application level lets this controller see presses meant for any widget
    // inside the content. The destructor removes the filter.
    qApp->installEventFilter(this);
}

SideNavigationController::~SideNavigationController() { qApp->removeEventFilter(this); }

std::string SideNavigationController::handleOf(uikit::ViewController* controller) {
    auto& registered = handles();
    // Dropping destroyed screens keeps the table small; each live screen keeps the one handle the
    // loop below finds.
    std::erase_if(registered, [](const auto& entry) { return entry.second.isNull(); });
    for (const auto& [handle, screen] : registered) {
        if (screen == controller) {
            return handle;
        }
    }
    static unsigned serial = 0;
    // Handles run "screen-1", "screen-2", ... in order of first request, and the serial never goes
    // back.
    std::string handle = "screen-" + std::to_string(++serial);
    registered[handle] = controller;
    return handle;
}

uikit::ViewController* SideNavigationController::controllerOf(const std::string& handle) {
    const auto it = handles().find(handle);
    return it == handles().end() ? nullptr : it->second.data();
}

void SideNavigationController::loadView() {
    sidebarView_ = new QWidget(this);
    sidebarView_->setObjectName(QStringLiteral("sidebarView"));
    sidebarView_->setGeometry(rect());
    contentView_ = new QWidget(this);
    contentView_->setObjectName(QStringLiteral("contentView"));
    contentView_->setGeometry(rect());
    contentView_->setAutoFillBackground(true);
    // The content slides right to show the sidebar under it.
    uikit::castEdgeShadow(contentView_, Qt::LeftEdge, QColor(0, 0, 0, 140), 5);
}

void SideNavigationController::resizeEvent(QResizeEvent*) {
    if (!isViewLoaded()) {
        return;
    }
    sidebarView_->setGeometry(rect());
    // While searching, the content stays a full width to the right. Otherwise it sits at the
    // drawer's edge or at 0.
    if (searching_) {
        contentView_->setGeometry(rect().translated(width(), 0));
    } else {
        contentView_->setGeometry(rect().translated(sidebarShowing_ ? kSidebarWidth : 0, 0));
    }
    // Every screen placed in an area fills that area.
    for (QWidget* area : {sidebarView_, contentView_}) {
        for (auto* child : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            child->setGeometry(area->rect());
        }
    }
    if (searchView_) {
        searchView_->setGeometry(sidebarView_->geometry());
    }
}

void SideNavigationController::setSidebarViewController(uikit::ViewController* controller) {
    loadViewIfNeeded();
    swap(sidebar_, sidebarView_, controller);
}

void SideNavigationController::setContentViewController(uikit::ViewController* controller) {
    loadViewIfNeeded();
    swap(content_, contentView_, controller);
}

void SideNavigationController::swap(QPointer<uikit::ViewController>& slot, QWidget* area,
                                    uikit::ViewController* controller) {
    // A null screen or the current one changes nothing.
    if (!controller || controller == slot) {
        return;
    }
    // Children get appearance calls only while this controller is on screen. Both begin calls come
    // before the show and hide, and both end calls come after them.
    const bool onScreen = isOnScreen();
    QPointer<uikit::ViewController> old = slot;
    addChildViewController(controller);
    controller->setParent(area);
    controller->setGeometry(area->rect());
    // Touches wait until the two screens have changed places.
    area->setEnabled(false);
    if (onScreen) {
        if (old) {
            old->beginAppearanceTransition(false, false);
        }
        controller->beginAppearanceTransition(true, false);
    }
    controller->show();
    if (old) {
        old->hide();
    }
    slot = controller;
    if (onScreen) {
        if (old) {
            old->endAppearanceTransition();
        }
        controller->endAppearanceTransition();
    }
    area->setEnabled(true);
    // The old screen is detached and deleted later, after the current event.
    if (old) {
        old->removeFromParentViewController();
        old->deleteLater();
    }
}

void SideNavigationController::forwardAppearance(bool appearing, bool animated, bool end) {
    // Passes this container's appearance changes on to both children: the will methods begin a
    // transition and the did methods end it.
    for (uikit::ViewController* child : {sidebar_.data(), content_.data()}) {
        if (!child) {
            continue;
        }
        if (end) {
            child->endAppearanceTransition();
        } else {
            child->beginAppearanceTransition(appearing, animated);
        }
    }
}

void SideNavigationController::viewWillAppear(bool animated) { forwardAppearance(true, animated, false); }
void SideNavigationController::viewDidAppear(bool animated) { forwardAppearance(true, animated, true); }
void SideNavigationController::viewWillDisappear(bool animated) { forwardAppearance(false, animated, false); }
void SideNavigationController::viewDidDisappear(bool animated) { forwardAppearance(false, animated, true); }

void SideNavigationController::moveContent(int x, double duration, std::function<void()> done) {
    // Seconds become milliseconds, e.g. 0.25 s gives 250 ms. Zero or less moves the content at
    // once.
    const int durationMs = duration > 0 ? int(std::lround(duration * 1000)) : 0;
    auto* animation = new uikit::ViewAnimation(durationMs, this);
    animation->move(contentView_, QPoint(x, 0));
    animation->start(std::move(done));
}

void SideNavigationController::toggleSidebar() { toggleSidebar(!sidebarShowing_, kToggleDuration); }

void SideNavigationController::hideSidebar() { toggleSidebar(false, kToggleDuration); }

void SideNavigationController::toggleSidebar(bool show, double duration, Completion completion) {
    loadViewIfNeeded();
    // The finishing step may run after this controller is gone, so it holds a QPointer.
    QPointer<SideNavigationController> self(this);
    const auto finish = [self, show, completion = std::move(completion)] {
        if (self) {
            self->sidebarShowing_ = show;
            // A tap on the uncovered content closes the drawer only while the drawer is open.
            self->tapCloses_ = show;
        }
        if (completion) {
            // The completion is always told true.
            completion(true);
        }
    };
    if (searching_ && !show) {
        // While searching the drawer only narrows the search's side.
        sidebarView_->setGeometry(0, 0, kSidebarWidth, height());
        finish();
        return;
    }
    moveContent(show ? kSidebarWidth : 0, duration, finish);
}

void SideNavigationController::toggleSearch(bool showSearch, QWidget* searchView, double duration,
                                            Completion completion) {
    loadViewIfNeeded();
    QPointer<SideNavigationController> self(this);
    if (showSearch) {
        // Stored even when null, so a search without a view still slides the content away.
        searchView_ = searchView;
        if (searchView) {
            searchView->setParent(this);
            searchView->setGeometry(sidebarView_->geometry());
            searchView->show();
            searchView->raise();
            // The content stays above the search view so that it slides off over it.
            contentView_->raise();
        }
        moveContent(width(), duration, [self, completion] {
            if (self) {
                self->contentView_->hide();
                self->searching_ = true;
                self->sidebarShowing_ = true;
            }
            if (completion) {
                completion(true);
            }
        });
        return;
    }
    if (searchView_) {
        searchView_->hide();
    }
    // Leaving search returns to the open drawer. The sidebar is narrowed to the drawer's width
    // while the content slides back, then made full size again.
    sidebarView_->setGeometry(0, 0, kSidebarWidth, height());
    contentView_->show();
    moveContent(kSidebarWidth, duration, [self, completion] {
        if (self) {
            self->searching_ = false;
            self->sidebarShowing_ = true;
            self->tapCloses_ = true;
            self->sidebarView_->setGeometry(self->rect());
        }
        if (completion) {
            completion(true);
        }
    });
}

std::optional<int> SideNavigationController::dragPosition(bool open, int t) {
    // With the drawer open, a rightward drag keeps the content at kSidebarWidth, and a leftward
    // drag of t puts it at kSidebarWidth + t, e.g. t = -40 gives kSidebarWidth - 40. Past a full
    // drawer width there is no position.
    if (open) {
        if (t >= 0) {
            return kSidebarWidth;
        }
        return t >= -kSidebarWidth ? std::optional<int>(kSidebarWidth + t) : std::nullopt;
    }
    // With the drawer closed, the content follows the finger from 0 to kSidebarWidth. A longer
    // drag gives no position, and the event filter then flips the drawer at once.
    if (t <= 0) {
        return 0;
    }
    return t <= kSidebarWidth ? std::optional<int>(t) : std::nullopt;
}

bool SideNavigationController::opensOnRelease(bool open, int t, double velocity) {
    // A flick faster than kFlickSpeed is decided by its direction alone: rightwards opens.
    if (std::abs(velocity) > kFlickSpeed) {
        return velocity > 0;
    }
    // Where the content was let go: more than half way out leaves the drawer open.
    const int position = std::clamp(open ? kSidebarWidth + t : t, 0, kSidebarWidth);
    return position > kSnapDistance;
}

bool SideNavigationController::isInContent(QObject* object) const {
    // Only while a content screen is set; objects that are not widgets never count as content.
    if (!contentView_ || !content_ || !object->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(object);
    return widget == contentView_ || contentView_->isAncestorOf(widget);
}

bool SideNavigationController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only presses, moves and releases are handled; every other event passes through untouched.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
        return false;
    }
    // No pans while searching, while hidden, or on widgets outside the content.
    if (searching_ || !isVisible() || !isInContent(watched)) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Global positions: an event that goes on to a parent widget is seen again with the same point.
    const QPoint point = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        // A press passed on to parent widgets is seen again; only the first sighting starts the
        // gesture.
        if (!pressed_) {
            pressed_ = true;
            panning_ = false;
            pressPoint_ = point;
            lastX_ = point.x();
            velocity_ = 0;
            lastMove_.start();
        }
        // The uncovered content only closes the drawer.
        return tapCloses_;
    }
    if (!pressed_) {
        return false;
    }
    // t is the sideways distance from the press point, positive to the right.
    const int t = point.x() - pressPoint_.x();
    if (type == QEvent::MouseMove) {
        if (!panning_ && std::abs(t) > kSideMenuPanSlop && std::abs(t) > std::abs(point.y() - pressPoint_.y())) {
            panning_ = true;
        }
        if (panning_ && point.x() != lastX_) {
            const qint64 elapsed = std::max<qint64>(1, lastMove_.restart());
            // Speed in pixels per second over the last move, with at least 1 ms elapsed so there
            // is never a division by zero; e.g. 12 px in 8 ms gives 1500.
            velocity_ = (point.x() - lastX_) * 1000.0 / double(elapsed);
            lastX_ = point.x();
            if (const auto position = dragPosition(sidebarShowing_, t)) {
                contentView_->move(*position, 0);
            } else {
                // Dragged beyond the drawer's range: the drawer flips with zero duration.
                toggleSidebar(!sidebarShowing_, 0);
            }
        }
        // A pan, or any move while the drawer is open, is kept from the content.
        return panning_ || tapCloses_;
    }
    pressed_ = false;
    if (panning_) {
        panning_ = false;
        if (lastMove_.elapsed() > 100) {
            velocity_ = 0;  // the finger rested before lifting
        }
        // Settles the drawer from the release point and speed with the normal animation.
        toggleSidebar(opensOnRelease(sidebarShowing_, t, velocity_), kToggleDuration);
        return true;
    }
    if (tapCloses_) {
        // A plain tap on the uncovered content closes the drawer.
        toggleSidebar(false, kToggleDuration);
        return true;
    }
    return false;
}

}  // namespace briarton
