#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "Platform/Qt/UIKit/ViewController.h"

namespace briarton::uikit {

class OverlayBackdrop;
class ViewAnimation;

// The application's phone-sized window: a root screen, the screens presented over it, and
// overlays (alerts, sheets) above all of them. The window owns its root: a replaced root is told
// it disappears and is deleted later, with everything it presented. The root gets its appearance
// calls when the window becomes visible or, later, when it becomes root of a visible window.
class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultWidth = 320;
    static constexpr int defaultHeight = 568;
    static constexpr int presentationDurationMs = 300;

    explicit Window(QSize size = QSize(defaultWidth, defaultHeight), QWidget* parent = nullptr);
    ~Window() override;

    ViewController* rootViewController() const { return root_; }
    void setRootViewController(ViewController* controller);
    void makeKeyAndVisible();

    // The window most recently made key, while it lives.
    static Window* keyWindow();
    // The window that holds the widget, if any.
    static Window* windowOf(const QWidget* widget);

    // Screens presented over the root, bottom first.
    QList<ViewController*> presentedViewControllers() const;

    // Overlays stay above every screen, also above screens presented after them. Each is a covering
    // layer, which takes the keys with the touches.
    void addOverlay(OverlayBackdrop* overlay);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ViewController;
    void present(ViewController* controller, bool animated);
    void dismiss(ViewController* controller, bool animated);
    void finishTransition();
    void raiseOverlays();
    ViewController* frontController() const;

    QPointer<ViewController> root_;
    QList<QPointer<ViewController>> presented_;
    QList<QPointer<QWidget>> overlays_;
    QPointer<ViewAnimation> transition_;
};

}  // namespace briarton::uikit
