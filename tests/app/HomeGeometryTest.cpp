/*
 * Checks the arithmetic behind the home screen's launcher grid and ad carousel against numbers
 * fixed in tables. LauncherGeometry is tested for its height, page count, item frames and the page
 * shown at an offset; CarouselPaging for the ad turns, the settled page, offsets clamped to a
 * shorter list, and the wrap-around carousel's indicator and jump. No widget is built: each check
 * calls a function and compares its result with the tabled value.
 */
#include <gtest/gtest.h>

#include "ViewController/Home/CarouselPaging.h"
#include "ViewController/Home/LauncherGeometry.h"

namespace briarton::test {
namespace {

// A lastX and lastY of -1 mark a case with no item to frame; the items > 0 check skips them.
TEST(LauncherGeometry, HeightsPagesAndItemFramesWithTheirTruncations) {
    const struct {
        const char* name;
        double width;
        int items;
        double height;
        int pages;
        int lastX;
        int lastY;
    } cases[] = {
        {"none", 320, 0, 95, 0, -1, -1},
        {"one row", 320, 4, 95, 1, 225, 0},
        {"second row overlaps the first by 5", 320, 5, 170, 1, 0, 70},
        {"a full page", 320, 8, 170, 1, 225, 70},
        {"ninth item opens page two", 320, 9, 195, 2, 300, 0},
        {"two full pages", 320, 16, 195, 2, 525, 70},
        {"six on a wider screen", 375, 6, 197.5, 1, 88, 83},
        {"nine on a wider screen", 375, 9, 222.5, 2, 355, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LauncherGeometry geometry{c.width};
        EXPECT_DOUBLE_EQ(geometry.height(c.items), c.height);
        EXPECT_EQ(LauncherGeometry::pageCount(c.items), c.pages);
        if (c.items > 0) {
            const QRectF last = geometry.itemFrame(c.items - 1);
            // The cast to int truncates, so a fractional position is compared by its whole part.
            EXPECT_EQ(static_cast<int>(last.x()), c.lastX);
            EXPECT_EQ(static_cast<int>(last.y()), c.lastY);
            EXPECT_DOUBLE_EQ(last.width(), geometry.side());
        }
    }
    // Columns on a screen whose side is not whole: each step truncates.
    const LauncherGeometry wide{375};
    EXPECT_EQ(wide.itemFrame(1).x(), 88);
    EXPECT_EQ(wide.itemFrame(2).x(), 176);
    EXPECT_EQ(wide.itemFrame(3).x(), 264);
}

TEST(LauncherGeometry, TheDotMovesWhenMoreThanHalfOfTheNextPageShows) {
    // The page changes only once more than half of the next one shows: 149 of 300 stays on page 0
    // and 151 moves to page 1. A width of 0 gives page 0.
    EXPECT_EQ(LauncherGeometry::currentPage(0, 300), 0);
    EXPECT_EQ(LauncherGeometry::currentPage(149, 300), 0);
    EXPECT_EQ(LauncherGeometry::currentPage(151, 300), 1);
    EXPECT_EQ(LauncherGeometry::currentPage(300, 300), 1);
    EXPECT_EQ(LauncherGeometry::currentPage(10, 0), 0) << "a container without width";
}

TEST(CarouselPaging, AdsTurnOnAndJumpBackToTheFirstAndAShorterListKeepsThePositionInside) {
    const struct {
        int current;
        int count;
        int page;
        bool animated;
    } turns[] = {{0, 1, 0, false}, {0, 2, 1, true}, {1, 2, 0, false}, {2, 4, 3, true}, {0, 0, 0, false}};
    for (const auto& t : turns) {
        const auto turn = CarouselPaging::nextAdPage(t.current, t.count);
        EXPECT_EQ(turn.page, t.page) << t.current << " of " << t.count;
        EXPECT_EQ(turn.animated, t.animated) << t.current << " of " << t.count;
    }
    // 640 / 320 gives page 2; a width of 0 gives 0.
    EXPECT_EQ(CarouselPaging::settledPage(640, 320), 2);
    EXPECT_EQ(CarouselPaging::settledPage(640, 0), 0);
    // With two ads at width 320 the largest offset is 320, so 960 is pulled back to it; an offset
    // already inside the list is kept as it is.
    EXPECT_EQ(CarouselPaging::clampedOffset(960, 2, 320), 320) << "four ads replaced by two";
    EXPECT_EQ(CarouselPaging::clampedOffset(320, 4, 320), 320);
    EXPECT_EQ(CarouselPaging::clampedOffset(640, 0, 320), 0);
}

TEST(CarouselPaging, TheWrapAroundCarouselShowsCopiesAtBothEndsAndJumpsToTheRealPicture) {
    // Three pictures with a copy at each end: offset 0 shows the copy of the last, 300 to 900 the
    // real pictures, and 1200 the copy of the first. A jump of -1 means no jump.
    const double w = 300;
    const struct {
        const char* name;
        double offset;
        int indicator;
        int jump;
    } cases[] = {
        {"copy of the last", 0, 2, 900},
        {"first picture", 300, 0, -1},
        {"last picture", 900, 2, -1},
        {"copy of the first", 1200, 0, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CarouselPaging::wrapIndicatorPage(c.offset, 3, w), c.indicator);
        EXPECT_EQ(CarouselPaging::wrapJumpOffset(c.offset, 3, w), c.jump);
    }
    EXPECT_EQ(CarouselPaging::wrapJumpOffset(0, 0, w), -1) << "no pictures, nothing to jump to";
    // With width 0 the indicator stays on 0.
    EXPECT_EQ(CarouselPaging::wrapIndicatorPage(100, 3, 0), 0);
}

}  // namespace
}  // namespace briarton::test
