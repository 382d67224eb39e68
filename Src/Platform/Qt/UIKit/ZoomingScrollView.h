#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace briarton::uikit {

// A scroll view that zooms one view, as the phone's zooming scroll view does: the zoom view keeps
// its frame at scale 1 and grows around the middle of what is visible at larger scales, centred
// while it is smaller than the scroll view and dragged about (or scrolled with the wheel) while it
// is larger. Ctrl+wheel and the + and - keys zoom within the minimum and maximum scales.
//
// Touches it does not need (no zoom to drag about) go on to the parent, so that a paging scroll
// view behind it still turns pages; a press and release without a drag is reported as tapped().
class ZoomingScrollView : public QWidget {
    Q_OBJECT
public:
    explicit ZoomingScrollView(QWidget* parent = nullptr);

    // The view to zoom, a child of this one, with its frame at scale 1.
    void setZoomView(QWidget* view, const QRect& frame);
    void setZoomViewFrame(const QRect& frame);
    QWidget* zoomView() const { return zoomView_; }

    qreal minimumZoomScale() const { return minimumScale_; }
    qreal maximumZoomScale() const { return maximumScale_; }
    void setZoomScales(qreal minimum, qreal maximum);
    qreal zoomScale() const { return scale_; }
    // Clamped to the minimum and maximum scales.
    void setZoomScale(qreal scale);

    // How far the zoomed view is scrolled (0, 0 at scale 1 or while it fits).
    QPoint contentOffset() const { return offset_; }

signals:
    void didZoom();
    void tapped();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize zoomedSize() const;
    bool canPan() const;
    void place();

    QPointer<QWidget> zoomView_;
    QRect baseFrame_;
    qreal minimumScale_ = 1;
    qreal maximumScale_ = 1;
    qreal scale_ = 1;
    QPoint offset_;
    bool pressed_ = false;
    bool dragged_ = false;
    QPoint pressPosition_;
    QPoint pressOffset_;
};

}  // namespace briarton::uikit
