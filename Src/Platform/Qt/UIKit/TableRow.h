#pragma once

#include <functional>
#include <utility>

#include <QMouseEvent>
#include <QWidget>

namespace briarton::uikit {

// A row of a table that reports a tap: a press and a release on the row, as the phone's tables
// select a row only when the finger lifts inside it.
class TableRow : public QWidget {
public:
    TableRow(QWidget* parent, std::function<void()> tapped) : QWidget(parent), tapped_(std::move(tapped)) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint())) {
            tapped_();
        }
    }

private:
    std::function<void()> tapped_;
};

}  // namespace briarton::uikit
