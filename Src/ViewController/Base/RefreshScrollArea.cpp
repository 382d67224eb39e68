/*
 * A scroll area that turns wheel, key and scroll events at its top and bottom edges into refresh
 * and end signals, and shows a header label and a busy bar over its viewport on request. Both
 * indicators are children of the area itself, not of the scrolled content, so they stay put while
 * rows move, and placeIndicators lays them out again after every toggle and resize.
 */
#include "ViewController/Base/RefreshScrollArea.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QWheelEvent>

#include "Platform/Qt/UIKit/Label.h"

namespace briarton {

namespace {
constexpr int kHeaderHeight = 30;
constexpr int kFooterSize = 30;
}  // namespace

RefreshScrollArea::RefreshScrollArea(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("tableView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("tableContent"));
    setWidget(content);

    header_ = new uikit::Label(QStringLiteral("正在刷新"), this);
    header_->setObjectName(QStringLiteral("refreshHeader"));
    header_->setAlignment(Qt::AlignCenter);
    header_->setFont(uikit::systemFontOfSize(13));
    header_->setStyleSheet(QStringLiteral("background: rgb(240, 240, 240); color: rgb(153, 153, 153);"));
    header_->hide();

    footer_ = new QProgressBar(this);
    footer_->setObjectName(QStringLiteral("footerWaiting"));
    // A range of 0 to 0 makes the bar a busy indicator with no progress.
    footer_->setRange(0, 0);
    footer_->setTextVisible(false);
    footer_->hide();
}

void RefreshScrollArea::setRefreshing(bool refreshing) {
    header_->setVisible(refreshing);
    header_->raise();
    placeIndicators();
}

// Read from the header's visibility, so it is false while the area itself is hidden, whatever was
// last set.
bool RefreshScrollArea::isRefreshing() const { return header_->isVisible(); }

void RefreshScrollArea::setFooterWaiting(bool waiting) {
    footer_->setVisible(waiting);
    footer_->raise();
    placeIndicators();
}

bool RefreshScrollArea::isFooterWaiting() const { return footer_->isVisible(); }

void RefreshScrollArea::showFrame(const QRect& frame) {
    // A vertical margin of half the frame's height around its centre brings the whole frame into
    // view when it fits.
    ensureVisible(frame.center().x(), frame.center().y(), 0, frame.height() / 2);
}

// A maximum above 0 means the content is taller than the viewport, so a short list never reaches
// its end.
bool RefreshScrollArea::contentIsTaller() const { return verticalScrollBar()->maximum() > 0; }

void RefreshScrollArea::wheelEvent(QWheelEvent* event) {
    const int value = verticalScrollBar()->value();
    if (event->angleDelta().y() > 0 && value == 0) {
        emit refreshTriggered();
    } else if (event->angleDelta().y() < 0 && contentIsTaller() && value == verticalScrollBar()->maximum()) {
        emit reachedEnd();
    }
    // The event still reaches the base, so the wheel scrolls as usual.
    QScrollArea::wheelEvent(event);
}

void RefreshScrollArea::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        emit refreshTriggered();
        // F5 is consumed and not passed on.
        return;
    }
    QScrollArea::keyPressEvent(event);
    if ((event->key() == Qt::Key_End || event->key() == Qt::Key_PageDown) && contentIsTaller() &&
        verticalScrollBar()->value() == verticalScrollBar()->maximum()) {
        emit reachedEnd();
    }
}

void RefreshScrollArea::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    // A negative dy means the content moved up, that is, the list scrolled down.
    if (dy < 0 && contentIsTaller() && verticalScrollBar()->value() == verticalScrollBar()->maximum()) {
        emit reachedEnd();
    }
}

void RefreshScrollArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeIndicators();
}

void RefreshScrollArea::placeIndicators() {
    const QRect area = viewport()->geometry();
    header_->setGeometry(area.left(), area.top(), area.width(), kHeaderHeight);
    // For a 320 by 480 viewport at the origin, the footer is 90 by 10 at x 115, y 464, over the
    // lowest rows.
    footer_->setGeometry(area.left() + (area.width() - kFooterSize * 3) / 2, area.bottom() - kFooterSize / 2,
                         kFooterSize * 3, kFooterSize / 3);
}

}  // namespace briarton
