#pragma once

#include <QRectF>

namespace briarton {

// Where the launcher grid puts things, for a screen w points wide: four items to a row, eight to a
// page, items of side s = (w - 20) / 4, rows 5 points closer than the side so that they overlap,
// and offsets truncated toward zero at every step.
struct LauncherGeometry {
    static constexpr int kItemsPerRow = 4;
    static constexpr int kItemsPerPage = 8;

    double screenWidth;

    double side() const { return (screenWidth - 20) / 4; }
    // The grid's height for n items: s + 20 up to 4, 2s + 20 up to 8, 2s + 45 beyond.
    double height(int itemCount) const;
    static int pageCount(int itemCount) { return (itemCount + kItemsPerPage - 1) / kItemsPerPage; }
    // The frame of item k inside the paged container.
    QRectF itemFrame(int index) const;
    // The page whose more than half is in view at the container's offset.
    static int currentPage(double offset, double containerWidth);
};

}  // namespace briarton
