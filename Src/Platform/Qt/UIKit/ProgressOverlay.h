#pragma once

#include "Platform/Qt/UIKit/OverlayBackdrop.h"

namespace briarton::uikit {

class ActivityIndicatorView;
class Label;

// The waiting overlay: a dark rounded square with a turning white spinner and an optional text,
// in the middle of a layer that covers its host (as a rule the navigation controller's whole view,
// bar included) and takes every touch and every key while it shows (an OverlayBackdrop), so that no
// screen beneath needs a guard of its own. A host has at most one.
//
// Screens that share a host (the screens of one navigation) each hold it while they wait, through
// their WaitingOverlay: it comes with the first hold, stays while any is left, and goes with the
// last, so no screen's reply takes it from under another that still waits.
class ProgressOverlay : public OverlayBackdrop {
    Q_OBJECT
public:
    // Shows a new overlay on the host, removing the one still there, for a caller that alone
    // decides when it goes (hideFrom).
    static ProgressOverlay* showOn(QWidget* host, const QString& text = {});
    // Removes the host's overlay, however many hold it; false when there was none.
    static bool hideFrom(QWidget* host);
    static ProgressOverlay* of(const QWidget* host);

    // One more hold on the host's overlay, shown now when the host has none.
    static ProgressOverlay* hold(QWidget* host);
    // Gives one hold back; the overlay goes with the last.
    void release();
    int holds() const { return holds_; }

    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit ProgressOverlay(QWidget* host);
    QRect boxRect() const;
    void placeContent();
    void remove();

    Label* label_;
    ActivityIndicatorView* spinner_;
    int holds_ = 0;
};

}  // namespace briarton::uikit
