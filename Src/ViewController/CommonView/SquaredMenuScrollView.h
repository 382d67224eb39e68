#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include "ViewController/CommonView/SquaredMenuItemView.h"

namespace briarton {

class SquaredMenuScrollView;

// What the grid reports of its items; every call is optional.
class SquaredMenuScrollViewDelegate {
public:
    virtual ~SquaredMenuScrollViewDelegate() = default;
    virtual void squaredMenuScrollViewSquaredMenuItemViewClicked(SquaredMenuScrollView* grid,
                                                                 SquaredMenuItemView* item) {}
    virtual void squaredMenuScrollViewSquaredMenuItemViewLongPress(SquaredMenuScrollView* grid,
                                                                   SquaredMenuItemView* item) {}
    virtual void squaredMenuScrollViewSquaredMenuItemViewDelete(SquaredMenuScrollView* grid,
                                                                SquaredMenuItemView* item) {}
};

// A vertically scrolling grid of menu items, lineCount to a row. Item i sits in row i / lineCount
// and column i % lineCount; the columns share the width left by the margins (one margin before
// every column and one after the last), the rows keep the items' own heights with the top margin
// above each. The content is as tall as the last item's bottom, or one point taller than the grid
// when everything fits, so that it can always be dragged. A line count of 0 shows no item.
class SquaredMenuScrollView : public QScrollArea, private SquaredMenuItemViewDelegate {
    Q_OBJECT
public:
    explicit SquaredMenuScrollView(QWidget* parent = nullptr);

    // The grid owns the items it lays out; setting a new list deletes the old items.
    void setMenuItems(const QList<SquaredMenuItemView*>& items);
    void setMenuCircleItems(const QList<SquaredMenuItemView*>& items) { setMenuItems(items); }
    SquaredMenuItemView* menuItemWithIndex(int index) const;
    int menuItemCount() const { return static_cast<int>(items_.size()); }

    void setMenuItemTopMargin(int top, int left);
    int lineCount() const { return lineCount_; }
    void setLineCount(int count);

    void showDeleteButton();
    void hideDeleteButton();

    SquaredMenuScrollViewDelegate* squaredMenuScrollViewDelegate() const { return delegate_.get(); }
    void setSquaredMenuScrollViewDelegate(SquaredMenuScrollViewDelegate* delegate) { delegate_ = delegate; }

    QSize contentSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutItems();
    void onSquaredMenuItemViewClicked(SquaredMenuItemView* item) override;
    void onSquaredMenuItemViewLongPress(SquaredMenuItemView* item) override;
    void onSquaredMenuItemViewDelete(SquaredMenuItemView* item) override;

    QWidget* content_;
    QList<QPointer<SquaredMenuItemView>> items_;
    int lineCount_ = 3;
    int leftMargin_ = 0;
    int topMargin_ = 18;
    uikit::WeakDelegate<SquaredMenuScrollViewDelegate> delegate_;
};

}  // namespace briarton
