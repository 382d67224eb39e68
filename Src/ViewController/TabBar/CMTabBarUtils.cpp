/*
 * Draws tab bar images by cutting a background to an image's alpha shape, and also makes a
 * black-on-white copy of an image. tabBarImage builds its background with
 * tabBarBackgroundImageWithSize at the image's point size, masks it with the image and centres the
 * result on a transparent canvas of the requested size.
 */
#include "ViewController/TabBar/CMTabBarUtils.h"
#include "ViewController/Base/Palette.h"

#include <cmath>

#include <QGuiApplication>
#include <QPainter>

namespace briarton {

namespace {
// Falls back to scale 1 when no application object exists yet.
qreal screenScale() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }
}  // namespace

QPixmap CMTabBarUtils::blackFilledImageWithWhiteBackgroundUsing(const QPixmap& image) {
    // Sized in the image's pixels and given the image's pixel ratio at the end, so it matches the
    // source at any scale.
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::white);
    {
        QPainter painter(&result);
        // Black wherever the image has paint.
        QImage mask = image.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter maskPainter(&mask);
        // SourceIn keeps each pixel's alpha and replaces its colour, so every painted pixel turns
        // black before it is drawn over the white fill.
        maskPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        maskPainter.fillRect(mask.rect(), Qt::black);
        maskPainter.end();
        painter.drawImage(0, 0, mask);
    }
    QPixmap pixmap = QPixmap::fromImage(result);
    pixmap.setDevicePixelRatio(image.devicePixelRatio());
    return pixmap;
}

QPixmap CMTabBarUtils::tabBarBackgroundImageWithSize(const QSize& size, const QPixmap& backgroundImage) {
    const qreal scale = screenScale();
    // The canvas is in pixels, not points: size 25x25 at scale 2 gives a 50x50 canvas.
    QImage result(size * scale, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    if (!backgroundImage.isNull()) {
        const QSize pixels = backgroundImage.size();
        // The background is centred in pixels without scaling: a 30-pixel-wide background on that
        // 50-pixel canvas starts at x = 10.
        const int x = int(std::round((result.width() - pixels.width()) / 2.0));
        const int y = int(std::round(double(result.height() - pixels.height()))) / 2;
        painter.drawPixmap(x, y, backgroundImage);
    } else {
        painter.fillRect(result.rect(), kTabIconStandInColor);
    }
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(result);
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QPixmap CMTabBarUtils::tabBarImage(const QPixmap& image, const QSize& size, const QPixmap& backgroundImage) {
    // The background, cut to the image's shape.
    const QSize imageSize = image.deviceIndependentSize().toSize();
    QPixmap background = tabBarBackgroundImageWithSize(imageSize, backgroundImage);
    QImage shaped = background.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // Scaled to the background's pixel size so the two line up pixel for pixel.
        QImage alpha = image.toImage().scaled(shaped.size()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&shaped);
        // DestinationIn keeps the background only where the image has alpha.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, alpha);
    }
    const qreal scale = background.devicePixelRatio();
    QImage result(size * scale, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        // Example: an image of 25 points at scale 2 with size 49x30 gives a 98x60 canvas and a
        // 50x50 shape, drawn at (24, 5).
        painter.drawImage(int(std::round((result.width() - shaped.width()) / 2.0)),
                          int(std::round((result.height() - shaped.height()) / 2.0)), shaped);
    }
    QPixmap pixmap = QPixmap::fromImage(result);
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

}  // namespace briarton
