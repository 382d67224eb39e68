#pragma once

#include <QPushButton>

class QTimer;

namespace briarton {

// The "获取验证码" button of the account forms with its resend countdown. A successful code reply
// starts the countdown: the button is disabled and dimmed, and each second of the one timer counts
// down from 120, titled "重新发送(%d)"; the tick after 0 makes it usable again as "重新发送". A
// success while a countdown runs starts it again at 120, on the same timer.
class VerificationCodeButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 120;

    explicit VerificationCodeButton(QWidget* parent = nullptr);

    void startCountdown();
    // One second of the countdown.
    void tick();

    bool isCounting() const;
    int time() const { return time_; }
    // 0.8 while counting, else 1.
    qreal alpha() const { return alpha_; }

private:
    void setAlpha(qreal alpha);

    QTimer* timer_;
    int time_ = 0;
    qreal alpha_ = 1.0;
};

}  // namespace briarton
