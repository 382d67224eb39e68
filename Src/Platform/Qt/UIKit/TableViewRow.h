#pragma once

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include "Platform/Qt/UIKit/TableView.h"

namespace briarton::uikit {

// One row of a TableView: the screen's cell, the tap highlight, the separator and, after a swipe,
// the row's action buttons at its right end. It reports presses, swipes and releases to its table,
// wherever on the row they fall: the cell's texts are not selectable. A drag up or down is the
// table's to follow, and gives the press up.
class TableViewRow : public QWidget {
public:
    TableViewRow(TableView* table, QWidget* parent, const IndexPath& indexPath, QWidget* cell);

    const IndexPath& indexPath() const { return indexPath_; }
    QWidget* cell() const { return cell_; }

    void setHighlighted(bool highlighted);
    void setSeparator(bool separator);
    void showActions(const QStringList& titles);
    void hideActions();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void placeActions();

    TableView* table_;
    IndexPath indexPath_;
    QWidget* cell_;
    QWidget* actions_ = nullptr;
    bool highlighted_ = false;
    bool separator_ = true;
    bool tracking_ = false;
    QPoint start_;
};

}  // namespace briarton::uikit
