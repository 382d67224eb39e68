#include "Platform/Qt/UIKit/DragFollower.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QVariantAnimation>

#include "Platform/Qt/UIKit/ViewAnimation.h"

namespace briarton::uikit {

namespace {

// The moves within this time before the release give the drag's speed.
constexpr quint64 kSpeedWindowMs = 100;
// Slower than this (points per millisecond), a release leaves the content where it is.
constexpr double kGlideSpeed = 0.2;
// A glide eases out over this time, starting at the drag's speed: it covers a third of the
// distance that speed would over the whole time.
constexpr int kGlideMs = 900;
// Far outside any widget: where the given-up press is released.
constexpr int kFarOutside = -100000;

QScrollBar* barOf(const QAbstractScrollArea* area, Qt::Orientation axis) {
    return axis == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
}

}  // namespace

// Sees every press, move and release of the left button in the application, and hands the drags
// over followed areas to their followers.
class DragFollower::Filter : public QObject {
public:
    static void install() {
        static QPointer<Filter> filter;
        if (!filter) {
            filter = new Filter;
            filter->setParent(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (sending_ || !watched->isWidgetType()) {
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return press(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return move(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return release(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonDblClick:
            // The second press of a double click, after a first that stopped a glide: taken as
            // that one was, or the widget would go down with no release to follow.
            return phase_ == Phase::Pressed && caught_;
        case QEvent::Wheel:
            for (DragFollower* follower : followersAround(static_cast<QWidget*>(watched))) {
                follower->stop();
            }
            return false;
        default:
            return false;
        }
    }

private:
    enum class Phase { Idle, Pressed, Dragging, NotOurs };

    // Innermost first. A drag inside a scroll area without a follower (a text box selecting its
    // text) is that area's own: none of the areas around it follow it.
    static std::vector<DragFollower*> followersAround(QWidget* widget) {
        std::vector<DragFollower*> found;
        for (QWidget* at = widget; at; at = at->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(at->parentWidget());
            if (area && area->viewport() == at) {
                DragFollower* follower = DragFollower::of(area);
                if (!follower) {
                    return found;
                }
                found.push_back(follower);
            }
        }
        return found;
    }

    bool press(QWidget* target, QMouseEvent* event) {
        if (event->button() != Qt::LeftButton) {
            return false;
        }
        const QPoint global = event->globalPosition().toPoint();
        if (phase_ != Phase::Idle && event->timestamp() == pressTime_ && global == pressGlobal_) {
            // The same press on its way up to the parents of a widget that did not take it.
            return caught_;
        }
        const std::vector<DragFollower*> around = followersAround(target);
        chain_.assign(around.begin(), around.end());
        if (chain_.empty()) {
            phase_ = Phase::Idle;
            return false;
        }
        phase_ = Phase::Pressed;
        target_ = target;
        pressLocal_ = event->position().toPoint();
        pressGlobal_ = global;
        pressTime_ = event->timestamp();
        caught_ = false;
        for (DragFollower* follower : around) {
            if (follower->isGliding()) {
                follower->stop();
                caught_ = true;
            }
        }
        // A press that stops a glide is not a tap.
        return caught_;
    }

    bool move(QMouseEvent* event) {
        if (phase_ == Phase::Idle || phase_ == Phase::NotOurs) {
            return false;
        }
        const QPoint global = event->globalPosition().toPoint();
        if (!event->buttons().testFlag(Qt::LeftButton)) {
            // The release went elsewhere (another window took it).
            end(event->timestamp());
            return false;
        }
        if (phase_ == Phase::Dragging) {
            if (active_) {
                active_->dragTo(global, event->timestamp());
            }
            return true;
        }
        const QPoint moved = global - pressGlobal_;
        if (std::max(std::abs(moved.x()), std::abs(moved.y())) <= kTapSlop) {
            return false;
        }
        const Qt::Orientation axis = std::abs(moved.y()) >= std::abs(moved.x()) ? Qt::Vertical : Qt::Horizontal;
        active_ = takerOf(axis);
        if (!active_) {
            phase_ = Phase::NotOurs;
            return false;
        }
        phase_ = Phase::Dragging;
        givePressUp();
        active_->beginDrag(pressGlobal_, pressTime_);
        active_->dragTo(global, event->timestamp());
        return true;
    }

    bool release(QMouseEvent* event) {
        if (event->button() != Qt::LeftButton || phase_ == Phase::Idle) {
            return false;
        }
        const Phase was = phase_;
        end(event->timestamp());
        return was == Phase::Dragging || (was == Phase::Pressed && caught_);
    }

    void end(quint64 time) {
        if (phase_ == Phase::Dragging && active_) {
            active_->endDrag(time);
        }
        phase_ = Phase::Idle;
        active_ = nullptr;
        chain_.clear();
    }

    DragFollower* takerOf(Qt::Orientation axis) const {
        DragFollower* follows = nullptr;
        for (const QPointer<DragFollower>& follower : chain_) {
            if (!follower || !follower->follows(axis)) {
                continue;
            }
            if (follower->canScroll(axis)) {
                return follower;
            }
            if (!follows) {
                follows = follower;
            }
        }
        return follows;
    }

    // The widget that took the press lets it go as a press released elsewhere: a row is not
    // tapped, a button not clicked, a carousel settles where it was.
    void givePressUp() {
        if (!target_) {
            return;
        }
        const QPointF outside(pressLocal_.x(), kFarOutside);
        QMouseEvent release(QEvent::MouseButtonRelease, outside, target_->mapToGlobal(outside), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        sending_ = true;
        QApplication::sendEvent(target_, &release);
        sending_ = false;
    }

    Phase phase_ = Phase::Idle;
    std::vector<QPointer<DragFollower>> chain_;
    QPointer<DragFollower> active_;
    QPointer<QWidget> target_;
    QPoint pressLocal_;
    QPoint pressGlobal_;
    quint64 pressTime_ = 0;
    bool caught_ = false;
    bool sending_ = false;
};

DragFollower* DragFollower::follow(QAbstractScrollArea* area, Qt::Orientations axes) {
    if (DragFollower* follower = of(area)) {
        follower->axes_ = axes;
        return follower;
    }
    Filter::install();
    return new DragFollower(area, axes);
}

DragFollower* DragFollower::of(const QAbstractScrollArea* area) {
    return area->findChild<DragFollower*>(QString(), Qt::FindDirectChildrenOnly);
}

DragFollower::DragFollower(QAbstractScrollArea* area, Qt::Orientations axes)
    : QObject(area), area_(area), axes_(axes), glide_(new QVariantAnimation(this)) {
    glide_->setDuration(kGlideMs);
    glide_->setEasingCurve(QEasingCurve::OutCubic);
    connect(glide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const QPoint at = value.toPoint();
        area_->horizontalScrollBar()->setValue(at.x());
        area_->verticalScrollBar()->setValue(at.y());
    });
    connect(glide_, &QVariantAnimation::finished, this, &DragFollower::scrollingEnded);
}

bool DragFollower::isScrolling() const { return dragging_ || isGliding(); }

bool DragFollower::isGliding() const { return glide_->state() == QAbstractAnimation::Running; }

void DragFollower::stop() {
    if (isGliding()) {
        glide_->stop();
        emit scrollingEnded();
    }
}

bool DragFollower::canScroll(Qt::Orientation axis) const {
    const QScrollBar* bar = barOf(area_, axis);
    return bar->maximum() > bar->minimum();
}

void DragFollower::beginDrag(QPoint globalPosition, quint64 time) {
    glide_->stop();
    dragging_ = true;
    start_ = globalPosition;
    startValues_ = QPoint(area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value());
    pulled_ = 0;
    samples_ = {{time, globalPosition}};
}

void DragFollower::dragTo(QPoint globalPosition, quint64 time) {
    samples_.push_back({time, globalPosition});
    while (samples_.size() > 2 && samples_.front().time + kSpeedWindowMs < time) {
        samples_.pop_front();
    }
    const QPoint moved = globalPosition - start_;
    if (follows(Qt::Horizontal)) {
        area_->horizontalScrollBar()->setValue(startValues_.x() - moved.x());
    }
    if (follows(Qt::Vertical)) {
        QScrollBar* bar = area_->verticalScrollBar();
        const int wanted = startValues_.y() - moved.y();
        const int pulled = std::max(0, bar->minimum() - wanted);
        if (pulled > 0) {
            bar->setValue(bar->minimum());
        }
        if (pulled != pulled_) {
            pulled_ = pulled;
            emit pulledPastTop(pulled);
        }
        if (pulled == 0) {
            bar->setValue(wanted);
        }
    }
}

void DragFollower::endDrag(quint64 time) {
    // The release moves nothing: it tells only how long the pointer rested before it.
    samples_.push_back({time, samples_.back().position});
    dragging_ = false;
    const bool pulled = std::exchange(pulled_, 0) > 0;
    emit dragEnded();
    if (pulled || !ViewAnimation::areAnimationsEnabled()) {
        emit scrollingEnded();
        return;
    }
    glide();
}

void DragFollower::glide() {
    const Sample last = samples_.back();
    const auto first = std::find_if(samples_.begin(), samples_.end(),
                                    [&](const Sample& s) { return s.time + kSpeedWindowMs >= last.time; });
    const double elapsed = double(last.time - first->time);
    if (elapsed <= 0) {
        emit scrollingEnded();
        return;
    }
    const QPointF speed = QPointF(last.position - first->position) / elapsed;
    QPoint from(area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value());
    QPoint to = from;
    for (Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        const double along = axis == Qt::Vertical ? speed.y() : speed.x();
        if (!follows(axis) || std::abs(along) < kGlideSpeed) {
            continue;
        }
        const QScrollBar* bar = barOf(area_, axis);
        int& value = axis == Qt::Vertical ? to.ry() : to.rx();
        value = std::clamp(int(value - along * kGlideMs / 3), bar->minimum(), bar->maximum());
    }
    if (to == from) {
        emit scrollingEnded();
        return;
    }
    glide_->setStartValue(from);
    glide_->setEndValue(to);
    glide_->start();
}

}  // namespace briarton::uikit
