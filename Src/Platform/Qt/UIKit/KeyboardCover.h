#pragma once

#include <QObject>
#include <QWidget>

#include "Platform/Qt/UIKit/FocusReturn.h"

namespace briarton::uikit {

// Keeps the keyboard from what a covering layer covers, as the layer keeps the mouse from it: while
// the layer shows, no key, typed text or shortcut reaches the layer's parent or anything inside it
// (the layer included, so that Tab does not lead out of it either), and the layer holds the focus
// that was in there. When the layer goes, that focus goes back to where it was, so the resident
// types on where they left off. A shortcut (a QShortcut, a QAction's) of a widget outside the
// covered part still answers while the focus is outside it too (a screen presented above).
//
// Made by the layer, it follows the layer's showing and hiding; the layer's parent is what it covers
// at that moment. Main thread only.
class KeyboardCover : public QObject {
    Q_OBJECT
public:
    explicit KeyboardCover(QWidget* layer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cover();
    void uncover();
    bool covers(const QObject* target) const;
    bool blocksShortcut(const QObject* shortcut) const;

    QWidget* layer_;
    bool covering_ = false;
    FocusReturn focusReturn_;
};

}  // namespace briarton::uikit
