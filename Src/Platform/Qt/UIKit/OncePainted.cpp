#include "Platform/Qt/UIKit/OncePainted.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace briarton::uikit {

namespace {

// Waits for the widget to show and then for its window's next update, which paints it; owned by
// the widget, so that it goes with it.
class PaintWatcher : public QObject {
public:
    PaintWatcher(QWidget* widget, std::function<void()> work, int pauseMs)
        : QObject(widget), widget_(widget), work_(std::move(work)), pauseMs_(pauseMs) {
        if (widget->isVisible()) {
            watchWindow();
            // A widget already on screen is painted again only when something asks for it.
            widget->update();
        } else {
            widget->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Show && !window_) {
            widget_->removeEventFilter(this);
            watchWindow();
        } else if (window_ && watched == window_ && event->type() == QEvent::UpdateRequest) {
            window_->removeEventFilter(this);
            // A timer, not a call at once: after the update has painted the window.
            QTimer::singleShot(pauseMs_, this, [this] {
                const std::function<void()> work = std::move(work_);
                deleteLater();
                work();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchWindow() {
        window_ = widget_->window();
        window_->installEventFilter(this);
    }

    QWidget* widget_;
    QPointer<QWidget> window_;
    std::function<void()> work_;
    int pauseMs_;
};

}  // namespace

void runOncePainted(QWidget* widget, std::function<void()> work, int pauseMs) {
    new PaintWatcher(widget, std::move(work), pauseMs);
}

}  // namespace briarton::uikit
