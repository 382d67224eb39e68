/*
 * Clears the backdrop's tint and paints its own background and picture, keeping the backdrop's
 * handling of touches, keys and content.
 */
#include "Platform/Qt/UIKit/PictureOverlay.h"

#include <QPainter>
#include <QResizeEvent>

namespace briarton::uikit {

PictureOverlay::PictureOverlay(QWidget* parent, const QColor& background, const QPixmap& picture)
    : OverlayBackdrop(parent, Qt::transparent), background_(background), picture_(picture) {}

void PictureOverlay::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void PictureOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (background_.alpha() > 0) {
        painter.fillRect(rect(), background_);
    }
    if (!picture_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is stretched to the whole rect, whatever its aspect ratio.
        painter.drawPixmap(rect(), picture_);
    }
}

void PictureOverlay::resizeEvent(QResizeEvent* event) {
    // The base places the content before resized is emitted, so listeners see the laid-out
    // content.
    OverlayBackdrop::resizeEvent(event);
    emit resized(event->size());
}

}  // namespace briarton::uikit
