#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace briarton {

// A square picture of a QR code: 32-bit pixels 0xAARRGGBB with premultiplied alpha, rows from top
// to bottom. Dark modules are opaque black; light modules and the margin are transparent.
struct QRImage {
    int side = 0;
    std::vector<std::uint32_t> pixels;

    bool dark(int x, int y) const { return pixels[static_cast<std::size_t>(y) * side + x] != 0; }
};

// Turns a text into a QR image with libqrencode: the smallest version that holds the text, error
// correction L, 8-bit mode, a margin of three modules around the code.
class QRCodeGenerator {
public:
    // Nothing for an empty text, a side below one pixel, or a text that cannot be encoded.
    static std::optional<QRImage> qrImageForString(const std::string& text, double imageSize);
    // Draws the dark modules of a code `width` modules wide (one byte per module, row by row, bit 0
    // set for dark) onto the canvas, whose side is the image's.
    static void drawQRCode(int width, std::span<const std::uint8_t> modules, QRImage& canvas);
};

}  // namespace briarton
