/*
 * Paints one dot per page. The setters clamp their input and schedule a repaint, and paintEvent
 * derives every position from the page count and the fixed dot size and pitch.
 */
#include "Platform/Qt/UIKit/PageControl.h"

#include <algorithm>

#include <QPainter>

namespace briarton::uikit {

// The control never takes the mouse, so presses reach the widget beneath.
PageControl::PageControl(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void PageControl::setNumberOfPages(int count) {
    // Negative counts become 0, and the current page is clamped again to the new count.
    numberOfPages_ = std::max(0, count);
    setCurrentPage(currentPage_);
    update();
}

void PageControl::setCurrentPage(int page) {
    // With 0 pages, the range is 0 to 0.
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
    update();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor& color) {
    dot_ = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor& color) {
    current_ = color;
    update();
}

QSize PageControl::sizeForNumberOfPages(int count) { return {std::max(0, count) * kDotPitch, kDotPitch}; }

void PageControl::paintEvent(QPaintEvent*) {
    if (numberOfPages_ == 0 || (hidesForSinglePage_ && numberOfPages_ == 1)) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Dots are centred as a block. For example, a width of 100 with 3 pages gives (100 − 48) / 2 +
    // (16 − 7) / 2 = 30, so dots start at 30, 46 and 62.
    const int left = (width() - numberOfPages_ * kDotPitch) / 2 + (kDotPitch - kDotSize) / 2;
    const int top = (height() - kDotSize) / 2;
    for (int page = 0; page < numberOfPages_; ++page) {
        painter.setBrush(page == currentPage_ ? current_ : dot_);
        painter.drawEllipse(left + page * kDotPitch, top, kDotSize, kDotSize);
    }
}

}  // namespace briarton::uikit
