/*
 * Shows the delegate's pictures as a looping carousel with a page indicator. reloadData lays the
 * pictures out as pages, with a wrap copy at each end. The timer advances the indicator and moves
 * the scroll view to match. Each scroll updates the indicator and, when the user is not dragging,
 * may jump from a copy to the real picture. Dragging stops the timer and its end restarts it, so
 * the next turn comes a full interval after the user lets go.
 */
#include "ViewController/Home/ImageADScrollView.h"

#include "Platform/Qt/UIKit/PageControl.h"
#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "ViewController/Base/Palette.h"
#include "ViewController/Home/CarouselPaging.h"

namespace briarton {

ImageADScrollView::ImageADScrollView(QWidget* parent)
    : QWidget(parent), m_scrollView(new uikit::PagingScrollView(this)), m_pageControl(new uikit::PageControl(this)) {
    setObjectName("ImageADScrollView");
    m_scrollView->setObjectName("m_scrollView");
    m_pageControl->setObjectName("m_pageControl");
    m_pageControl->setPageIndicatorTintColor(kPageDotColor);
    m_pageControl->setCurrentPageIndicatorTintColor(Qt::white);
    connect(m_scrollView, &uikit::PagingScrollView::didScroll, this, &ImageADScrollView::scrollViewDidScroll);
    connect(m_scrollView, &uikit::PagingScrollView::draggingStarted, this, [this] {
        dragging_ = true;
        m_timer.stop();
    });
    connect(m_scrollView, &uikit::PagingScrollView::draggingEnded, this, [this] {
        dragging_ = false;
        m_timer.start();
    });
    m_timer.setInterval(kTurnIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ImageADScrollView::runTimePage);
    m_timer.start();
}

void ImageADScrollView::resizeEvent(QResizeEvent*) {
    m_scrollView->setGeometry(rect());
    // A 100 by 12 indicator centred at the bottom: on a 320-wide view it starts at x 110.
    m_pageControl->setGeometry((width() - 100) / 2, height() - 12, 100, 12);
}

void ImageADScrollView::reloadData() {
    if (delegate_) {
        m_imageCount = delegate_->numberOfImagesInImageADScrollView(this);
    }
    m_pageControl->setNumberOfPages(m_imageCount);
    QWidget* content = m_scrollView->contentView();
    // Pictures from an earlier load are deleted before the new ones are placed.
    qDeleteAll(content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    if (m_imageCount < 1 || !delegate_) {
        m_scrollView->setPageCount(0);
        return;
    }
    const int w = width();
    const int h = height();
    m_scrollView->setGeometry(rect());
    const auto place = [&](int index, int page) {
        if (QWidget* picture = delegate_->imageADScrollView(this, index)) {
            picture->setParent(content);
            picture->setGeometry(w * page, 0, w, h);
            picture->show();
        }
    };
    // With 3 pictures, pages 1 to 3 hold pictures 0 to 2, page 0 holds a second view of picture 2,
    // and page 4 holds one of picture 0. The delegate is asked for a new view each time, and the
    // offset w shows page 1.
    for (int i = 0; i < m_imageCount; ++i) {
        place(i, i + 1);
    }
    place(m_imageCount - 1, 0);
    place(0, m_imageCount + 1);
    m_scrollView->setPageCount(m_imageCount + 2);
    m_scrollView->setContentOffset(w, false);
}

void ImageADScrollView::runTimePage() {
    if (m_imageCount < 1) {
        return;
    }
    int next = m_pageControl->currentPage() + 1;
    if (next > m_imageCount - 1) {
        next = 0;
    }
    m_pageControl->setCurrentPage(next);
    turnPage();
}

void ImageADScrollView::turnPage() { m_scrollView->setContentOffset((m_pageControl->currentPage() + 1) * width(), false); }

void ImageADScrollView::scrollViewDidScroll(int offset) {
    m_pageControl->setCurrentPage(CarouselPaging::wrapIndicatorPage(offset, m_imageCount, m_scrollView->width()));
    if (dragging_) {
        return;
    }
    const int jump = CarouselPaging::wrapJumpOffset(offset, m_imageCount, m_scrollView->width());
    if (jump >= 0 && jump != offset) {
        m_scrollView->setContentOffset(jump, false);
    }
}

}  // namespace briarton
