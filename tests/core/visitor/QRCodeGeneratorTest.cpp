/*
 * Checks how QRCodeGenerator lays QR modules onto a square pixel image and when it gives no image
 * at all. The first test hands drawQRCode a raw module grid and checks every pixel, including the
 * three-module light margin. The second encodes pass texts with libqrencode itself to confirm they
 * fit the 25-module version 2, then probes qrImageForString at the finder pattern. The last test
 * covers empty text, a size below one pixel, text too long for any version, and a fractional size.
 */
#include <gtest/gtest.h>

#include <qrencode.h>

#include "ViewController/Home/visitor/Logic/QRCodeGenerator.h"

namespace briarton {
namespace {

int darkCount(const QRImage& image) {
    int count = 0;
    for (int y = 0; y < image.side; ++y)
        for (int x = 0; x < image.side; ++x) count += image.dark(x, y) ? 1 : 0;
    return count;
}

TEST(QRCodeGenerator, DrawsTheDarkModulesInsideAThreeModuleMargin) {
    // A 2 × 2 code, dark on the diagonal; module bytes carry other bits that must not count.
    const std::uint8_t modules[] = {0x01, 0xFE, 0x02, 0x81};
    QRImage canvas{16, std::vector<std::uint32_t>(256, 0)};  // 8 modules across: 2 pixels each
    QRCodeGenerator::drawQRCode(2, modules, canvas);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Maps a pixel to a module index with the margin subtracted, e.g. x = 7 gives 7 / 2 -
            // 3 = 0, the first column; margin pixels give -3 to -1 or 2 to 4.
            const int column = x / 2 - 3;
            const int row = y / 2 - 3;
            const bool dark = (row == 0 && column == 0) || (row == 1 && column == 1);
            ASSERT_EQ(canvas.dark(x, y), dark) << x << "," << y;
            if (dark) {
                EXPECT_EQ(canvas.pixels[y * 16 + x], 0xFF000000u);
            }
        }
    }
}

TEST(QRCodeGenerator, APassIdOfUpToThirteenCharactersGivesAVersionTwoCode) {
    for (const std::string id : {"1", "12345", "ABCDEFGHIJKLM"}) {
        SCOPED_TRACE(id);
        const std::string text = "invokeCode:1001,id:" + id;
        // Asking for version 1 at level L in 8-bit mode lets libqrencode grow the version; width
        // 25 shows every id up to thirteen characters still fits version 2.
        QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->width, 25);
        QRcode_free(code);

        const auto image = QRCodeGenerator::qrImageForString(text, 90);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->side, 90);
        // Modules of 90 / 31 pixels: the finder's dark corner at module 3, its light ring at 4.
        EXPECT_FALSE(image->dark(0, 0));
        EXPECT_FALSE(image->dark(8, 8));
        EXPECT_TRUE(image->dark(10, 10));
        EXPECT_FALSE(image->dark(13, 13));
        EXPECT_FALSE(image->dark(89, 89));
        // More than a fifth of the 8100 pixels (1620) must be dark, so the code body is drawn and
        // not only the finders.
        EXPECT_GT(darkCount(*image), 90 * 90 / 5);
    }
}

TEST(QRCodeGenerator, NothingForAnEmptyTextOrNoSize) {
    EXPECT_FALSE(QRCodeGenerator::qrImageForString("", 90));
    EXPECT_FALSE(QRCodeGenerator::qrImageForString("invokeCode:1001,id:1", 0.5));
    EXPECT_FALSE(QRCodeGenerator::qrImageForString(std::string(8000, 'x'), 90)) << "too long for any version";
    // A size of 90.9 is cut down to a 90-pixel side, not rounded.
    const auto truncated = QRCodeGenerator::qrImageForString("invokeCode:1001,id:1", 90.9);
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->side, 90);
}

}  // namespace
}  // namespace briarton
