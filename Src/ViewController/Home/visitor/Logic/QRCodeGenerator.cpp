/*
 * Encodes a text with libqrencode and paints the module grid onto a square canvas.
 * qrImageForString checks the input, encodes it, allocates transparent pixels and hands the
 * modules to drawQRCode. drawQRCode maps each pixel's centre to a module, with a three-module
 * margin on every side.
 */
#include "ViewController/Home/visitor/Logic/QRCodeGenerator.h"

#include <cmath>
#include <memory>

#include <qrencode.h>

namespace briarton {

namespace {

constexpr int kMargin = 3;
constexpr std::uint32_t kBlack = 0xFF000000;

}  // namespace

std::optional<QRImage> QRCodeGenerator::qrImageForString(const std::string& text, double imageSize) {
    // Written as !(imageSize >= 1.0), the test also rejects NaN; sides above 16384 are refused
    // before the canvas is allocated.
    if (text.empty() || !(imageSize >= 1.0) || imageSize > 16384.0) {
        return std::nullopt;
    }
    // Version 0 lets the library choose the smallest fitting version, and the final 1 keeps letter
    // case. unique_ptr frees the code on every path.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    if (!code) {
        return std::nullopt;
    }
    QRImage image;
    // The side is truncated, so 200.7 gives a 200-pixel canvas.
    image.side = static_cast<int>(imageSize);
    image.pixels.assign(static_cast<std::size_t>(image.side) * image.side, 0);
    drawQRCode(code->width, {code->data, static_cast<std::size_t>(code->width) * code->width}, image);
    return image;
}

void QRCodeGenerator::drawQRCode(int width, std::span<const std::uint8_t> modules, QRImage& canvas) {
    if (width <= 0 || modules.size() < static_cast<std::size_t>(width) * width) {
        return;
    }
    // Computed in single precision, as the modules' squares are laid out.
    const float module = static_cast<float>(canvas.side) / static_cast<float>(width + 2 * kMargin);
    // A pixel is dark when its centre falls in a dark module's square.
    auto moduleAt = [&](int pixel) { return static_cast<int>(std::floor((pixel + 0.5f) / module)) - kMargin; };
    for (int y = 0; y < canvas.side; ++y) {
        const int row = moduleAt(y);
        if (row < 0 || row >= width) {
            continue;
        }
        for (int x = 0; x < canvas.side; ++x) {
            const int column = moduleAt(x);
            // Only bit 0 decides dark; libqrencode uses the other bits of each byte for its own
            // information about the module.
            if (column >= 0 && column < width && (modules[static_cast<std::size_t>(row) * width + column] & 1)) {
                canvas.pixels[static_cast<std::size_t>(y) * canvas.side + x] = kBlack;
            }
        }
    }
}

}  // namespace briarton
