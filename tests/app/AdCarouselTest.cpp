/*
 * Exercises two picture carousels. The first test feeds ScrollImageViewController lists of ad
 * dictionaries and turns it by hand with runTimePage, checking the page control and the scroll
 * offset, also after a shorter list replaces a longer one. The second test drives
 * ImageADScrollView through a delegate that counts how often it is asked for a picture. That view
 * lays out one extra copy at each end, so that scrolling onto a copy lands on the real picture.
 * With no pictures, a reload and a timer turn ask the delegate for nothing.
 */
#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/PageControl.h"
#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "ViewController/Home/ImageADScrollView.h"
#include "ViewController/Home/ScrollImageItemView.h"
#include "ViewController/Home/ScrollImageViewController.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

// Builds count ad entries with ids "A0", "A1" and so on; every entry shares the same linkType and
// link, so only the count matters to the tests.
Dict ads(int count) {
    Dict list = Dict::array();
    for (int i = 0; i < count; ++i) {
        list.push_back({{"programeId", "A" + std::to_string(i)}, {"linkType", "01"}, {"link", "10007"}});
    }
    return list;
}

TEST(AdCarousel, TurnsThroughItsAdsAndAShorterListKeepsItInsideItsPages) {
    ScrollImageViewController carousel;
    carousel.resize(320, 142);
    carousel.show();
    EXPECT_TRUE(carousel.isTurning()) << "the timer runs from creation";
    carousel.showImagesWithAdvertisingEntityArray(ads(4));
    ASSERT_EQ(carousel.imageItems().size(), 4);
    // Three turns from page 0 should land on page 3, the last of four ads.
    carousel.runTimePage();
    carousel.runTimePage();
    carousel.runTimePage();
    pumpPending();
    EXPECT_EQ(carousel.pageControl()->currentPage(), 3);

    carousel.showImagesWithAdvertisingEntityArray(ads(2));
    pumpPending();
    EXPECT_EQ(carousel.imageItems().size(), 2) << "only the new pages remain";
    EXPECT_EQ(carousel.pageControl()->numberOfPages(), 2);
    EXPECT_EQ(carousel.pageControl()->currentPage(), 0);
    // Each page is 320 wide, so with two pages an offset of at most 320 keeps the view on one of
    // the new pages.
    EXPECT_LE(carousel.scrollView()->contentOffset(), 320) << "no blank page past the new ones";
    carousel.runTimePage();
    pumpPending();
    // One turn from the first of two pages reaches the second, at 1 × 320.
    EXPECT_EQ(carousel.scrollView()->contentOffset(), 320);
    carousel.runTimePage();
    EXPECT_EQ(carousel.scrollView()->contentOffset(), 0) << "back to the first without animation";
}

// Delegate that reports count pictures and counts every request in asked; each picture is named
// after its index.
class Pictures final : public ImageADScrollViewDelegate {
public:
    int count = 3;
    int asked = 0;
    int numberOfImagesInImageADScrollView(ImageADScrollView*) override { return count; }
    QWidget* imageADScrollView(ImageADScrollView*, int index) override {
        ++asked;
        auto* picture = new QWidget;
        picture->setObjectName(QString::number(index));
        return picture;
    }
};

TEST(WrapAroundCarousel, LaysOutCopiesAtBothEndsAndAsksForNothingWithoutPictures) {
    Pictures pictures;
    ImageADScrollView view;
    view.resize(300, 200);
    view.setDelegate(&pictures);
    view.reloadData();
    pumpPending();
    // Three pictures plus a copy at each end give five requests and five pages.
    EXPECT_EQ(pictures.asked, 5);
    EXPECT_EQ(view.scrollView()->pageCount(), 5);
    EXPECT_EQ(view.scrollView()->contentOffset(), 300) << "starts on the first real picture";
    EXPECT_EQ(view.pageControl()->currentPage(), 0);
    // The copy of the first picture after the last: the view lands on the real first one.
    view.scrollView()->setContentOffset(1200, false);
    pumpPending();
    EXPECT_EQ(view.scrollView()->contentOffset(), 300);
    EXPECT_EQ(view.pageControl()->currentPage(), 0);

    // With zero pictures, neither the reload nor a timer turn may ask the delegate for anything.
    pictures.count = 0;
    pictures.asked = 0;
    view.reloadData();
    view.runTimePage();
    EXPECT_EQ(pictures.asked, 0);
    EXPECT_EQ(view.scrollView()->pageCount(), 0);
}

}  // namespace
}  // namespace briarton::test
