#pragma once

#include <QPointer>
#include <QWidget>

namespace briarton::uikit {

class ViewAnimation;

// A horizontally paging scroll view: pages of its own width side by side in the content view, moved
// by dragging and settled on a whole page when the finger lifts. It never scrolls past the first or
// the last page (no bounce) and shows no indicator.
class PagingScrollView : public QWidget {
    Q_OBJECT
public:
    static constexpr int settleDurationMs = 300;
    // A drag this long turns the page even when it did not reach half of it.
    static constexpr int turnDistance = 40;

    explicit PagingScrollView(QWidget* parent = nullptr);

    QWidget* contentView() const { return content_; }
    void setPageCount(int count);
    int pageCount() const { return pageCount_; }

    int contentOffset() const { return -content_->x(); }
    void setContentOffset(int offset, bool animated);
    int currentPage() const;

signals:
    void didScroll(int offset);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int clamped(int offset) const;

    QWidget* content_;
    int pageCount_ = 0;
    bool dragging_ = false;
    int pressX_ = 0;
    int pressOffset_ = 0;
    QPointer<ViewAnimation> settle_;
};

}  // namespace briarton::uikit
