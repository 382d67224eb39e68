#pragma once

#include <QPixmap>
#include <QSize>

namespace briarton {

// Tab images drawn from an image's shape: the background shows through wherever the image has
// paint.
class CMTabBarUtils {
public:
    static QPixmap tabBarImage(const QPixmap& image, const QSize& size, const QPixmap& backgroundImage);
    static QPixmap tabBarBackgroundImageWithSize(const QSize& size, const QPixmap& backgroundImage);
    static QPixmap blackFilledImageWithWhiteBackgroundUsing(const QPixmap& image);
};

}  // namespace briarton
