/*
 * A toast box whose label and indicator are siblings inside the target view rather than children
 * of the box, placed around the view's centre, while the box itself only paints the rounded
 * background. The single-shot timer started by showInView calls timerWillTerminate, which tells
 * the delegate and then calls hideView. hideView deletes the label and indicator and schedules the
 * box's own deletion. The destructor deletes them as well, through QPointer, so ones already gone
 * are null.
 */
#include "ViewController/CommonView/AutoDismissView.h"

#include <algorithm>

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "Platform/Qt/UIKit/ActivityIndicatorView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Base/Palette.h"

namespace briarton {

namespace {

QRect centredAt(QPoint centre, QSize size) {
    // Halves use integer division, so an odd size sits one pixel toward the top left.
    return QRect(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

}  // namespace

AutoDismissView::AutoDismissView(double dismissTime, const QString& title, bool activityIndicator)
    : displayText_(title), dismissTime_(dismissTime), showIndicator_(activityIndicator), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("autoDismissView"));
    setAttribute(Qt::WA_TranslucentBackground);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &AutoDismissView::timerWillTerminate);
}

AutoDismissView::~AutoDismissView() {
    delete lbText_;
    delete indicatorView_;
}

void AutoDismissView::showInView(QWidget* view) {
    setParent(view);
    const QPoint centre = view->rect().center() + QPoint(1, 1);
    const bool hasText = !displayText_.isEmpty();
    if (hasText) {
        auto* label = new uikit::Label(displayText_, view);
        label->setObjectName(QStringLiteral("lbText"));
        label->setFont(uikit::systemFontOfSize(13));
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // The text is measured inside 180×200 with any-character wrapping, and the height is then
        // capped at 200.
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, kLabelMaxWidth, kLabelMaxHeight),
                                                               Qt::TextWrapAnywhere, displayText_);
        label->resize(needed.width(), std::min(needed.height(), kLabelMaxHeight));
        lbText_ = label;
    }
    if (showIndicator_) {
        indicatorView_ = new uikit::ActivityIndicatorView(view);
    }

    QSize box;
    if (hasText) {
        // The box is 100×100 unless the label exceeds either side. A label of 150×40 gives a box
        // of 170×100, and a label of 160×140 gives 180×148.
        box = QSize(100, 100);
        const QSize label = lbText_->size();
        if (label.width() > box.width() || label.height() > box.height()) {
            box = QSize(label.width() + 20, label.height() > 100 ? label.height() + 8 : 100);
        }
        // With an indicator, the label sits 20 below the centre and the indicator 20 above it.
        lbText_->setGeometry(centredAt(showIndicator_ ? centre + QPoint(0, 20) : centre, label));
        if (indicatorView_) {
            indicatorView_->setGeometry(centredAt(centre - QPoint(0, 20), indicatorView_->size()));
        }
    } else if (showIndicator_) {
        box = QSize(60, 60);
        indicatorView_->setGeometry(centredAt(centre, indicatorView_->size()));
    }
    setGeometry(centredAt(centre, box));
    // With neither text nor indicator the box is empty and stays hidden, but the timer still
    // starts.
    setVisible(!box.isEmpty());
    raise();
    if (lbText_) {
        lbText_->show();
        lbText_->raise();
    }
    if (indicatorView_) {
        indicatorView_->startAnimating();
        indicatorView_->raise();
    }
    // Seconds become milliseconds, truncated: 1.5 gives 1500.
    timer_->start(static_cast<int>(dismissTime_ * 1000));
}

void AutoDismissView::hideView() {
    timer_->stop();
    if (indicatorView_ && indicatorView_->isAnimating()) {
        indicatorView_->stopAnimating();
    }
    delete indicatorView_;
    delete lbText_;
    hide();
    // The deletion is deferred because hideView can run from the timer's own timeout slot.
    deleteLater();
}

void AutoDismissView::timerWillTerminate() {
    // The delegate may delete the box inside viewWasHidden; the QPointer then reads null and
    // hideView is skipped.
    QPointer<AutoDismissView> self(this);
    if (AutoDismissViewDelegate* delegate = delegate_.get()) {
        delegate->viewWasHidden(this);
    }
    if (self) {
        hideView();
    }
}

void AutoDismissView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Rounded with a radius of 5 on both axes over the box's whole rect.
    box.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(box, kToastColor);
}

}  // namespace briarton
