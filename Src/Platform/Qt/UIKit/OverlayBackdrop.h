#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace briarton::uikit {

class KeyboardCover;

// The one layer that covers a screen: every layer over a screen (alerts, sheets, the waiting and door
// overlays, the first-run guide, the start-up advertisement, the photo chooser, a usage tip) is one,
// or lies in one as its content, so that none takes the touches and leaves the keys. It covers its
// parent, tinted with a colour, follows its parent's size and takes every touch, so that nothing under
// it can be used; a touch on the layer itself, outside the content, is reported. It takes the keyboard
// as it takes the touches (a KeyboardCover): while it shows, only the content's own widgets get keys,
// and when it goes the focus goes back to where it was.
//
// It keeps one content widget centred, at the bottom or over all of it, and goes with it: the content
// hidden hides the layer, and the content deleted or taken out of it deletes the layer.
//
// Its keys are a desktop dialog's: Escape presses the cancel button, Return or Enter the button that
// has the focus, else the default button while it is in view. A key that nothing answers stops at it.
class OverlayBackdrop : public QWidget {
    Q_OBJECT
public:
    OverlayBackdrop(QWidget* parent, const QColor& tint);

    void centre(QWidget* content);
    void pinBottom(QWidget* content, int margin);
    // The content lies over the whole layer and follows its size (a screen of its own, a file chooser),
    // or over all of it below the top (a drop-down under a bar of the covered screen, which shows
    // through above it).
    void fill(QWidget* content, int top = 0);
    void showCovering(QWidget* host);
    // Gives the focus back now, before a part of the layer is hidden on its own.
    void giveBackFocus();

    void setCancelButton(QAbstractButton* button);
    void setDefaultButton(QAbstractButton* button);

signals:
    void tappedOutside();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Place { Centre, Bottom, Fill };

    void follow(QWidget* parent);
    void hold(QWidget* content, Place place);
    void placeContent();
    // The button that the key answers, if any.
    QAbstractButton* buttonFor(const QKeyEvent* key) const;

    QColor tint_;
    QPointer<QWidget> content_;
    // The content as an object, known also while it is being destroyed.
    const QObject* held_ = nullptr;
    Place place_ = Place::Centre;
    int bottomMargin_ = 0;
    int fillTop_ = 0;
    QPointer<QAbstractButton> cancel_;
    QPointer<QAbstractButton> default_;
    KeyboardCover* keyboard_;
};

}  // namespace briarton::uikit
