#pragma once

#include <cstddef>

#include <QImage>

#include "Business/Image/Picture.h"

namespace briarton {

// The image as the picture the business layer compresses and sends: 8-bit RGB rows, no padding.
inline Picture pictureOf(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Picture picture;
    picture.width = rgb.width();
    picture.height = rgb.height();
    const auto rowBytes = static_cast<std::size_t>(rgb.width()) * 3;
    picture.rgb.reserve(rowBytes * static_cast<std::size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* line = rgb.constScanLine(y);
        picture.rgb.insert(picture.rgb.end(), line, line + rowBytes);
    }
    return picture;
}

}  // namespace briarton
