/*
 * Draws a wheel of twelve spokes that turns by repainting. A timer advances a step counter every
 * 80 ms, and each paint fades every spoke by how far it lies from that step. The widget stays
 * hidden until startAnimating() starts the timer and shows it. stopAnimating() stops and hides it
 * again, and isAnimating() reads the timer's state.
 */
#include "Platform/Qt/UIKit/ActivityIndicatorView.h"

#include <algorithm>

#include <QPainter>
#include <QTimer>

namespace briarton::uikit {

namespace {
constexpr int kSpokes = 12;
constexpr int kStepMs = 80;
// The grey of the phone's grey style: dark enough on white, and seen on the light greys of bands.
const QColor kGraySpokes(128, 128, 128);
}  // namespace

ActivityIndicatorView::ActivityIndicatorView(QWidget* parent, Style style)
    : QWidget(parent), color_(style == Style::Gray ? kGraySpokes : QColor(Qt::white)), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("indicatorView"));
    // Mouse events pass through to the widgets beneath, so the wheel does not take a click meant
    // for them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kSize, kSize);
    timer_->setInterval(kStepMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kSpokes;
        update();
    });
    hide();
}

void ActivityIndicatorView::startAnimating() {
    timer_->start();
    show();
}

void ActivityIndicatorView::stopAnimating() {
    timer_->stop();
    hide();
}

bool ActivityIndicatorView::isAnimating() const { return timer_->isActive(); }

void ActivityIndicatorView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(color_, side / 10.0, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        QColor spoke = color_;
        // The newest spoke is brightest; the others fade behind it.
        spoke.setAlphaF(0.25 + 0.75 * ((i + kSpokes - step_) % kSpokes) / (kSpokes - 1.0));
        pen.setColor(spoke);
        painter.setPen(pen);
        // Each spoke runs from a quarter to 0.45 of the shorter side above the centre, and the
        // rotation turns the painter 30 degrees for the next one.
        painter.drawLine(QPointF(0, -side * 0.25), QPointF(0, -side * 0.45));
        painter.rotate(360.0 / kSpokes);
    }
}

}  // namespace briarton::uikit
