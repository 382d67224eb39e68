#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace briarton::uikit {

// A layer that covers its parent, tinted with a colour, and takes every touch so that nothing
// under it can be used. It follows its parent's size and keeps one content widget centred (or,
// with pinBottom, at the bottom). A touch on the layer itself, outside the content, is reported.
class OverlayBackdrop : public QWidget {
    Q_OBJECT
public:
    OverlayBackdrop(QWidget* parent, const QColor& tint);

    void centre(QWidget* content);
    void pinBottom(QWidget* content, int margin);
    void showCovering(QWidget* host);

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
};

}  // namespace briarton::uikit
