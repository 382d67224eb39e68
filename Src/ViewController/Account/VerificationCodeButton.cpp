/*
 * A code button that, once started, disables and dims itself and counts down once a second on its
 * own timer until it is usable again.
 */
#include "ViewController/Account/VerificationCodeButton.h"

#include <QGraphicsOpacityEffect>
#include <QTimer>

#include "Platform/Qt/UIKit/Label.h"

namespace briarton {

VerificationCodeButton::VerificationCodeButton(QWidget* parent)
    : QPushButton(QStringLiteral("获取验证码"), parent), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("passWordCode"));
    setFont(uikit::systemFontOfSize(12));
    setStyleSheet(QStringLiteral("QPushButton { color: white; border-image: url(:/images/button_.svg); }"));
    // One tick per second; the timer is a child of the button and goes with it.
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &VerificationCodeButton::tick);
}

bool VerificationCodeButton::isCounting() const { return timer_->isActive(); }

void VerificationCodeButton::startCountdown() {
    setAlpha(0.8);
    setEnabled(false);
    time_ = kCountdownSeconds;
    // Starting an active timer restarts it, so a second call begins again at 120 on the same
    // timer; the title changes only at the first tick, to 重新发送(119).
    timer_->start();
}

void VerificationCodeButton::tick() {
    // A direct call while idle does nothing.
    if (!isCounting()) {
        return;
    }
    // From 120 the title shows 119 down to 0; the tick after showing 0 makes the button usable
    // again, 121 ticks after the start.
    if (time_ > 0) {
        --time_;
        setText(QStringLiteral("重新发送(%1)").arg(time_));
        return;
    }
    setAlpha(1.0);
    setEnabled(true);
    setText(QStringLiteral("重新发送"));
    timer_->stop();
}

void VerificationCodeButton::setAlpha(qreal alpha) {
    alpha_ = alpha;
    if (alpha >= 1.0) {
        setGraphicsEffect(nullptr);
        return;
    }
    // setGraphicsEffect deletes the effect it replaces, so repeated dimming does not pile up
    // effects.
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(alpha);
    setGraphicsEffect(effect);
}

}  // namespace briarton
