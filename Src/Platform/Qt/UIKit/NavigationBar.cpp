/*
 * Places the current navigation item's views inside the bar. setItem swaps the item and moves the
 * changed-signal connection to it. A resize, a layout request from a child, or an item change runs
 * relayout. relayout reparents the side and title views into the bar, centres them vertically in
 * the lower barHeight strip, and fits a label title between the side views. An item that goes away
 * has its views hidden, not removed.
 */
#include "Platform/Qt/UIKit/NavigationBar.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"

namespace briarton::uikit {

// The plain title stays hidden until an item has a title but no title view.
NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent), plainTitle_(new Label(this)) {
    setObjectName(QStringLiteral("navigationBar"));
    plainTitle_->setObjectName(QStringLiteral("navigationTitle"));
    plainTitle_->setAlignment(Qt::AlignCenter);
    QFont font = plainTitle_->font();
    font.setBold(true);
    font.setPixelSize(18);
    plainTitle_->setFont(font);
    plainTitle_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    plainTitle_->hide();
}

void NavigationBar::setBackgroundImage(const QPixmap& image) {
    background_ = image;
    update();
}

void NavigationBar::setItem(NavigationItem* item) {
    // The same item again still lays out, since its views or title may have changed.
    if (item_ == item) {
        relayout();
        return;
    }
    // The old item's changed signal must no longer lay out this bar.
    disconnect(itemConnection_);
    hideItemViews(item_);
    item_ = item;
    if (item_) {
        itemConnection_ = connect(item_, &NavigationItem::changed, this, &NavigationBar::relayout);
    }
    relayout();
}

void NavigationBar::hideItemViews(NavigationItem* item) {
    if (!item) {
        return;
    }
    for (QWidget* view : {item->leftView(), item->titleView(), item->rightView()}) {
        // Only views still parented to the bar are hidden; a view moved elsewhere keeps its
        // visibility.
        if (view && view->parentWidget() == this) {
            view->hide();
        }
    }
}

void NavigationBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Without an image set, the bundled asset is used; if that cannot be loaded either, the bar is
    // filled with a flat colour.
    const QPixmap image = background_.isNull() ? imageNamed(QStringLiteral("common_navbar.png")) : background_;
    if (image.isNull()) {
        painter.fillRect(rect(), QColor(0xe7, 0x55, 0x19));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), image);
    }
}

void NavigationBar::resizeEvent(QResizeEvent*) { relayout(); }

bool NavigationBar::event(QEvent* event) {
    // A title view's or a side view's text changed (QLabel::setText asks its parent for a new
    // layout): the title is fitted again.
    if (event->type() == QEvent::LayoutRequest) {
        relayout();
    }
    return QWidget::event(event);
}

void NavigationBar::fitTitle(QLabel* title, const QWidget* left, const QWidget* right) {
    // The room is twice the smaller distance from the centre to a side view, so a centred title
    // never overlaps either side. Example: width 320, left ending at 68 and right starting at 262
    // give min(160-68, 262-160) = 92, so the room is 184.
    const int leftEnd = left ? left->geometry().right() + 1 : 0;
    const int rightStart = right ? right->x() : width();
    const int room = std::max(0, 2 * std::min(width() / 2 - leftEnd, rightStart - width() / 2));
    // A label asks for its text width, but no less than its minimum width, then is cut to the
    // room; a room below zero becomes zero.
    const int wanted = std::max(title->minimumWidth(), title->sizeHint().width());
    title->resize(std::min(wanted, room), title->height());
}

void NavigationBar::relayout() {
    // The bar proper sits below the status strip: with a height of 64, top is 20.
    const int top = height() - barHeight;
    auto place = [&](QWidget* view) {
        // Views are reparented only when needed, then raised above the plain title.
        if (view->parentWidget() != this) {
            view->setParent(this);
        }
        view->show();
        view->raise();
    };
    auto centredY = [&](QWidget* view) { return top + (barHeight - view->height()) / 2; };

    QWidget* left = item_ ? item_->leftView() : nullptr;
    QWidget* right = item_ ? item_->rightView() : nullptr;
    QWidget* titleView = item_ ? item_->titleView() : nullptr;
    if (left) {
        place(left);
        left->move(sideMargin, centredY(left));
    }
    if (right) {
        place(right);
        right->move(width() - sideMargin - right->width(), centredY(right));
    }
    if (titleView) {
        place(titleView);
        if (auto* label = qobject_cast<QLabel*>(titleView)) {
            fitTitle(label, left, right);
        }
        titleView->move((width() - titleView->width()) / 2, centredY(titleView));
        plainTitle_->hide();
    } else if (item_ && !item_->title().isEmpty()) {
        plainTitle_->setText(item_->title());
        // The plain title spans the bar with 60 pixels kept free on each side, whatever the side
        // views are.
        plainTitle_->setGeometry(60, top, width() - 120, barHeight);
        plainTitle_->show();
    } else {
        plainTitle_->hide();
    }
}

}  // namespace briarton::uikit
