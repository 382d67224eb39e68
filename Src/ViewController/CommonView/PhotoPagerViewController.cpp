/*
 * Builds its pages only after the tapped thumbnail's picture has flown into the full view, laying
 * one ScrollPhotoView per thumbnail at x = index × width inside a paging scroll view. loadView
 * picks the start page from the lifted thumbnail's tag and makes the scroll view and page label;
 * viewDidAppear runs the flight and then buildPages; showPage makes a page current and starts its
 * load. Drags and arrow keys both end in scrollViewDidEndDecelerating. onDismiss flies the current
 * page back into its thumbnail only once, guarded by closing_, and every resize lays the pages out
 * again at the new width.
 */
#include "ViewController/CommonView/PhotoPagerViewController.h"

#include <algorithm>
#include <functional>

#include <QKeyEvent>
#include <QLabel>

#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "Platform/Qt/UIKit/ViewAnimation.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/CommonView/ScrollPhotoView.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

namespace {

// Quarter turns of each orientation counted from Portrait; Portrait and any unknown value count as
// zero.
int quarterTurns(int orientation) {
    switch (orientation) {
    case PhotoPagerViewController::PortraitUpsideDown:
        return 2;
    case PhotoPagerViewController::LandscapeRight:
        return 3;
    case PhotoPagerViewController::LandscapeLeft:
        return 1;
    default:
        return 0;
    }
}

// A picture flying over the window between a thumbnail and the full screen; it goes away at the end.
void fly(uikit::Window* window, const QPixmap& picture, const QRect& from, const QRect& to,
         std::function<void()> landed) {
    // A child of the window, so it is drawn over the window's other contents; raise() puts it
    // above its siblings.
    auto* flight = new AspectFitImageView(window);
    flight->setObjectName(QStringLiteral("flyingImageView"));
    flight->setImage(picture);
    flight->setGeometry(from);
    flight->show();
    flight->raise();
    auto* animation = new uikit::ViewAnimation(PhotoPagerViewController::kFlightDurationMs, flight);
    animation->frame(flight, to);
    // landed runs first, and the flying view is deleted only after control returns to the event
    // loop.
    animation->start([flight, landed = std::move(landed)] {
        landed();
        flight->deleteLater();
    });
}

}  // namespace

PhotoPagerViewController::PhotoPagerViewController(QWidget* parent) : ViewController(parent) {
    setObjectName(QStringLiteral("photoPagerViewController"));
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    setFocusPolicy(Qt::StrongFocus);
}

// Stored as QPointers, so a thumbnail deleted later reads as null; null entries still count as
// pages.
void PhotoPagerViewController::setThumbArray(const QList<QLabel*>& thumbnails) {
    thumbArray_.clear();
    for (QLabel* thumbnail : thumbnails) {
        thumbArray_.append(thumbnail);
    }
}

// For example, from LandscapeLeft (1) to Portrait (0) gives 90, and from Portrait to
// LandscapeRight (3) gives -270; results range from -270 to 270.
int PhotoPagerViewController::rotationDegrees(int from, int to) { return (quarterTurns(from) - quarterTurns(to)) * 90; }

QList<ScrollPhotoView*> PhotoPagerViewController::pages() const {
    QList<ScrollPhotoView*> pages;
    for (const auto& page : pages_) {
        pages.append(page.data());
    }
    return pages;
}

QRect PhotoPagerViewController::rectInWindow(QWidget* view) const {
    uikit::Window* window = uikit::Window::windowOf(view);
    // With no window, the rect falls back to the view's own size at the origin.
    return window ? QRect(view->mapTo(window, QPoint(0, 0)), view->size()) : QRect(QPoint(0, 0), view->size());
}

void PhotoPagerViewController::loadView() {
    // The lifted thumbnail's view tag is the start page; the clamp turns tag 7 with 3 thumbnails
    // into 2 and a negative tag into 0, and with no thumbnails max(0, -1) keeps it at 0.
    currentPage_ = liftedImageView_ ? uikit::viewTag(liftedImageView_) : 0;
    currentPage_ = std::clamp(currentPage_, 0, std::max(0, pageCount() - 1));

    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    scrollView_ = new uikit::PagingScrollView(this);
    scrollView_->setGeometry(rect());
    scrollView_->setPageCount(pageCount());
    connect(scrollView_, &uikit::PagingScrollView::didEndDecelerating, this,
            &PhotoPagerViewController::scrollViewDidEndDecelerating);
    connect(scrollView_, &uikit::PagingScrollView::tapped, this, &PhotoPagerViewController::onDismiss);

    pageLabel_ = new uikit::Label(this);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    // The label sits 30 points above the bottom and is 15 high; orientationChanged repeats this
    // placement.
    pageLabel_->setGeometry(0, height() - 30, width(), 15);
    pageLabel_->setFont(uikit::systemFontOfSize(15));
    pageLabel_->setAlignment(Qt::AlignCenter);
    pageLabel_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(kPageNumberColor)));
    // A single page needs no "1/1".
    pageLabel_->setHidden(pageCount() == 1);
    updatePageLabel();
}

void PhotoPagerViewController::viewWillAppear(bool) {
    // Reset on each appearance, so rotationDegrees of these two gives 0 until they change.
    fromOrientation_ = Portrait;
    toOrientation_ = Portrait;
}

void PhotoPagerViewController::viewDidAppear(bool) {
    // Focus lets the arrow, Escape and zoom keys reach keyPressEvent.
    setFocus();
    uikit::Window* window = uikit::Window::windowOf(this);
    QLabel* thumbnail = liftedImageView_;
    // Pages already exist on a later appearance, so nothing flies again.
    if (!pages_.isEmpty()) {
        return;
    }
    // Without a window, or with a thumbnail outside any window, the pages are built at once with
    // no flight.
    if (!window || !thumbnail || !uikit::Window::windowOf(thumbnail)) {
        buildPages();
        return;
    }
    // The flight lasts kFlightDurationMs; the QPointer keeps buildPages from running on a pager
    // deleted meanwhile.
    QPointer<PhotoPagerViewController> self(this);
    fly(window, thumbnail->pixmap(), rectInWindow(thumbnail), rectInWindow(this), [self] {
        if (self) {
            self->buildPages();
        }
    });
}

void PhotoPagerViewController::buildPages() {
    // Both viewDidAppear paths end here, so a second call must not add pages twice.
    if (!pages_.isEmpty()) {
        return;
    }
    const QSize size = this->size();
    for (int i = 0; i < pageCount(); ++i) {
        // Page i starts at x = i × width: with a width of 375, page 2 starts at 750.
        auto* page = new ScrollPhotoView(QRect(QPoint(i * size.width(), 0), size), scrollView_->contentView());
        // A deleted thumbnail reads as null here, and its page starts without a picture.
        if (QLabel* thumbnail = thumbArray_.at(i)) {
            page->imageView()->setImage(thumbnail->pixmap());
        }
        // With fewer addresses than thumbnails, the remaining pages get no address and keep only
        // the thumbnail's picture.
        if (i < imageUrlArr_.size()) {
            page->setImageUrl(imageUrlArr_.at(i));
        }
        connect(page, &ScrollPhotoView::tapped, this, &PhotoPagerViewController::onDismiss);
        page->show();
        pages_.append(page);
    }
    // Jumps without animation to the start page before it becomes current.
    scrollView_->setContentOffset(currentPage_ * size.width(), false);
    showPage(currentPage_);
}

void PhotoPagerViewController::showPage(int page) {
    // An index out of range, or a page whose widget is gone, leaves the current page unchanged.
    if (page < 0 || page >= pages_.size() || !pages_.at(page)) {
        return;
    }
    currentPage_ = page;
    pages_.at(page)->startLoadImage();
    imageView_ = pages_.at(page)->imageView();
    // The exposed image view and the lifted thumbnail follow the current page.
    liftedImageView_ = thumbArray_.at(page);
    updatePageLabel();
}

void PhotoPagerViewController::scrollViewDidEndDecelerating() {
    if (pages_.isEmpty() || width() <= 0) {
        return;
    }
    // Integer division picks the page: an offset of 760 at a width of 375 gives page 2, clamped to
    // the valid range.
    const int page = std::clamp(scrollView_->contentOffset() / width(), 0, pageCount() - 1);
    if (page == currentPage_) {
        return;
    }
    // The page being left goes back to zoom 1 before the new one becomes current.
    if (ScrollPhotoView* previous = pages_.value(currentPage_)) {
        previous->setZoomScale(1);
    }
    showPage(page);
}

void PhotoPagerViewController::updatePageLabel() {
    if (pageLabel_) {
        pageLabel_->setText(QStringLiteral("%1/%2").arg(currentPage_ + 1).arg(pageCount()));
    }
}

void PhotoPagerViewController::onDismiss() {
    if (closing_) {
        return;
    }
    // Never reset, so later taps and keys while closing do nothing.
    closing_ = true;
    uikit::Window* window = uikit::Window::windowOf(this);
    ScrollPhotoView* page = pages_.value(currentPage_);
    QPointer<QLabel> thumbnail = thumbArray_.value(currentPage_);
    // The flight back happens only while the page and its thumbnail both exist and the thumbnail
    // is in a window; otherwise the pager just dismisses.
    if (window && page && thumbnail && uikit::Window::windowOf(thumbnail)) {
        // Clipped to the pager's own rect, so the flight starts from no more than what is on
        // screen.
        const QRect from = rectInWindow(page).intersected(rectInWindow(this));
        fly(window, page->imageView()->image(), from, rectInWindow(thumbnail), [thumbnail] {
            if (thumbnail) {
                thumbnail->show();
            }
        });
    }
    // The dismissal starts at once, while the picture is still flying.
    dismissViewController(true);
}

void PhotoPagerViewController::orientationChanged() {
    // scrollView_ and pageLabel_ exist only after loadView, so nothing can be laid out before
    // then.
    if (!isViewLoaded()) {
        return;
    }
    const QSize size = this->size();
    scrollView_->setGeometry(rect());
    scrollView_->setPageCount(pageCount());
    for (int i = 0; i < pages_.size(); ++i) {
        if (ScrollPhotoView* page = pages_.at(i)) {
            page->setGeometry(QRect(QPoint(i * size.width(), 0), size));
        }
    }
    // Keeps the same page in view after the width changes.
    scrollView_->setContentOffset(currentPage_ * size.width(), false);
    pageLabel_->setGeometry(0, size.height() - 30, size.width(), 15);
}

void PhotoPagerViewController::resizeEvent(QResizeEvent*) { orientationChanged(); }

void PhotoPagerViewController::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Left from page 0 gives -1, which the range check below rejects.
        const int target = currentPage_ + (event->key() == Qt::Key_Left ? -1 : 1);
        if (!pages_.isEmpty() && target >= 0 && target < pageCount()) {
            // Moves without animation, then runs the same handler as the end of a drag.
            scrollView_->setContentOffset(target * width(), false);
            scrollViewDidEndDecelerating();
        }
        return;
    }
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        onDismiss();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
        if (ScrollPhotoView* page = pages_.value(currentPage_)) {
            // Each press scales by 1.25 or 0.8; since 1.25 × 0.8 = 1, one press of each returns to
            // the same scale.
            page->setZoomScale(page->zoomScale() * (event->key() == Qt::Key_Minus ? 0.8 : 1.25));
        }
        return;
    default:
        ViewController::keyPressEvent(event);
    }
}

}  // namespace briarton
