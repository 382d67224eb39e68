#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "Platform/Qt/UIKit/FocusReturn.h"

namespace briarton::uikit {

// A layer that covers its parent, tinted with a colour, and takes every touch so that nothing
// under it can be used. It follows its parent's size and keeps one content widget centred (or,
// with pinBottom, at the bottom). A touch on the layer itself, outside the content, is reported.
// The keyboard focus goes back to where it was before the layer showed when the layer goes.
class OverlayBackdrop : public QWidget {
    Q_OBJECT
public:
    OverlayBackdrop(QWidget* parent, const QColor& tint);

    void centre(QWidget* content);
    void pinBottom(QWidget* content, int margin);
    void showCovering(QWidget* host);
    // Gives the focus back now, before a part of the layer is hidden on its own.
    void giveBackFocus() { focusReturn_.giveBack(this); }

signals:
    void tappedOutside();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow(QWidget* parent);
    void placeContent();

    QColor tint_;
    QPointer<QWidget> content_;
    bool bottom_ = false;
    int bottomMargin_ = 0;
    FocusReturn focusReturn_;
};

}  // namespace briarton::uikit
