#pragma once

#include <deque>

#include <QObject>
#include <QPoint>

class QAbstractScrollArea;
class QVariantAnimation;

namespace briarton::uikit {

// Makes a scroll area follow a drag with the mouse or a finger (a touch screen's finger reaches
// widgets as the mouse events Qt makes of it), as a phone's list does: the content moves with the
// pointer once it has moved further than a tap may, and glides on after a quick release, slowing
// to a stop. A press while it glides only stops it.
//
// The press still goes to the widget under the pointer, so a row or a button highlights at once
// and a press released where it began taps it. Once the pointer moves further than kTapSlop, and
// mostly along an axis the area scrolls, the drag is the area's: the widget under the pointer gets
// a release far outside itself, which every widget takes as a press given up, and hears nothing
// more of the drag. A drag mostly across such an axis is left to the widget (a row's swipe, a
// carousel's turn) until the button is released.
//
// One event filter on the application serves every area; an area's follower is its child and goes
// with it. Of areas inside one another, the innermost with content to move along the drag takes
// it; when none has, the innermost that follows that axis, so that a short list still pulls.
class DragFollower : public QObject {
    Q_OBJECT
public:
    // A press and release closer together than this along both axes is a tap.
    static constexpr int kTapSlop = 10;

    // The area's follower, made on the first call, following drags along those axes.
    static DragFollower* follow(QAbstractScrollArea* area, Qt::Orientations axes = Qt::Vertical);
    // The follower of the area, or none.
    static DragFollower* of(const QAbstractScrollArea* area);

    // A drag is under way, or the content still glides after one.
    bool isScrolling() const;
    // Stops a glide where the content is.
    void stop();

signals:
    // During a drag at the top: how far past the top the pointer has pulled the content; 0 once it
    // no longer does.
    void pulledPastTop(int distance);
    // The pointer that dragged the content was released (before any glide).
    void dragEnded();
    // The content has come to rest after a drag and its glide.
    void scrollingEnded();

private:
    class Filter;
    friend class Filter;

    DragFollower(QAbstractScrollArea* area, Qt::Orientations axes);

    bool follows(Qt::Orientation axis) const { return axes_.testFlag(axis); }
    // It has content to move along the axis.
    bool canScroll(Qt::Orientation axis) const;
    bool isGliding() const;
    void beginDrag(QPoint globalPosition, quint64 time);
    void dragTo(QPoint globalPosition, quint64 time);
    void endDrag(quint64 time);
    void glide();

    QAbstractScrollArea* area_;
    Qt::Orientations axes_;
    QVariantAnimation* glide_;
    bool dragging_ = false;
    QPoint start_;
    QPoint startValues_;
    int pulled_ = 0;
    struct Sample {
        quint64 time;
        QPoint position;
    };
    // The latest positions of the drag, for its speed at the release.
    std::deque<Sample> samples_;
};

}  // namespace briarton::uikit
