#pragma once

#include <QPointer>
#include <QWidget>

namespace briarton::uikit {

class ViewAnimation;

// A horizontally paging scroll view: pages of its own width side by side in the content view, moved
// by dragging and settled on a whole page when the finger lifts. It never scrolls past the first or
// the last page (no bounce) and shows no indicator. A sideways wheel (or a touchpad swipe) turns
// the page too. A widget of a page that takes the focus (by Tab) brings its page into view.
class PagingScrollView : public QWidget {
    Q_OBJECT
public:
    static constexpr int settleDurationMs = 300;
    // A drag this long turns the page even when it did not reach half of it.
    static constexpr int turnDistance = 40;
    // A press and release closer than this is a tap.
    static constexpr int tapDistance = 8;

    explicit PagingScrollView(QWidget* parent = nullptr);

    QWidget* contentView() const { return content_; }
    void setPageCount(int count);
    int pageCount() const { return pageCount_; }

    int contentOffset() const { return -content_->x(); }
    void setContentOffset(int offset, bool animated);
    int currentPage() const;

signals:
    void didScroll(int offset);
    // A drag begins, and the finger lifts (before the view settles on a page).
    void draggingStarted();
    void draggingEnded();
    // A press and release that hardly moved, at that point of the content view: a tap on a page.
    // Pages that should answer taps leave the mouse to the scroll view, so that a drag that starts
    // on them still turns the page.
    void tapped(QPoint contentPosition);
    // The view has settled on a page after the user turned it (by a drag or the wheel).
    void didEndDecelerating();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A sideways wheel turns one page; an upright one is left to the view around.
    void wheelEvent(QWheelEvent* event) override;

private:
    int clamped(int offset) const;
    void showPageOf(const QWidget* focused);
    void settleAfterUserTurn(int offset);

    QWidget* content_;
    int pageCount_ = 0;
    bool dragging_ = false;
    int pressX_ = 0;
    int pressOffset_ = 0;
    QPointer<ViewAnimation> settle_;
};

}  // namespace briarton::uikit
