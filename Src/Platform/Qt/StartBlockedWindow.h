#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>

#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/Window.h"

namespace briarton {

// Why a start cannot run (another holds the data folder and does not answer, or the data folder is
// not the user's alone), for a resident who started the app from a launcher and sees no error output:
// an alert in a phone window of its own, the reason (in the window's language) below a line the
// resident reads. It ends when the resident taps its button or closes the window, or by itself once
// the cause has passed: `passed` is asked every second.
class StartBlockedWindow : public QObject {
    Q_OBJECT
public:
    static constexpr int kCheckIntervalMs = 1000;

    StartBlockedWindow(const QString& why, std::function<bool()> passed, QObject* parent = nullptr);
    // A start that cannot run however long it waits (its data folder is not the user's alone): the
    // reason alone, until the resident closes it.
    explicit StartBlockedWindow(const QString& why, QObject* parent = nullptr);
    ~StartBlockedWindow() override;

    uikit::Window* window() const { return window_; }
    uikit::AlertView* alert() const { return alert_; }
    // Runs the event loop while the window shows: true when the cause passed, false when the
    // resident dismissed it.
    bool wait();

signals:
    void ended(bool passed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void end(bool passed);

    QPointer<uikit::Window> window_;
    QPointer<uikit::AlertView> alert_;
    std::function<bool()> passed_;
    bool ended_ = false;
    bool endedPassed_ = false;
};

}  // namespace briarton
