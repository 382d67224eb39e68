/*
 * Checks that the bundled images the shell lays out by are found by name at their sizes in points,
 * and that an unknown or empty name gives a null pixmap.
 */
#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/ImageAssets.h"

namespace briarton::test {
namespace {

// The shell's layout takes some frames from its images, so their sizes in points matter.
TEST(ImageAssets, ShellImagesExistAtTheirSizeInPoints) {
    const struct {
        const char* name;
        QSize points;
    } images[] = {
        {"icon_back.png", {51, 41}},        {"icon_back_down.png", {51, 41}},    {"icon_close.png", {22, 22}},
        {"badgeValue.png", {17, 17}},       {"tabBar_dot.png", {5, 5}},          {"home_banr_128.png", {320, 64}},
        {"home_banr_98.png", {320, 49}},    {"guide_pic4_startService.png", {90, 25}},
        {"1242x2208.png", {320, 568}},      {"guide_pic1.png", {320, 568}},      {"icon_menu05_5.png", {24, 24}},
    };
    for (const auto& image : images) {
        const QPixmap pixmap = uikit::imageNamed(QString::fromLatin1(image.name));
        ASSERT_FALSE(pixmap.isNull()) << image.name;
        // deviceIndependentSize is the pixel size divided by the device pixel ratio, so 102×82
        // pixels at ratio 2 compare equal to 51×41.
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), image.points) << image.name;
    }
}

TEST(ImageAssets, AMissingImageIsNull) {
    EXPECT_TRUE(uikit::imageNamed(QStringLiteral("no_such_picture.png")).isNull());
    // An empty name is refused in the same way as an unknown one.
    EXPECT_TRUE(uikit::imageNamed(QString()).isNull());
}

}  // namespace
}  // namespace briarton::test
