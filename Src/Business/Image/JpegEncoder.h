#pragma once

#include <optional>
#include <string>

#include "Business/Image/Picture.h"

namespace briarton {

// Encodes pictures as baseline JPEG files in memory, over libjpeg. Every upload of the system
// sends its pictures at quality 0.8.
class JpegEncoder {
public:
    static constexpr double kUploadQuality = 0.8;

    // The JPEG file's bytes; nothing (and a log line) for a picture that is not valid or that the
    // library refuses. Quality runs from 0 to 1, as the platform's encoder counts it.
    static std::optional<std::string> encode(const Picture& picture, double quality = kUploadQuality);
};

}  // namespace briarton
