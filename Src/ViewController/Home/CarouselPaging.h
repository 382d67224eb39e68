#pragma once

namespace briarton {

// The paging rules of the self-turning carousels, apart from their widgets.
struct CarouselPaging {
    struct Turn {
        int page;
        bool animated;
    };

    // The ad carousels' tick: on to the next page, or back to the first without animation.
    static Turn nextAdPage(int current, int count);
    // The page a settled ad carousel shows; 0 for a view without width.
    static int settledPage(int offset, int pageWidth);
    // An offset kept inside the content of count pages, as when a shorter list replaces a longer.
    static int clampedOffset(int offset, int count, int pageWidth);

    // The wrap-around carousel lays out count + 2 pages: a copy of the last picture first, the
    // pictures, and a copy of the first picture last.
    // The picture the indicator shows at the offset, within 0 .. count - 1.
    static int wrapIndicatorPage(double offset, int count, double pageWidth);
    // Where a settled wrap-around carousel jumps, without animation: from the copy of the last
    // picture to the last picture, from the copy of the first to the first; -1 for no jump.
    static int wrapJumpOffset(double offset, int count, double pageWidth);
};

}  // namespace briarton
