/*
 * Pages by moving a single content child sideways: the content offset is the negated x of that
 * child. A drag moves it directly, and the release picks a page and animates there through a
 * ViewAnimation kept in settle_. Any new move first finishes a running one. Focus changes across
 * the whole application are watched, to bring a focused widget's page into view.
 */
#include "Platform/Qt/UIKit/PagingScrollView.h"

#include <cstdlib>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "Platform/Qt/UIKit/ViewAnimation.h"

namespace briarton::uikit {

PagingScrollView::PagingScrollView(QWidget* parent) : QWidget(parent), content_(new QWidget(this)) {
    setObjectName(QStringLiteral("scrollView"));
    content_->setObjectName(QStringLiteral("scrollContent"));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { showPageOf(now); });
}

void PagingScrollView::showPageOf(const QWidget* focused) {
    if (!focused || !content_->isAncestorOf(focused) || width() <= 0) {
        return;
    }
    // For example, a width of 300 and a widget at x 650 in the content give page 2.
    const int page = focused->mapTo(content_, QPoint(0, 0)).x() / width();
    // It does nothing when the page already shows, so no animation is restarted.
    if (clamped(page * width()) != contentOffset()) {
        setContentOffset(page * width(), true);
    }
}

void PagingScrollView::setPageCount(int count) {
    pageCount_ = count;
    content_->setGeometry(content_->x(), 0, width() * count, height());
}

void PagingScrollView::resizeEvent(QResizeEvent*) { setPageCount(pageCount_); }

int PagingScrollView::clamped(int offset) const {
    // For example, 3 pages 300 wide allow offsets 0 to 600, and 0 or 1 page allows only 0.
    return qBound(0, offset, qMax(0, (pageCount_ - 1) * width()));
}

int PagingScrollView::currentPage() const {
    // The offset is rounded to the nearest page: offset 160 with a width of 300 gives (160 + 150)
    // / 300 = 1.
    return width() > 0 ? (contentOffset() + width() / 2) / width() : 0;
}

void PagingScrollView::setContentOffset(int offset, bool animated) {
    if (settle_) {
        settle_->finish();
    }
    offset = clamped(offset);
    // Without animation it still uses a ViewAnimation, of 0 ms, so both paths end in the same
    // callback that emits didScroll.
    auto* animation = new ViewAnimation(animated ? settleDurationMs : 0, this);
    animation->move(content_, QPoint(-offset, 0));
    settle_ = animation;
    animation->start([this, offset] { emit didScroll(offset); });
}

void PagingScrollView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (settle_) {
        settle_->finish();
    }
    dragging_ = true;
    emit draggingStarted();
    pressX_ = int(event->position().x());
    pressOffset_ = contentOffset();
}

void PagingScrollView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        return;
    }
    // Moving the finger left raises the offset. For example, a press at 200 now at 150, with a
    // press offset of 300, gives 350.
    const int offset = clamped(pressOffset_ - (int(event->position().x()) - pressX_));
    content_->move(-offset, 0);
    emit didScroll(offset);
}

void PagingScrollView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) {
        return;
    }
    dragging_ = false;
    emit draggingEnded();
    const int moved = pressX_ - int(event->position().x());
    // Less than 8 px of movement and a release inside the view is a tap. The content snaps back to
    // where the press found it, and the point is given in content coordinates.
    if (std::abs(moved) < tapDistance && rect().contains(event->position().toPoint())) {
        setContentOffset(pressOffset_, false);
        emit tapped(content_->mapFrom(this, event->position().toPoint()));
        return;
    }
    // The nearest page wins. A drag of at least 40 px that stays on the start page still turns it:
    // width 300, from page 0, moved 50 gives page 1. Page −1 is clamped to 0 by setContentOffset.
    const int startPage = width() > 0 ? pressOffset_ / width() : 0;
    int page = currentPage();
    if (page == startPage && moved >= turnDistance) {
        page = startPage + 1;
    } else if (page == startPage && moved <= -turnDistance) {
        page = startPage - 1;
    }
    settleAfterUserTurn(page * width());
}

void PagingScrollView::settleAfterUserTurn(int offset) {
    setContentOffset(offset, true);
    // didEndDecelerating follows the animation object's destruction. If that object is already
    // gone, the signal is emitted at once.
    if (settle_) {
        connect(settle_, &QObject::destroyed, this, &PagingScrollView::didEndDecelerating);
    } else {
        emit didEndDecelerating();
    }
}

void PagingScrollView::wheelEvent(QWheelEvent* event) {
    const int sideways = event->angleDelta().x();
    if (sideways == 0 || pageCount_ < 2) {
        event->ignore();
        return;
    }
    event->accept();
    emit draggingStarted();
    // A negative sideways delta moves to the next page. The drag signals bracket the turn, as a
    // drag would.
    settleAfterUserTurn((currentPage() + (sideways < 0 ? 1 : -1)) * width());
    emit draggingEnded();
}

}  // namespace briarton::uikit
