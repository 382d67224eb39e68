/*
 * Runs a timed ad carousel. The constructor builds the view at once and starts the timer. loadView
 * creates the scroll view and page control and wires drags, scrolls and taps.
 * showImagesWithAdvertisingEntityArray replaces the page views, and layOutPages sets them side by
 * side. The page control's current page is the shared position: a timer tick advances it and then
 * scrolls there, while an ended drag sets it from where the scroll settles. Starting a drag or
 * viewWillDisappear stops the timer; ending a drag or shouldPlay starts it again.
 */
#include "ViewController/Home/ScrollImageViewController.h"

#include "Platform/Qt/UIKit/PageControl.h"
#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Base/Palette.h"
#include "ViewController/Home/CarouselPaging.h"
#include "ViewController/Home/ScrollImageItemView.h"

namespace briarton {

ScrollImageViewController::ScrollImageViewController(QWidget* parent) : uikit::ViewController(parent) {
    setObjectName("ScrollImageViewController");
    m_timer.setInterval(kTurnIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ScrollImageViewController::runTimePage);
    // The view is built at once: the timer may tick before anyone asks for it.
    loadViewIfNeeded();
    m_timer.start();
}

// A quarter of the screen's height; for example, a screen 640 high gives 160.
int ScrollImageViewController::viewHeight(QSize screen) const { return screen.height() / 4; }

// A quarter of the width plus 128; for example, a width of 320 gives 208.
int CommunityNewAdViewController::viewHeight(QSize screen) const { return screen.width() / 4 + 128; }

void ScrollImageViewController::loadView() {
    // Sized from the window's default size, not from any window actually shown.
    const QSize screen(uikit::Window::defaultWidth, uikit::Window::defaultHeight);
    resize(screen.width(), viewHeight(screen));
    m_scrollView = new uikit::PagingScrollView(this);
    m_scrollView->setObjectName("m_scrollView");
    uikit::setViewTag(m_scrollView, 1001);
    m_pageCtl = new uikit::PageControl(this);
    m_pageCtl->setObjectName("m_pageCtl");
    uikit::setViewTag(m_pageCtl, 1004);
    m_pageCtl->setHidesForSinglePage(true);
    m_pageCtl->setCurrentPageIndicatorTintColor(kHighlightColor);
    m_pageCtl->setPageIndicatorTintColor(kSeparatorColor);
    connect(m_scrollView, &uikit::PagingScrollView::draggingStarted, this, [this] { m_timer.stop(); });
    connect(m_scrollView, &uikit::PagingScrollView::draggingEnded, this, [this] {
        // Only the scroll that follows a drag updates the dot; timer turns leave settling_ false
        // because runTimePage has already set the page.
        settling_ = true;
        m_timer.start();
    });
    // Where a drag settles, the dot follows; the timer's own turns set it before they scroll.
    connect(m_scrollView, &uikit::PagingScrollView::didScroll, this, [this](int offset) {
        if (settling_) {
            settling_ = false;
            m_pageCtl->setCurrentPage(CarouselPaging::settledPage(offset, m_scrollView->width()));
        }
    });
    connect(m_scrollView, &uikit::PagingScrollView::tapped, this, [this](QPoint position) {
        // A tap is matched against each page's frame in content coordinates; a tap on no page does
        // nothing.
        for (ScrollImageItemView* item : imageItems_) {
            if (item->geometry().contains(position)) {
                item->onbtnActionClicked();
                return;
            }
        }
    });
    layOutPages();
}

void ScrollImageViewController::resizeEvent(QResizeEvent*) { layOutPages(); }

void ScrollImageViewController::layOutPages() {
    // The resize in loadView comes before the scroll view exists, and that resize reaches this
    // method through resizeEvent.
    if (!m_scrollView) {
        return;
    }
    m_scrollView->setGeometry(rect());
    const QSize dots = uikit::PageControl::sizeForNumberOfPages(m_imageCount);
    // The dots are centred along a 24-high strip at the bottom of the view.
    m_pageCtl->setGeometry((width() - dots.width()) / 2, height() - 24, dots.width(), 24);
    m_scrollView->setPageCount(m_imageCount);
    for (int i = 0; i < imageItems_.size(); ++i) {
        // Page i starts at i widths; for example, at a width of 320, page 2 starts at x 640.
        imageItems_[i]->setGeometry(m_scrollView->width() * i, 0, m_scrollView->width(), m_scrollView->height());
    }
}

void ScrollImageViewController::showImagesWithAdvertisingEntityArray(const Dict& ads) {
    // Anything but an array gives zero pages.
    m_dataSource = ads.is_array() ? ads : Dict::array();
    m_imageCount = static_cast<int>(m_dataSource.size());
    m_pageCtl->setNumberOfPages(m_imageCount);
    m_pageCtl->setCurrentPage(0);
    // The old page views are deleted before the new ones are made.
    qDeleteAll(imageItems_);
    imageItems_.clear();
    for (const Dict& ad : m_dataSource) {
        auto* item = new ScrollImageItemView(ad, m_scrollView->contentView());
        // New pages take the current performer; a later setPerformer updates every page.
        item->setPerformer(performer_);
        item->show();
        imageItems_.append(item);
    }
    layOutPages();
    // When there are fewer pages than before, the offset moves back to the last page, without
    // animation.
    m_scrollView->setContentOffset(
        CarouselPaging::clampedOffset(m_scrollView->contentOffset(), m_imageCount, m_scrollView->width()), false);
}

void ScrollImageViewController::setPerformer(ModuleLinkPerformer* performer) {
    performer_ = performer;
    for (ScrollImageItemView* item : imageItems_) {
        item->setPerformer(performer);
    }
}

void ScrollImageViewController::shouldPlay() {
    // The guard keeps a running countdown from being restarted.
    if (!m_timer.isActive()) {
        m_timer.start();
    }
}

void ScrollImageViewController::runTimePage() {
    // nextAdPage picks the next page and whether the turn is animated; the turn back to the first
    // page is not.
    const auto turn = CarouselPaging::nextAdPage(m_pageCtl->currentPage(), m_imageCount);
    m_pageCtl->setCurrentPage(turn.page);
    turnPage(turn.animated);
}

void ScrollImageViewController::turnPage(bool animated) {
    // The offset is the width times the current page; for example, 320 at page 2 gives 640.
    m_scrollView->setContentOffset(m_scrollView->width() * m_pageCtl->currentPage(), animated);
}

void ScrollImageViewController::viewWillDisappear(bool animated) {
    uikit::ViewController::viewWillDisappear(animated);
    // The timer stays stopped until shouldPlay or the next ended drag.
    m_timer.stop();
}

}  // namespace briarton
