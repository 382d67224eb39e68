#pragma once

#include <QObject>
#include <QWidget>

#include "Platform/Qt/UIKit/FocusReturn.h"

class QKeyEvent;

namespace briarton::uikit {

// Keeps the keyboard from what a covering layer covers, as the layer keeps the mouse from it: while
// the layer shows, no key, typed text or shortcut reaches the layer's parent or anything else inside
// it, and the layer holds the focus that was in there or that comes there while it shows (given back
// by a picker that goes under a waiting overlay). The layer's own widgets (a picker's wheels and
// buttons) keep their keys; a key they leave unused stops at the layer instead of going on to the
// parent, and Tab and Shift+Tab go round the layer's own widgets instead of leading out of it. When
// the layer goes, the focus goes back to where it was, so the resident types on where they left
// off. A shortcut (a QShortcut, a QAction's) of a widget outside the covered part still answers
// while the focus is outside it too (a screen presented above). A layer that came later over the
// same part (an alert over a picker) answers for its own widgets, and when the earlier one goes first
// (the photo sheet under its file chooser), the later one gives the focus back to where the earlier one
// would have. An application shortcut (Qt::ApplicationShortcut: the demo's simulated doors) is no
// screen's and answers under any layer.
//
// The keyboard part of OverlayBackdrop, which makes one: a layer takes it by being an OverlayBackdrop
// or lying in one, never by making its own. It follows the layer's showing and hiding; the layer's
// parent is what it covers at that moment. Main thread only.
class KeyboardCover : public QObject {
    Q_OBJECT
public:
    explicit KeyboardCover(QWidget* layer);
    ~KeyboardCover() override;

    // Gives the focus back now, before a part of the layer is hidden on its own.
    void giveBackFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cover();
    void uncover();
    void takeFocus(bool rememberFocus);
    bool covers(const QObject* target) const;
    bool within(const QObject* target) const;
    bool tabsWithin(QObject* target, const QKeyEvent* key);
    bool blocksShortcut(const QObject* shortcut) const;

    QWidget* layer_;
    bool covering_ = false;
    bool givingBack_ = false;
    FocusReturn focusReturn_;
};

}  // namespace briarton::uikit
