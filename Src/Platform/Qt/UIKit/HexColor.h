#pragma once

#include <string_view>

#include <QColor>

#include "Foundation/SystemUtils.h"

namespace briarton::uikit {

// A colour of the screens, written as the system writes them ("0x535353").
inline QColor colorWithHexColor(std::string_view text, float alpha = 1.0f) {
    const Rgba c = SystemUtils::colorWithHexColor(text, alpha);
    return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha);
}

}  // namespace briarton::uikit
