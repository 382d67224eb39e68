/*
 * Shows why a start cannot run as an alert in a window of its own, and lets the caller block until
 * that alert ends. The constructor builds the window and the alert. When a passed check is given,
 * a timer asks it every kCheckIntervalMs and ends the alert with true once it holds. The alert's
 * button and the window's close both end it with false. end() records the first outcome, hides the
 * window and emits ended, which is what lets wait() leave its local event loop.
 */
#include "Platform/Qt/StartBlockedWindow.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include "Platform/Qt/UIKit/ViewController.h"

namespace briarton {

StartBlockedWindow::StartBlockedWindow(const QString& why, std::function<bool()> passed, QObject* parent)
    : QObject(parent), window_(new uikit::Window), passed_(std::move(passed)) {
    window_->setWindowTitle(QStringLiteral("Briarton"));
    window_->setRootViewController(new uikit::ViewController);
    // The filter catches a close of the window itself, so closing it ends the wait just as the
    // button does.
    window_->installEventFilter(this);
    window_->makeKeyAndVisible();
    // Where nothing can pass, the reason is all there is to say.
    const QString lead = passed_ ? QStringLiteral("为免两个 Briarton 同时使用同一份数据，这次启动没有运行。占用这些数据的程序关闭后，这里会自动继续。\n\n")
                                 : QString();
    alert_ = new uikit::AlertView(QStringLiteral("无法启动"), lead + why, nullptr, QStringLiteral("关闭"));
    // Any button index ends with false, since the alert's only button is the close button.
    connect(alert_, &uikit::AlertView::clickedButtonAtIndex, this, [this] { end(false); });
    alert_->showIn(window_);
    // With no check there is no timer, and only the resident can end the window.
    if (!passed_) {
        return;
    }
    auto* check = new QTimer(this);
    connect(check, &QTimer::timeout, this, [this] {
        if (passed_()) {
            end(true);
        }
    });
    check->start(kCheckIntervalMs);
}

StartBlockedWindow::StartBlockedWindow(const QString& why, QObject* parent) : StartBlockedWindow(why, nullptr, parent) {}

StartBlockedWindow::~StartBlockedWindow() { delete window_; }

bool StartBlockedWindow::wait() {
    // When the window has already ended, ended was emitted before the loop could listen for it, so
    // the loop is skipped instead of waiting forever.
    if (!ended_) {
        QEventLoop loop;
        connect(this, &StartBlockedWindow::ended, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return endedPassed_;
}

bool StartBlockedWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close) {
        end(false);
    }
    // The event is passed on, not consumed, so the window still closes.
    return QObject::eventFilter(watched, event);
}

void StartBlockedWindow::end(bool passed) {
    // Later calls change nothing: a timer tick after a tap, or a close after the hide.
    if (ended_) {
        return;
    }
    ended_ = true;
    endedPassed_ = passed;
    window_->hide();
    emit ended(passed);
}

}  // namespace briarton
