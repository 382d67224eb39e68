#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QVariant>
#include <QPointer>

class QParallelAnimationGroup;
class QWidget;

namespace briarton::uikit {

// A group of widget moves and fades that run together and then call one completion, like a view
// animation block with a completion on the phone. When animations are off, or the duration is
// zero, the end state is applied and the completion runs before start() returns. finish() jumps to
// the end at once, so that a new transition never overlaps an old one. The completion runs
// exactly once; the object deletes itself afterwards.
class ViewAnimation : public QObject {
    Q_OBJECT
public:
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    explicit ViewAnimation(int durationMs, QObject* parent = nullptr);
    ~ViewAnimation() override;

    void move(QWidget* widget, QPoint to);
    void fade(QWidget* widget, qreal from, qreal to);
    // Moves and resizes.
    void frame(QWidget* widget, QRect to);

    void start(std::function<void()> completion);
    void finish();

private:
    void animate(QWidget* widget, const char* property, const QVariant& to, std::function<void(QWidget*)> endState);
    void complete();

    int durationMs_;
    QParallelAnimationGroup* group_;
    std::function<void()> completion_;
    std::vector<std::function<void()>> endStates_;
    bool started_ = false;
    bool completed_ = false;
};

}  // namespace briarton::uikit
