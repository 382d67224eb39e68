/*
 * Collects property and opacity animations of widgets into one parallel group and runs them
 * together. Each animation also records an end state that is applied directly when the group
 * finishes or is stopped by finish(), so widgets always end at their targets. A process-wide
 * switch or a non-positive duration skips the motion and completes at once. Completion runs the
 * end states, schedules the object's own deletion and then calls the completion block, so an
 * instance is used once.
 */
#include "Platform/Qt/UIKit/ViewAnimation.h"

#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QWidget>

namespace briarton::uikit {

namespace {
// Shared by every instance.
bool animationsEnabled = true;
}

bool ViewAnimation::areAnimationsEnabled() { return animationsEnabled; }

void ViewAnimation::setAnimationsEnabled(bool enabled) { animationsEnabled = enabled; }

ViewAnimation::ViewAnimation(int durationMs, QObject* parent)
    : QObject(parent), durationMs_(durationMs), group_(new QParallelAnimationGroup(this)) {}

ViewAnimation::~ViewAnimation() = default;

void ViewAnimation::animate(QWidget* widget, const char* property, const QVariant& to,
                            std::function<void(QWidget*)> endState) {
    // The group owns each animation; with no start value it starts from the widget's value when
    // the group starts.
    auto* animation = new QPropertyAnimation(widget, property, group_);
    animation->setDuration(durationMs_);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    group_->addAnimation(animation);
    // Guarded so that a widget deleted before completion is skipped.
    endStates_.push_back([widget = QPointer<QWidget>(widget), endState = std::move(endState)] {
        if (widget) {
            endState(widget);
        }
    });
}

void ViewAnimation::move(QWidget* widget, QPoint to) {
    animate(widget, "pos", to, [to](QWidget* moved) { moved->move(to); });
}

void ViewAnimation::frame(QWidget* widget, QRect to) {
    animate(widget, "geometry", to, [to](QWidget* framed) { framed->setGeometry(to); });
}

void ViewAnimation::fade(QWidget* widget, qreal from, qreal to) {
    // Reuses the widget's opacity effect when it has one.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    // Shows the starting opacity at once, before start() runs.
    effect->setOpacity(from);
    auto* animation = new QPropertyAnimation(effect, "opacity", group_);
    animation->setDuration(durationMs_);
    animation->setStartValue(from);
    animation->setEndValue(to);
    group_->addAnimation(animation);
    endStates_.push_back([widget = QPointer<QWidget>(widget), effect = QPointer<QGraphicsOpacityEffect>(effect), to] {
        if (!widget || !effect) {
            return;
        }
        if (to >= 1.0) {
            // Removing the effect deletes it and leaves the widget fully opaque.
            widget->setGraphicsEffect(nullptr);  // effects slow painting down
        } else {
            effect->setOpacity(to);
        }
    });
}

void ViewAnimation::start(std::function<void()> completion) {
    completion_ = std::move(completion);
    started_ = true;
    // Here the end states and the completion run before start() returns.
    if (!animationsEnabled || durationMs_ <= 0) {
        finish();
        return;
    }
    connect(group_, &QAbstractAnimation::finished, this, &ViewAnimation::complete);
    group_->start();
}

void ViewAnimation::finish() {
    // Does nothing before start() or after completion.
    if (completed_ || !started_) {
        return;
    }
    group_->stop();
    complete();
}

void ViewAnimation::complete() {
    // Stopping the group, or finishing after it already finished, cannot apply the end states
    // twice.
    if (completed_) {
        return;
    }
    completed_ = true;
    for (auto& apply : endStates_) {
        apply();
    }
    // The completion is moved out first; the object is deleted only later from the event loop, so
    // it still exists while the completion runs.
    auto completion = std::move(completion_);
    deleteLater();
    if (completion) {
        completion();
    }
}

}  // namespace briarton::uikit
