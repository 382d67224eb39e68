/*
 * Draws one table row and turns the mouse on it into the table's taps, swipes and cancelled
 * presses. The constructor takes the screen's cell as a child and stretches it over the row on
 * each resize. Painting adds only the highlight and a bottom separator. A press starts tracking: a
 * mostly leftward move past the swipe distance reports a swipe, any other move past the tap slop
 * reports a release outside, and a release reports whether it fell inside. A swipe or right click
 * leads the table to call showActions, which lays one fixed-width button per title along the right
 * end.
 */
#include "Platform/Qt/UIKit/TableViewRow.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "Platform/Qt/UIKit/DragFollower.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/TableView.h"

namespace briarton::uikit {

namespace {

// Each action button is this wide, so the strip's width is the count of titles times it.
constexpr int kEditActionWidth = 70;
constexpr int kSwipeDistance = 30;
constexpr int kSeparatorInset = 15;
const QColor kSeparator(224, 224, 224);

}  // namespace

TableViewRow::TableViewRow(TableView* table, QWidget* parent, const IndexPath& indexPath, QWidget* cell)
    : QWidget(parent), table_(table), indexPath_(indexPath), cell_(cell) {
    // Gives tests and lookups a name such as "cell 2 5" for section 2, row 5.
    setObjectName(QStringLiteral("cell %1 %2").arg(indexPath.section).arg(indexPath.row));
    if (cell_) {
        // The row becomes the cell's parent, so the cell is deleted with the row.
        cell_->setParent(this);
        cell_->show();
        // A row answers a tap anywhere on it: none of its texts takes the press for a selection.
        QList<QLabel*> labels = cell_->findChildren<QLabel*>();
        if (auto* label = qobject_cast<QLabel*>(cell_)) {
            labels.append(label);
        }
        for (QLabel* label : labels) {
            Label::makeCopyable(label, false);
        }
    }
}

void TableViewRow::setHighlighted(bool highlighted) {
    // Repaints only when the state changes.
    if (highlighted_ != highlighted) {
        highlighted_ = highlighted;
        update();
    }
}

void TableViewRow::setSeparator(bool separator) {
    separator_ = separator;
    update();
}

void TableViewRow::showActions(const QStringList& titles) {
    // Drops any earlier strip, so a second call replaces the buttons rather than stacking them.
    hideActions();
    actions_ = new QWidget(this);
    actions_->setObjectName(QStringLiteral("editActions"));
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(titles.at(i), actions_);
        button->setObjectName(QStringLiteral("editAction %1").arg(i));
        button->setFont(systemFontOfSize(15));
        button->setFocusPolicy(Qt::NoFocus);
        // The first action is red and the rest grey.
        button->setStyleSheet(i == 0 ? QStringLiteral("QPushButton { color: white; background: rgb(255, 59, 48); border: none; }")
                                     : QStringLiteral("QPushButton { color: white; background: rgb(199, 199, 204); border: none; }"));
        // Right to left, the first action at the right end as the phone shows it.
        button->setGeometry((int(titles.size()) - 1 - i) * kEditActionWidth, 0, kEditActionWidth, height());
        QObject::connect(button, &QPushButton::clicked, this, [this, i] { table_->editActionTapped(indexPath_, i); });
    }
    placeActions();
    actions_->show();
    actions_->raise();
}

// Deleting the strip deletes its buttons with it; with no strip this deletes nothing.
void TableViewRow::hideActions() { delete std::exchange(actions_, nullptr); }

// Keeps the cell filling the row and the buttons anchored to its right end as the width changes.
void TableViewRow::resizeEvent(QResizeEvent*) {
    if (cell_) {
        cell_->setGeometry(rect());
    }
    placeActions();
}

void TableViewRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (highlighted_) {
        painter.fillRect(rect(), table_->selectionColor());
    }
    if (separator_) {
        // A one-pixel line along the bottom edge, starting 15 pixels in from the left.
        painter.fillRect(QRect(kSeparatorInset, height() - 1, width() - kSeparatorInset, 1), kSeparator);
    }
}

void TableViewRow::mousePressEvent(QMouseEvent* event) {
    // A right click shows the actions without tracking, so it never selects the row.
    if (event->button() == Qt::RightButton) {
        table_->showEditActionsForRowAtIndexPath(indexPath_);
        return;
    }
    start_ = event->globalPosition().toPoint();
    tracking_ = true;
    table_->rowPressed(this);
}

void TableViewRow::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_) {
        return;
    }
    const QPoint moved = event->globalPosition().toPoint() - start_;
    // A swipe moves left by more than 30 and further across than up or down: a move of (-40, 20)
    // swipes, (-40, 50) does not.
    if (moved.x() < -kSwipeDistance && std::abs(moved.y()) < -moved.x()) {
        tracking_ = false;
        table_->rowSwiped(this);
    } else if (std::max(std::abs(moved.x()), std::abs(moved.y())) > DragFollower::kTapSlop) {
        table_->rowReleased(this, false);
    }
}

void TableViewRow::mouseReleaseEvent(QMouseEvent* event) {
    // A release after a swipe or after a right click reports nothing.
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    table_->rowReleased(this, rect().contains(event->position().toPoint()));
}

void TableViewRow::placeActions() {
    if (actions_) {
        // Two buttons make a strip 140 wide, placed so that it ends at the row's right edge.
        const int w = int(actions_->children().size()) * kEditActionWidth;
        actions_->setGeometry(width() - w, 0, w, height());
        for (QObject* child : actions_->children()) {
            if (auto* button = qobject_cast<QWidget*>(child)) {
                button->resize(kEditActionWidth, height());
            }
        }
    }
}

}  // namespace briarton::uikit
