#pragma once

#include <QColor>
#include <QPixmap>

#include "Platform/Qt/UIKit/OverlayBackdrop.h"

namespace briarton::uikit {

// A layer over the whole window that shows one picture stretched over it on a background colour,
// and takes every touch and every key, so nothing beneath can be used while it shows: the
// door-opening screen. Widgets placed on it by their owner stay above the picture.
class PictureOverlay : public OverlayBackdrop {
    Q_OBJECT
public:
    PictureOverlay(QWidget* parent, const QColor& background, const QPixmap& picture = QPixmap());

    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return picture_; }

signals:
    void resized(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor background_;
    QPixmap picture_;
};

}  // namespace briarton::uikit
