#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Foundation/Dict.h"

namespace briarton {

// A picture as the screens hand it to the business layer: 8-bit RGB pixels, three bytes each, rows
// from top to bottom. The processors encode it (JPEG) on their worker thread before uploading it.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    // Both sides positive and exactly three bytes for each pixel.
    bool isValid() const {
        return width > 0 && height > 0 &&
               rgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    }

    // The form in which a picture travels inside a request dictionary:
    // {"width": w, "height": h, "rgb": <binary>}.
    Dict toDict() const;
    // Nothing when the value is not such an object or does not describe a valid picture.
    static std::optional<Picture> fromDict(const Dict& value);
};

}  // namespace briarton
