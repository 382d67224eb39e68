/*
 * Tests the photo pager, its zooming pages, the circular download ring, the @2x scale rule and
 * rotation angles. The fixture serves pictures from a local CommunityServer through a curl
 * transport and an ImageDownloader with a temporary cache. That downloader is installed as the
 * shared one for the fixture's lifetime. open() builds a row of tagged thumbnails, presents the
 * pager lifted from one of them and waits for one page per thumbnail. Tests then count the
 * server's requests to see which pages loaded; pages are 320 wide in the default window, as the
 * offset checks show.
 */
#include <cmath>
#include <memory>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include "Communication/CurlHttpTransport.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ScreenTestSupport.h"
#include "ViewController/CommonView/CircularProgressView.h"
#include "ViewController/CommonView/PhotoPagerViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/ScrollPhotoView.h"
#include "ViewController/CommonView/ZoomViewController.h"
#include "support/CommunityServer/CommunityServer.h"
#include "support/TestSupport.h"

namespace briarton::test {
namespace {


// Each index gets its own hue, 70 degrees apart (0, 70, 140, 210 for four); the 80 by 80 size is
// how the tests recognise a page still showing its thumbnail.
QPixmap thumbnailPicture(int index) {
    QPixmap pixmap(80, 80);
    pixmap.fill(QColor::fromHsv(index * 70, 120, 200));
    return pixmap;
}

// A screen with a row of thumbnails, as the report details have.
class ThumbnailScreen : public uikit::ViewController {
public:
    explicit ThumbnailScreen(int count) {
        for (int i = 0; i < count; ++i) {
            auto* thumbnail = new QLabel(this);
            thumbnail->setPixmap(thumbnailPicture(i));
            // Thumbnails stand 75 apart from x 10 in 70-wide cells, so the fourth starts at 235.
            thumbnail->setGeometry(10 + i * 75, 120, 70, 70);
            thumbnail->setScaledContents(true);
            // The tag is the thumbnail's index, which the pager reads to choose its starting page.
            uikit::setViewTag(thumbnail, i);
            thumbnails.append(thumbnail);
        }
    }
    // In page order; handed to the pager as its thumbnail list.
    QList<QLabel*> thumbnails;
};

class PhotoViewerTest : public ::testing::Test {
protected:
    PhotoViewerTest() {
        ImageDownloader::setShared(&downloader);
        // Counts start from zero in each test, so countOf and requests() see only this test's
        // traffic.
        server.clearRequests();
    }
    // Runs before the members are destroyed, so the shared pointer is cleared before the
    // downloader it names goes away.
    ~PhotoViewerTest() override { ImageDownloader::setShared(nullptr); }

    QString url(const std::string& name) const { return QString::fromStdString(server.pictureUrl(name)); }

    // Opens the viewer from the thumbnail with the given tag and waits until its pages stand.
    PhotoPagerViewController* open(int thumbnails, const QStringList& urls, int liftedTag) {
        screen = new ThumbnailScreen(thumbnails);
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        auto* viewer = new PhotoPagerViewController;
        viewer->setThumbArray(screen->thumbnails);
        viewer->setImageUrlArr(urls);
        // A label outside the screen carries tags past the last thumbnail, so the pager meets a
        // lifted view that matches no page.
        QLabel lifted;
        uikit::setViewTag(&lifted, liftedTag);
        viewer->setLiftedImageView(liftedTag < thumbnails ? screen->thumbnails.at(liftedTag) : &lifted);
        screen->presentViewController(viewer, true);
        // The wait's result is not checked here; each test asserts the page count itself.
        pumpUntil([&] { return viewer->pages().size() == thumbnails; });
        return viewer;
    }

    // Declared before the downloader, which takes the cache path and the transport at
    // construction; the window comes after it, so the window and the viewer it holds are destroyed
    // first.
    CommunityServer server{Dict::object()};
    TemporaryDirectory caches;
    CurlHttpTransport transport;
    ImageDownloader downloader{caches.path(), transport};
    uikit::Window window;
    ThumbnailScreen* screen = nullptr;
};

TEST_F(PhotoViewerTest, OpensOnTheTappedThumbnailAndLoadsOnlyTheCurrentPage) {
    auto* viewer = open(4, {url("garden.png"), url("lobby.png"), url("pool.png"), url("gate.png")}, 2);
    ASSERT_EQ(viewer->pages().size(), 4);
    EXPECT_EQ(viewer->currentPage(), 2);
    EXPECT_EQ(viewer->pageLabel()->text(), QStringLiteral("3/4"));
    EXPECT_TRUE(viewer->pageLabel()->isVisible());
    // The offset is page index times page width: 2 × 320 = 640.
    EXPECT_EQ(viewer->scrollView()->contentOffset(), 2 * 320);
    ASSERT_TRUE(pumpUntil([&] { return viewer->pages().at(2)->hasFullImage(); }));
    // The full picture the server sends, 400 by 640, has replaced the 80 by 80 thumbnail.
    EXPECT_EQ(viewer->pages().at(2)->imageView()->image().size(), QSize(400, 640));
    EXPECT_EQ(viewer->imageView(), viewer->pages().at(2)->imageView());
    // The other pages show their thumbnails and asked for nothing.
    EXPECT_EQ(server.countOf("/pictures/pool.png"), 1u);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(viewer->pages().at(0)->imageView()->image().size(), QSize(80, 80));
    saveScreenshot(&window, QStringLiteral("photo-pager"));
}

TEST_F(PhotoViewerTest, TurnsPagesByDraggingAndWithTheArrowKeys) {
    auto* viewer = open(4, {url("garden.png"), url("lobby.png"), url("pool.png"), url("gate.png")}, 2);
    ScrollPhotoView* zoomed = viewer->pages().at(2);
    // Checks that zooming takes effect, then returns to 1 before the drag.
    zoomed->setZoomScale(2);
    ASSERT_EQ(zoomed->zoomScale(), 2);
    zoomed->setZoomScale(1);
    // A 150-pixel drag to the left on the third page turns to the fourth.
    dragAcross(viewer->pages().at(2), QPoint(250, 300), QPoint(100, 300));
    // A page at scale 1 leaves the drag to the pager.
    ASSERT_TRUE(pumpUntil([&] { return viewer->currentPage() == 3; }));
    EXPECT_EQ(viewer->pageLabel()->text(), QStringLiteral("4/4"));
    // The lifted view follows the current page, so a close now returns to the fourth thumbnail.
    EXPECT_EQ(viewer->liftedImageView(), screen->thumbnails.at(3));
    EXPECT_TRUE(pumpUntil([&] { return server.countOf("/pictures/gate.png") == 1; }));

    // A zoomed page is back at scale 1 after the pages turned.
    viewer->pages().at(3)->setZoomScale(2.5);
    // Leaving page 3 for page 2 resets page 3's zoom of 2.5.
    QTest::keyClick(viewer, Qt::Key_Left);
    EXPECT_EQ(viewer->currentPage(), 2);
    EXPECT_EQ(viewer->pageLabel()->text(), QStringLiteral("3/4"));
    EXPECT_EQ(viewer->pages().at(3)->zoomScale(), 1);
    // The last page turns no further.
    QTest::keyClick(viewer, Qt::Key_Right);
    QTest::keyClick(viewer, Qt::Key_Right);
    EXPECT_EQ(viewer->currentPage(), 3);
    // The page that is in the cache now loads without a request.
    QTest::keyClick(viewer, Qt::Key_Left);
    // Lets any request reach the server before the count is read.
    pumpPending();
    EXPECT_EQ(server.countOf("/pictures/pool.png"), 1u);
}

TEST_F(PhotoViewerTest, ZoomsAPageBetweenOneAndThreeTimes) {
    auto* viewer = open(1, {url("garden.png")}, 0);
    ScrollPhotoView* page = viewer->pages().at(0);
    const struct {
        qreal asked;
        qreal shown;
    } cases[] = {{2, 2}, {3, 3}, {7, 3}, {0.2, 1}, {1.5, 1.5}};
    for (const auto& c : cases) {
        page->setZoomScale(c.asked);
        EXPECT_DOUBLE_EQ(page->zoomScale(), c.shown) << "asked " << c.asked;
        // The image view grows with the scale from 320 by 568; at 1.5 that is 480 by 852.
        EXPECT_EQ(page->imageView()->size(), QSize(int(std::lround(320 * c.shown)), int(std::lround(568 * c.shown))));
    }
}

TEST_F(PhotoViewerTest, ShowsNoPageLabelForOnePicture) {
    auto* viewer = open(1, {url("garden.png")}, 0);
    // With a single page there is nothing to count, so the label is hidden.
    EXPECT_FALSE(viewer->pageLabel()->isVisible());
}

TEST_F(PhotoViewerTest, CountsPagesByTheThumbnailsAndClampsTheStartPage) {
    // Three thumbnails, two addresses, and a lifted thumbnail tagged past the last page.
    auto* viewer = open(3, {url("garden.png"), url("lobby.png")}, 7);
    // Three pages from three thumbnails, though only two addresses were given.
    ASSERT_EQ(viewer->pages().size(), 3);
    // Tag 7 is clamped to the last page, index 2.
    EXPECT_EQ(viewer->currentPage(), 2);
    EXPECT_EQ(viewer->pageLabel()->text(), QStringLiteral("3/3"));
    // The third page has no address, keeps its thumbnail and sends no request.
    EXPECT_TRUE(viewer->pages().at(2)->imageUrl().isEmpty());
    EXPECT_EQ(viewer->pages().at(2)->imageView()->image().size(), QSize(80, 80));
    EXPECT_TRUE(server.requests().empty());

    // Laid out again for a new size, the pager still has one page per thumbnail.
    viewer->resize(360, 640);
    // After the resize the content is 3 × 360 = 1080 wide, the offset is 2 × 360 = 720, and page 1
    // starts at x 360.
    EXPECT_EQ(viewer->scrollView()->contentView()->width(), 3 * 360);
    EXPECT_EQ(viewer->scrollView()->contentOffset(), 2 * 360);
    EXPECT_EQ(viewer->pages().at(1)->geometry(), QRect(360, 0, 360, 640));
}

TEST_F(PhotoViewerTest, AFailedPictureLeavesTheThumbnailAndIsTriedAgainWhenThePageComesBack) {
    // The first request for this picture is answered with 404 and an empty body.
    server.scriptReply("/pictures/lobby.png", {404, ""});
    auto* viewer = open(2, {url("garden.png"), url("lobby.png")}, 1);
    ASSERT_TRUE(server.waitForRequests("/pictures/lobby.png", 1));
    // Loading must end before the page is inspected, or hasFullImage would be false only because
    // the reply is still pending.
    ASSERT_TRUE(pumpUntil([&] { return !viewer->pages().at(1)->isLoading(); }));
    EXPECT_FALSE(viewer->pages().at(1)->hasFullImage());
    EXPECT_EQ(viewer->pages().at(1)->imageView()->image().size(), QSize(80, 80));

    // Turning away and back makes the page ask again; the test expects the second request to bring
    // the full picture, two requests in all.
    QTest::keyClick(viewer, Qt::Key_Left);
    QTest::keyClick(viewer, Qt::Key_Right);
    EXPECT_TRUE(pumpUntil([&] { return viewer->pages().at(1)->hasFullImage(); }));
    EXPECT_EQ(server.countOf("/pictures/lobby.png"), 2u);
}

TEST_F(PhotoViewerTest, ATapClosesTheViewerOntoTheThumbnailOfTheLastPage) {
    auto* viewer = open(3, {url("garden.png"), url("lobby.png"), url("pool.png")}, 0);
    QPointer<PhotoPagerViewController> alive(viewer);
    QTest::keyClick(viewer, Qt::Key_Right);
    // A press and a release one pixel apart count as a tap on the current page, index 1.
    sendMouse(viewer->pages().at(1), QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    sendMouse(viewer->pages().at(1), QEvent::MouseButtonRelease, QPoint(101, 100), Qt::NoButton);
    // The QPointer turns null once the viewer is deleted, which shows the close really destroyed
    // it.
    EXPECT_TRUE(pumpUntil([&] { return alive.isNull(); }));
    EXPECT_TRUE(window.presentedViewControllers().isEmpty());
    // The widget named flyingImageView is gone once the close has finished, and the thumbnail of
    // the last shown page is visible again.
    EXPECT_TRUE(pumpUntil([&] { return window.findChild<QWidget*>(QStringLiteral("flyingImageView")) == nullptr; }));
    EXPECT_TRUE(screen->thumbnails.at(1)->isVisible());
}

TEST_F(PhotoViewerTest, TheShowcaseOpensTheViewerOnTheTappedThumbnail) {
    auto* showcase = new ZoomViewController;
    // The showcase builds its three picture addresses from this base.
    showcase->setPictureBase(QString::fromStdString(server.baseUrl()) + QStringLiteral("/pictures/"));
    window.setRootViewController(new CMTNavigationController(showcase));
    window.makeKeyAndVisible();
    ASSERT_EQ(showcase->thumbnails().size(), 3);
    // Waits for the last thumbnail's picture, so the row has its pictures before the click.
    EXPECT_TRUE(pumpUntil([&] { return !showcase->thumbnails().at(2)->pixmap().isNull(); }));
    QTest::mouseClick(showcase->thumbnails().at(1), Qt::LeftButton);
    PhotoPagerViewController* viewer = nullptr;
    // The pager is found by type in the window, since the showcase presents it itself.
    ASSERT_TRUE(pumpUntil([&] {
        viewer = window.findChild<PhotoPagerViewController*>();
        return viewer && viewer->pages().size() == 3;
    }));
    EXPECT_EQ(viewer->currentPage(), 1);
    // The second thumbnail maps to gate.png, so thumbnails and addresses stay in step.
    EXPECT_EQ(viewer->pages().at(1)->imageUrl(), url("gate.png"));
    EXPECT_TRUE(pumpUntil([&] { return viewer->pages().at(1)->hasFullImage(); }));
}

// An expected length of zero or less means unknown, so the ring turns and shows 0; more received
// than expected stops at 1, so 150 of 100 gives 1.0.
TEST(CircularProgress, StaysWithinItsRangeAndTurnsWhenTheLengthIsUnknown) {
    const struct {
        const char* name;
        std::int64_t received;
        std::int64_t expected;
        bool indeterminate;
        float progress;
    } cases[] = {
        {"half", 50, 100, false, 0.5f},
        {"all", 100, 100, false, 1.0f},
        {"more than announced", 150, 100, false, 1.0f},
        {"no length announced", 4000, -1, true, 0.0f},
        {"a length of zero", 10, 0, true, 0.0f},
        {"nothing yet of no length", 0, -1, true, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CircularProgressView ring(QRect(0, 0, 30, 30));
        ring.setProgress(0);
        ring.setDownloaded(c.received, c.expected);
        EXPECT_EQ(ring.isIndeterminate(), c.indeterminate);
        EXPECT_TRUE(std::isfinite(ring.progress()));
        EXPECT_FLOAT_EQ(ring.progress(), c.progress);
    }
    CircularProgressView ring(QRect(0, 0, 30, 30));
    // NaN and negative values fall back to 0, so progress() stays finite and never negative.
    ring.setProgress(std::nanf(""));
    EXPECT_EQ(ring.progress(), 0.0f);
    ring.setProgress(-3);
    EXPECT_EQ(ring.progress(), 0.0f);
}

TEST(CircularProgress, Screenshot) {
    QWidget host;
    host.resize(200, 60);
    host.setStyleSheet(QStringLiteral("background: #404040;"));
    // The rings stand 40 apart from x 10 (10, 50, 90, 130), so the spinning one comes at x 170.
    const float values[] = {0.00001f, 0.3f, 0.75f, 1.0f};
    int x = 10;
    for (float value : values) {
        auto* ring = new CircularProgressView(QRect(x, 15, 30, 30), &host);
        ring->setProgress(value);
        x += 40;
    }
    auto* spinning = new CircularProgressView(QRect(x, 15, 30, 30), &host);
    spinning->setIndeterminate(true);
    host.show();
    saveScreenshot(&host, QStringLiteral("circular-progress"));
}

// Only a name ending in @2x before a picture extension gives 2; a query after the extension, or
// "@2x." alone, gives 1.
TEST(ScrollPhotoViewScale, ReadsTwiceTheScaleFromAnAtTwoXAddress) {
    const struct {
        const char* url;
        qreal scale;
    } cases[] = {
        {"http://h/p/house@2x.png", 2},
        {"x@2x.png", 2},
        {"http://h/p/house@2x.jpeg", 2},
        {"http://h/p/house.png", 1},
        {"http://h/p/house@2x.png?v=1", 1},
        {"@2x.", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrollPhotoView::cachedImageScale(QString::fromLatin1(c.url)), c.scale) << c.url;
    }
}

// The result is the difference of the two orientations' quarter turns in degrees, with its sign
// kept, so Portrait to PortraitUpsideDown gives −180, not 180.
TEST(PhotoPagerRotation, TurnsByTheDifferenceOfQuarterTurns) {
    using P = PhotoPagerViewController;
    const struct {
        int from;
        int to;
        int degrees;
    } cases[] = {{P::Portrait, P::Portrait, 0},
                 {P::LandscapeLeft, P::Portrait, 90},
                 {P::LandscapeRight, P::Portrait, 270},
                 {P::Portrait, P::PortraitUpsideDown, -180}};
    for (const auto& c : cases) {
        EXPECT_EQ(P::rotationDegrees(c.from, c.to), c.degrees) << c.from << "->" << c.to;
    }
}

}  // namespace
}  // namespace briarton::test
