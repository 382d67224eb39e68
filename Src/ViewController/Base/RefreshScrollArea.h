#pragma once

#include <QScrollArea>

class QLabel;
class QProgressBar;

namespace briarton {

// A scrolling list with the phone's pull-to-refresh and load-more, as a desktop reaches them: the
// wheel turned upwards at the top of the list (or F5) pulls it, and scrolling to its end (the scroll
// bar, the wheel, End or Page Down) when its content is taller than the list reaches the end. While a
// refresh runs, "正在刷新" shows over the top; while more rows load, a spinner turns under the last.
class RefreshScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit RefreshScrollArea(QWidget* parent = nullptr);

    // The content widget, which the screen fills and sizes.
    QWidget* content() const { return widget(); }

    void setRefreshing(bool refreshing);
    bool isRefreshing() const;
    void setFooterWaiting(bool waiting);
    bool isFooterWaiting() const;
    // Scrolls so that the row frame shows, without animation.
    void showFrame(const QRect& frame);

signals:
    void refreshTriggered();
    void reachedEnd();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeIndicators();
    bool contentIsTaller() const;

    QLabel* header_;
    QProgressBar* footer_;
};

}  // namespace briarton
