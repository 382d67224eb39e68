#pragma once

#include <functional>
#include <utility>

#include <QMouseEvent>
#include <QWidget>

namespace briarton {

// A part of a page that reacts to a tap, as a phone view with a tap recognizer does: a press and a
// release inside it.
class TapArea : public QWidget {
public:
    TapArea(QWidget* parent, std::function<void()> tapped) : QWidget(parent), tapped_(std::move(tapped)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint())) {
            tapped_();
        }
    }

private:
    std::function<void()> tapped_;
};

}  // namespace briarton
