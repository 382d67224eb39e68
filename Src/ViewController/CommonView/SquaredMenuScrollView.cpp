/*
 * Lays menu item widgets out as a grid inside a fixed-size content widget of a scroll area, and
 * forwards their clicks, long presses and deletes to the delegate when one is set. setMenuItems
 * reparents the items into the content widget, makes this view their delegate and lays them out.
 * setMenuItemTopMargin, setLineCount and every resize lay them out again from the viewport's
 * current size. The list holds QPointers, so an item deleted elsewhere reads as null there.
 */
#include "ViewController/CommonView/SquaredMenuScrollView.h"

#include <QScrollBar>

#include "Platform/Qt/UIKit/DragFollower.h"
#include "Platform/Qt/UIKit/LivePointers.h"

namespace briarton {

SquaredMenuScrollView::SquaredMenuScrollView(QWidget* parent) : QScrollArea(parent), content_(new QWidget) {
    setObjectName(QStringLiteral("squaredMenuScrollView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable, because layoutItems sizes the content itself; that is what lets the content
    // grow taller than the viewport and scroll.
    setWidgetResizable(false);
    setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    setWidget(content_);
    content_->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    uikit::DragFollower::follow(this);
}

void SquaredMenuScrollView::setMenuItems(const QList<SquaredMenuItemView*>& items) {
    // Every old item is hidden and detached; those missing from the new list are also deleted
    // later, while those kept are reparented by the next loop.
    for (SquaredMenuItemView* old : uikit::alive(items_)) {
        if (!items.contains(old)) {
            old->deleteLater();
        }
        old->hide();
        old->setParent(nullptr);
    }
    items_.clear();
    for (SquaredMenuItemView* item : items) {
        item->setParent(content_);
        item->setDelegate(this);
        items_.append(item);
    }
    layoutItems();
}

SquaredMenuItemView* SquaredMenuScrollView::menuItemWithIndex(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index).data() : nullptr;
}

void SquaredMenuScrollView::setMenuItemTopMargin(int top, int left) {
    topMargin_ = top;
    leftMargin_ = left;
    layoutItems();
}

void SquaredMenuScrollView::setLineCount(int count) {
    lineCount_ = count;
    layoutItems();
}

void SquaredMenuScrollView::showDeleteButton() {
    for (SquaredMenuItemView* item : uikit::alive(items_)) {
        item->showDeleteButton();
    }
}

void SquaredMenuScrollView::hideDeleteButton() {
    for (SquaredMenuItemView* item : uikit::alive(items_)) {
        item->hideDeleteButton();
    }
}

QSize SquaredMenuScrollView::contentSize() const { return content_->size(); }

void SquaredMenuScrollView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layoutItems();
}

void SquaredMenuScrollView::layoutItems() {
    const QList<SquaredMenuItemView*> items = uikit::alive(items_);
    const int gridWidth = viewport()->width();
    const int gridHeight = viewport()->height();
    int bottom = 0;
    if (lineCount_ > 0) {
        // Each column gets an equal share of the width minus lineCount + 1 margins: a 320-wide
        // viewport with 3 columns and margin 8 gives (320 - 24 - 8) / 3 = 96.
        const int columnWidth = (gridWidth - lineCount_ * leftMargin_ - leftMargin_) / lineCount_;
        for (int i = 0; i < items.size(); ++i) {
            SquaredMenuItemView* item = items.at(i);
            const int row = i / lineCount_;
            const int column = i - row * lineCount_;
            const int height = item->frame().height();
            // In that grid, item 4, 100 high with top margin 18, lands in row 1, column 1, at x =
            // 8 + 104 = 112 and y = 18 + 118 = 136, and bottom becomes 236.
            const QRect frame(leftMargin_ + column * (columnWidth + leftMargin_), topMargin_ + row * (height + topMargin_),
                              columnWidth, height);
            item->setFrame(frame);
            item->show();
            bottom = frame.bottom() + 1;
        }
    } else {
        for (SquaredMenuItemView* item : items) {
            item->hide();
        }
    }
    // Content no taller than the viewport is made one pixel taller so it can still be dragged; a
    // line count of 0 or less leaves bottom at 0 and ends here too.
    content_->resize(gridWidth, bottom > gridHeight ? bottom : gridHeight + 1);
}

void SquaredMenuScrollView::onSquaredMenuItemViewClicked(SquaredMenuItemView* item) {
    if (SquaredMenuScrollViewDelegate* delegate = delegate_.get()) {
        delegate->squaredMenuScrollViewSquaredMenuItemViewClicked(this, item);
    }
}

void SquaredMenuScrollView::onSquaredMenuItemViewLongPress(SquaredMenuItemView* item) {
    if (SquaredMenuScrollViewDelegate* delegate = delegate_.get()) {
        delegate->squaredMenuScrollViewSquaredMenuItemViewLongPress(this, item);
    }
}

void SquaredMenuScrollView::onSquaredMenuItemViewDelete(SquaredMenuItemView* item) {
    if (SquaredMenuScrollViewDelegate* delegate = delegate_.get()) {
        delegate->squaredMenuScrollViewSquaredMenuItemViewDelete(this, item);
    }
}

}  // namespace briarton
