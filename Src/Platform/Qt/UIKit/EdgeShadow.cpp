/*
 * Builds the shadow strip that castEdgeShadow leaves beside a view: a widget made a child of the
 * view's parent, which watches the view through an event filter and places itself again each time
 * the view moves, resizes, shows, hides, restacks or changes parent. It deletes itself once the
 * view is destroyed and paints nothing but a horizontal gradient.
 */
#include "Platform/Qt/UIKit/EdgeShadow.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace briarton::uikit {

namespace {

class EdgeShadowStrip : public QWidget {
public:
    EdgeShadowStrip(QWidget* view, Qt::Edge edge, const QColor& color, int width)
        : QWidget(view->parentWidget()), view_(view), edge_(edge), color_(color), width_(width) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // The filter sits on the view itself, so only the view's own geometry, visibility and
        // stacking changes reach follow().
        view->installEventFilter(this);
        connect(view, &QObject::destroyed, this, &QObject::deleteLater);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ZOrderChange:
            case QEvent::ParentChange:
                follow();
                break;
            default:
                break;
            }
        }
        // Always false: the strip only watches, and the view still gets every event.
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Darkest against the view, fading away from it.
        const bool leftOfView = edge_ == Qt::LeftEdge;
        QLinearGradient gradient(leftOfView ? width() : 0, 0, leftOfView ? 0 : width(), 0);
        gradient.setColorAt(0, color_);
        QColor clear = color_;
        clear.setAlpha(0);
        gradient.setColorAt(1, clear);
        painter.fillRect(rect(), gradient);
    }

private:
    void follow() {
        // The strip's geometry is in its own parent's coordinates, so a view moved to another
        // parent leaves it hidden.
        if (!view_ || view_->parentWidget() != parentWidget()) {
            hide();
            return;
        }
        const QRect frame = view_->geometry();
        // With width 8 and a view at x 100, 300 wide: a left strip covers x 92 to 99, a right one
        // 400 to 407 (right() is 399, so +1).
        setGeometry(edge_ == Qt::LeftEdge ? frame.x() - width_ : frame.right() + 1, frame.y(), width_, frame.height());
        stackUnder(view_);
        // Shown exactly when the view would be within the shared parent.
        setVisible(view_->isVisibleTo(parentWidget()));
    }

    QPointer<QWidget> view_;
    Qt::Edge edge_;
    QColor color_;
    int width_;
};

}  // namespace

void castEdgeShadow(QWidget* view, Qt::Edge edge, const QColor& color, int width) {
    // A view with no parent has no sibling to stack under it, so no strip is made; a strip made
    // here belongs to the view's parent.
    if (view && view->parentWidget()) {
        new EdgeShadowStrip(view, edge, color, width);
    }
}

}  // namespace briarton::uikit
