#pragma once

#include <QPixmap>

#include "Platform/Qt/UIKit/PageControl.h"

namespace briarton {

// The page dots of the advertisement carousels. A click left or right of the current dot (or the
// Left and Right keys) moves one page and reports it. The two images are kept for the carousels
// that set them, but the dots are always drawn as the kit's dots.
class UserPageControl : public uikit::PageControl {
    Q_OBJECT
public:
    explicit UserPageControl(QWidget* parent = nullptr);
    ~UserPageControl() override;

    QPixmap activeImage() const { return activeImage_; }
    void setActiveImage(const QPixmap& image) { activeImage_ = image; }
    QPixmap inactiveImage() const { return inactiveImage_; }
    void setInactiveImage(const QPixmap& image) { inactiveImage_ = image; }

    // The centre of a page's dot.
    QPoint dotCentre(int page) const;

signals:
    void valueChanged(int page);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void step(int by);

    QPixmap activeImage_;
    QPixmap inactiveImage_;
};

}  // namespace briarton
