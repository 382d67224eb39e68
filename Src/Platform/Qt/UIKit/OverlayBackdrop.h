#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace briarton::uikit {

class KeyboardCover;

// A layer that covers its parent, tinted with a colour, and takes every touch so that nothing
// under it can be used. It follows its parent's size and keeps one content widget centred (or,
// with pinBottom, at the bottom). A touch on the layer itself, outside the content, is reported.
// It takes the keyboard as it takes the touches (a KeyboardCover): while it shows, only the
// content's own widgets get keys, and when it goes the focus goes back to where it was.
class OverlayBackdrop : public QWidget {
    Q_OBJECT
public:
    OverlayBackdrop(QWidget* parent, const QColor& tint);

    void centre(QWidget* content);
    void pinBottom(QWidget* content, int margin);
    void showCovering(QWidget* host);
    // Gives the focus back now, before a part of the layer is hidden on its own.
    void giveBackFocus();

signals:
    void tappedOutside();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow(QWidget* parent);
    void placeContent();

    QColor tint_;
    QPointer<QWidget> content_;
    bool bottom_ = false;
    int bottomMargin_ = 0;
    KeyboardCover* keyboard_;
};

}  // namespace briarton::uikit
