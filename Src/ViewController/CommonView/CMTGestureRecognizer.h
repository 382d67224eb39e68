#pragma once

#include <any>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QTimer;
class QWidget;

namespace briarton {

// A long press on a widget that carries the object pressed (held by value). A press held for half
// a second without moving away is recognised; so is a right click or the menu key, which stand for
// a long press on a desktop.
class CMTGestureRecognizer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinimumPressDurationMs = 500;
    static constexpr int kAllowableMovement = 10;

    // Watches the widget; the recogniser belongs to it.
    explicit CMTGestureRecognizer(QWidget* view);

    QWidget* view() const { return view_; }
    const std::any& myValue() const { return myValue_; }
    void setMyValue(std::any value) { myValue_ = std::move(value); }

signals:
    void recognized(CMTGestureRecognizer* recognizer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recognize();

    QPointer<QWidget> view_;
    QTimer* timer_;
    QPoint pressedAt_;
    std::any myValue_;
};

}  // namespace briarton
