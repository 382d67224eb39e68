/*
 * A ring widget whose paintEvent draws a track band, then a progress sector with dots at both ends
 * cut by the same hole, which gives rounded caps. Progress comes from setProgress, or from
 * setDownloaded through fractionOf. An unknown length switches to indeterminate, where a repeating
 * timer turns spinAngle_ and repaints a quarter arc. setProgress always leaves that state and
 * stops the timer.
 */
#include "ViewController/CommonView/CircularProgressView.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace briarton {

namespace {

constexpr int kSpinIntervalMs = 40;
constexpr int kSpinStepDegrees = 12;
constexpr float kSpinSweep = 0.25f;

// A point at the given distance from the centre, at an angle measured clockwise from 3 o'clock.
QPointF onCircle(QPointF centre, qreal distance, qreal degreesClockwise) {
    // Screen y grows downward, so growing angles go clockwise: 90 degrees gives a point straight
    // below the centre.
    const qreal radians = degreesClockwise * M_PI / 180.0;
    return centre + QPointF(distance * std::cos(radians), distance * std::sin(radians));
}

}  // namespace

CircularProgressView::CircularProgressView(const QRect& frame, QWidget* parent)
    : QWidget(parent), spin_(new QTimer(this)), trackTintColor_(Qt::black), progressTintColor_(Qt::white) {
    setObjectName(QStringLiteral("circularProgressView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(frame);
    spin_->setInterval(kSpinIntervalMs);
    connect(spin_, &QTimer::timeout, this, [this] {
        // Twelve degrees every 40 ms: 30 steps, one full turn in 1.2 seconds.
        spinAngle_ = (spinAngle_ + kSpinStepDegrees) % 360;
        update();
    });
}

CircularProgressView::CircularProgressView(QWidget* parent) : CircularProgressView(QRect(0, 0, 40, 40), parent) {
    trackTintColor_ = QColor();
    progressTintColor_ = QColor();
}

std::optional<float> CircularProgressView::fractionOf(std::int64_t received, std::int64_t expected) {
    if (expected <= 0) {
        return std::nullopt;
    }
    // Divided as doubles so large 64-bit counts keep their precision; 150 of 100 clamps to 1, and
    // a negative count clamps to 0.
    return std::clamp(static_cast<float>(static_cast<double>(received) / static_cast<double>(expected)), 0.0f, 1.0f);
}

void CircularProgressView::setProgress(float progress) {
    // std::clamp would pass NaN straight through, so it is mapped to 0 first.
    progress_ = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    setIndeterminate(false);
    update();
}

void CircularProgressView::setIndeterminate(bool indeterminate) {
    indeterminate_ = indeterminate;
    // The isActive check keeps repeated calls from restarting the timer's interval.
    if (indeterminate && !spin_->isActive()) {
        spin_->start();
    } else if (!indeterminate) {
        spin_->stop();
    }
    update();
}

void CircularProgressView::setDownloaded(std::int64_t received, std::int64_t expected) {
    if (const auto fraction = fractionOf(received, expected)) {
        setProgress(*fraction);
    } else {
        setIndeterminate(true);
    }
}

void CircularProgressView::setTrackTintColor(const QColor& color) {
    trackTintColor_ = color;
    update();
}

void CircularProgressView::setProgressTintColor(const QColor& color) {
    progressTintColor_ = color;
    update();
}

void CircularProgressView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The ring fits the shorter side and hugs the top-left: a 40 x 60 widget gives r=20, centre
    // (20,20).
    const qreal r = std::min(width(), height()) / 2.0;
    const QPointF centre(r, r);
    QPainterPath hole;
    // The hole at 0.7r leaves a band 0.3r wide; the 0.15r end dots at 0.85r span it exactly.
    hole.addEllipse(centre, 0.7 * r, 0.7 * r);

    QPainterPath track;
    track.addEllipse(centre, r, r);
    if (trackTintColor_.isValid()) {
        painter.fillPath(track.subtracted(hole), trackTintColor_);
    }
    if (!progressTintColor_.isValid()) {
        return;
    }
    // Angles clockwise from 12 o'clock; Qt's arcs run counter-clockwise from 3 o'clock.
    const qreal start = indeterminate_ ? spinAngle_ : 0.0;
    // Progress 0.5 gives 179.95 degrees; full progress stops just short of a whole turn.
    const qreal sweep = (indeterminate_ ? kSpinSweep : progress_) * 359.9;
    QPainterPath swept;
    swept.moveTo(centre);
    // 90 - start turns the clock angle into Qt's measure, and the negative sweep runs clockwise,
    // so start 0 begins at twelve o'clock.
    swept.arcTo(QRectF(0, 0, 2 * r, 2 * r), 90.0 - start, -sweep);
    swept.closeSubpath();
    const qreal dot = 0.15 * r;
    // start - 90 converts from twelve o'clock to onCircle's three o'clock measure: start 0 puts
    // this dot straight above the centre.
    swept.addEllipse(onCircle(centre, 0.85 * r, start - 90.0), dot, dot);
    swept.addEllipse(onCircle(centre, 0.85 * r, start + sweep - 90.0), dot, dot);
    swept.setFillRule(Qt::WindingFill);
    // Winding fill and simplified merge sector and dots into one shape; the path's default
    // odd-even fill would leave holes where they overlap.
    painter.fillPath(swept.simplified().subtracted(hole), progressTintColor_);
}

}  // namespace briarton
