/*
 * Computes the launcher grid's height, its item frames and its current page from the screen width.
 */
#include "ViewController/Home/LauncherGeometry.h"

#include <cmath>

namespace briarton {

double LauncherGeometry::height(int itemCount) const {
    if (itemCount <= kItemsPerRow) {
        return side() + 20;
    }
    return itemCount <= kItemsPerPage ? 2 * side() + 20 : 2 * side() + 45;
}

QRectF LauncherGeometry::itemFrame(int index) const {
    const double s = side();
    // Walk the items before this one as the layout does, so the truncations add up the same way.
    int x = 0;
    int y = 0;
    // For a 340-wide screen (s = 80), item 5 lands at x 80, y 75, and item 9, on page 1, lands at
    // x 80 + 320 = 400, y 0.
    for (int k = 0; k < index; ++k) {
        if ((k + 1) % kItemsPerPage == 0) {
            x = 0;
            y = 0;
        } else if ((k + 1) % kItemsPerRow == 0) {
            x = 0;
            y = static_cast<int>(y + s - 5);
        } else {
            x = static_cast<int>(x + s);
        }
    }
    const int page = index / kItemsPerPage;
    return {x + page * (screenWidth - 20), static_cast<double>(y), s, s};
}

int LauncherGeometry::currentPage(double offset, double containerWidth) {
    if (containerWidth <= 0) {
        return 0;
    }
    // Half a page of offset rounds to the next page: at width 320, offset 150 gives page 0 and
    // offset 170 gives page 1.
    return static_cast<int>(std::floor((offset - containerWidth / 2) / containerWidth)) + 1;
}

}  // namespace briarton
