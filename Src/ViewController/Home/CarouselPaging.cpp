/*
 * Pure paging arithmetic for the carousels, with no widgets: the next page of an ad carousel, the
 * page a settled offset shows, an offset clamped to the content, and, for the wrap-around
 * carousel, the indicator page and the jump off a copy page.
 */
#include "ViewController/Home/CarouselPaging.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace briarton {

CarouselPaging::Turn CarouselPaging::nextAdPage(int current, int count) {
    const int next = current < count - 1 ? current + 1 : 0;
    return {next, next != 0};
}

int CarouselPaging::settledPage(int offset, int pageWidth) { return pageWidth > 0 ? std::abs(offset) / pageWidth : 0; }

int CarouselPaging::clampedOffset(int offset, int count, int pageWidth) {
    return std::clamp(offset, 0, std::max(0, count - 1) * std::max(0, pageWidth));
}

int CarouselPaging::wrapIndicatorPage(double offset, int count, double pageWidth) {
    if (count <= 0 || pageWidth <= 0) {
        return 0;
    }
    // The offset is shifted back by pageWidth/(count+2) before dividing. With 3 pictures at width
    // 300, offset 300 gives floor(240/300) = 0, the first picture, and offset 0 gives -1.
    const int page = static_cast<int>(std::floor((offset - pageWidth / (count + 2)) / pageWidth));
    // On the copy of the last picture the rule gives -1: that copy shows the last picture.
    if (page < 0) {
        return count - 1;
    }
    // On the copy of the first picture, offset 1200 gives 3, which is past the last picture and is
    // reported as 0.
    return std::min(page, count - 1) == page ? page : 0;
}

int CarouselPaging::wrapJumpOffset(double offset, int count, double pageWidth) {
    if (count <= 0 || pageWidth <= 0) {
        return -1;
    }
    // This is the page index within the count + 2 layout: 0 is the copy of the last picture and
    // count + 1 the copy of the first.
    const int shown = static_cast<int>(std::floor((offset - pageWidth / (count + 2)) / pageWidth)) + 1;
    if (shown == 0) {
        return static_cast<int>(count * pageWidth);
    }
    if (shown == count + 1) {
        return static_cast<int>(pageWidth);
    }
    return -1;
}

}  // namespace briarton
