/*
 * Exercises ImageDownloader against a local CommunityServer through CurlHttpTransport. It covers
 * answers delivered on the main thread, a disk cache named by a digest of the address, one
 * download shared by everyone asking for an address, failures remembered for kFailureMemory on a
 * VirtualClock, refused non-HTTP addresses, and scaling to a label's size and content mode. The
 * fixture waits for each answer by pumping the event loop. holdReplies and releaseReplies let a
 * test act while a download is still in flight. Per-path request counts from the server show
 * whether an answer reached the network or came from the cache.
 */
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QThread>

#include <gtest/gtest.h>

#include "Communication/CurlHttpTransport.h"
#include "Door/device/VirtualClock.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "ScreenTestSupport.h"
#include "ViewController/Base/HomePictures.h"
#include "ViewController/Home/AdvertisingViewController.h"
#include "support/CommunityServer/CommunityServer.h"
#include "support/TestSupport.h"

namespace briarton::test {
namespace {

// Reads a demo picture's bytes from the test data folder, to compare with what the cache keeps; a
// file that cannot be opened yields an empty string.
std::string demoPictureBytes(const std::string& name) {
    std::ifstream in(std::filesystem::path(BRIARTON_TEST_DATA_DIR) / "pictures" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A 7×7 gray pixmap, a size no demo picture has, so a label still showing 7×7 is still showing its
// placeholder.
QPixmap placeholder() {
    QPixmap pixmap(7, 7);
    pixmap.fill(Qt::gray);
    return pixmap;
}

// What one answer of load brought, with whether its callback ran on the application's main thread.
struct Delivery {
    QImage image;
    bool fromCache = false;
    bool onMainThread = false;
};

class ImageDownloaderTest : public ::testing::Test {
protected:
    // Clears whatever the server recorded before the test body, so each requestsOf count covers
    // only this test's requests.
    ImageDownloaderTest() { server.clearRequests(); }

    QString url(const std::string& name) const { return QString::fromStdString(server.pictureUrl(name)); }
    std::size_t requestsOf(const std::string& name) const { return server.countOf("/pictures/" + name); }

    // Asks for the address and runs the event loop until the answer came.
    std::optional<Delivery> loadAndWait(ImageDownloader& with, const QString& address) {
        // The receiver lives only for this call, and the callback writes the local delivery by
        // reference, so the answer must come before return; if pumpUntil stops first, nullopt is
        // returned, which the tests check with ASSERT_TRUE.
        QObject receiver;
        std::optional<Delivery> delivery;
        with.load(address, &receiver, [&](const QImage& image, bool fromCache) {
            delivery = Delivery{image, fromCache, QThread::currentThread() == qApp->thread()};
        });
        pumpUntil([&] { return delivery.has_value(); });
        return delivery;
    }

    // Members are built in declaration order and destroyed in reverse, so the downloader, built
    // last from the cache folder and the transport, is destroyed before both.
    CommunityServer server{Dict::object()};
    TemporaryDirectory caches;
    CurlHttpTransport transport;
    std::unique_ptr<ImageDownloader> downloader = std::make_unique<ImageDownloader>(caches.path(), transport);
};

// The name depends only on the address text, so a new downloader over the same folder finds the
// file an earlier one wrote.
TEST(ImageCacheName, IsTheLowerCaseMd5OfTheAddressText) {
    EXPECT_EQ(ImageDownloader::cacheFileName(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // The UTF-8 bytes of the text, not its UTF-16 code units.
    EXPECT_EQ(ImageDownloader::cacheFileName(QStringLiteral("é")), QStringLiteral("66ddcd97cfdeabb2f6fb8a999b4bc76f"));
}

// The second answer comes from the same downloader and the third from a new one over the same
// folder; fromCache and a request count that stays 1 show neither reached the server.
TEST_F(ImageDownloaderTest, KeepsADownloadInTheCacheAndServesItAgainWithoutARequest) {
    const auto first = loadAndWait(*downloader, url("garden.png"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->image.size(), QSize(640, 400));
    EXPECT_FALSE(first->fromCache);
    EXPECT_TRUE(first->onMainThread);
    EXPECT_EQ(requestsOf("garden.png"), 1u);

    // The file holds the bytes as downloaded, under the address's digest, for the owner only.
    const auto file = caches / "ImageCache" / ImageDownloader::cacheFileName(url("garden.png")).toStdString();
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), demoPictureBytes("garden.png"));
    // Masking with perms::all keeps only the nine permission bits, so the file must be exactly
    // 0600: read and write for the owner, nothing for group or others.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const auto second = loadAndWait(*downloader, url("garden.png"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->image.size(), QSize(640, 400));
    EXPECT_TRUE(second->fromCache);

    // A new start of the app finds the file.
    downloader = std::make_unique<ImageDownloader>(caches.path(), transport);
    const auto afterRestart = loadAndWait(*downloader, url("garden.png"));
    ASSERT_TRUE(afterRestart);
    EXPECT_EQ(afterRestart->image.size(), QSize(640, 400));
    EXPECT_TRUE(afterRestart->fromCache);
    EXPECT_EQ(requestsOf("garden.png"), 1u);
}

TEST_F(ImageDownloaderTest, TwoScreensAskingForOneAddressAtOnceCauseOneDownload) {
    // Holding the reply keeps the first download in flight while all three ask, so the second and
    // third can only join it.
    server.holdReplies("/pictures/pool.png");
    QLabel first;
    QLabel second;
    downloader->setImage(&first, url("pool.png"), placeholder());
    downloader->setImage(&second, url("pool.png"), placeholder());
    // Answered in the order asked: whoever asks later finds the earlier ones served.
    QObject third;
    std::vector<QSize> shownWhenTheThirdIsAnswered;
    // Records what both labels show at the moment the third answer arrives; the picture in both
    // proves they were served before it.
    downloader->load(url("pool.png"), &third, [&](const QImage&, bool) {
        shownWhenTheThirdIsAnswered = {first.pixmap().size(), second.pixmap().size()};
    });
    ASSERT_TRUE(server.waitForRequests("/pictures/pool.png", 1));
    // While the reply is held, the label still shows the 7×7 placeholder.
    EXPECT_EQ(first.pixmap().size(), QSize(7, 7));
    server.releaseReplies("/pictures/pool.png");

    EXPECT_TRUE(pumpUntil([&] { return !shownWhenTheThirdIsAnswered.empty(); }));
    // pool.png is 400×640, and both labels got it from the single request.
    EXPECT_EQ(shownWhenTheThirdIsAnswered, (std::vector<QSize>{QSize(400, 640), QSize(400, 640)}));
    EXPECT_EQ(requestsOf("pool.png"), 1u);
}

TEST_F(ImageDownloaderTest, AFailedDownloadShowsThePlaceholderCachesNothingAndIsTriedAgainOnlyAfterAWhile) {
    struct Case {
        const char* name;
        ScriptedReply reply;
    };
    // Three kinds of failure: an error page, an empty server error, and a 200 whose body is not a
    // picture, which can only be caught by decoding, not by status.
    const Case cases[] = {
        {"not found", {404, "<html>not found</html>"}},
        {"server error", {500, ""}},
        {"success that is no picture", {200, "<html>a login page</html>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own downloader, clock and cleared request log, all starting at the
        // same moment, so no case sees another's failure or requests.
        VirtualClock clock(Date{} + std::chrono::hours(24 * 365 * 50));
        downloader = std::make_unique<ImageDownloader>(caches.path(), transport, std::nullopt, &clock);
        server.clearRequests();
        server.scriptReply("/pictures/lobby.png", c.reply);
        QLabel label;
        downloader->setImage(&label, url("lobby.png"), placeholder());
        // Rides on the label's download, so its answer says when the label's has come.
        const auto delivery = loadAndWait(*downloader, url("lobby.png"));
        ASSERT_TRUE(delivery);
        EXPECT_TRUE(delivery->image.isNull());
        EXPECT_EQ(requestsOf("lobby.png"), 1u);
        EXPECT_EQ(label.pixmap().size(), QSize(7, 7));
        // None of the three failures writes a cache file.
        EXPECT_FALSE(std::filesystem::exists(downloader->cacheFile(url("lobby.png"))));

        // Every redraw of the row asks again; within the while the failure is remembered.
        clock.advance(ImageDownloader::kFailureMemory - std::chrono::seconds(1));
        for (int redraw = 0; redraw < 5; ++redraw) {
            downloader->setImage(&label, url("lobby.png"), placeholder());
            const auto again = loadAndWait(*downloader, url("lobby.png"));
            ASSERT_TRUE(again);
            EXPECT_TRUE(again->image.isNull());
        }
        EXPECT_EQ(requestsOf("lobby.png"), 1u) << "no download again while the failure is remembered";
        EXPECT_EQ(label.pixmap().size(), QSize(7, 7));

        // The clock is now exactly kFailureMemory past the failure, which ends the memory. The
        // retry is expected to get the real 640×400 picture, so the scripted reply must have
        // answered only the first request.
        clock.advance(std::chrono::seconds(1));
        downloader->setImage(&label, url("lobby.png"), placeholder());
        EXPECT_TRUE(pumpUntil([&] { return label.pixmap().size() == QSize(640, 400); }));
        EXPECT_EQ(requestsOf("lobby.png"), 2u);
        // Removing the file keeps the next case from being answered from the cache without any
        // request.
        std::filesystem::remove(downloader->cacheFile(url("lobby.png")));
    }
}

TEST_F(ImageDownloaderTest, ShowsAPictureLargerThanAServerReplyUpToTheLargestPicture) {
    // Noise does not compress: a PNG past the 4 MB of a server reply.
    QImage noise(1200, 1200, QImage::Format_ARGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            // A linear congruential step. Unsigned arithmetic wraps modulo 2^32, and the fixed
            // seed gives the same image on every run.
            seed = seed * 1664525u + 1013904223u;
            line[x] = seed;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(noise.save(&buffer, "PNG"));
    ASSERT_GT(bytes.size(), 4 * 1024 * 1024);
    // The picture must still fit under kLargestPicture, or this would test a refusal instead.
    ASSERT_LT(bytes.size(), ImageDownloader::kLargestPicture);
    server.addPicture("large.png", bytes.toStdString());

    const auto delivery = loadAndWait(*downloader, url("large.png"));
    ASSERT_TRUE(delivery);
    EXPECT_EQ(delivery->image.size(), QSize(1200, 1200));
}

TEST_F(ImageDownloaderTest, ACacheFileThatDoesNotDecodeIsDownloadedAgainAndReplaced) {
    // Written before any load: a PNG signature followed by junk, so the file looks like a picture
    // but does not decode.
    std::ofstream(downloader->cacheFile(url("gate.png")), std::ios::binary) << "\x89PNG\r\n truncated";
    const auto delivery = loadAndWait(*downloader, url("gate.png"));
    ASSERT_TRUE(delivery);
    EXPECT_EQ(delivery->image.size(), QSize(640, 400));
    // Not from the cache: the broken file was passed over and the picture was downloaded.
    EXPECT_FALSE(delivery->fromCache);
    std::ifstream in(downloader->cacheFile(url("gate.png")), std::ios::binary);
    // The download replaced the junk with its own bytes.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), demoPictureBytes("gate.png"));
}

TEST_F(ImageDownloaderTest, LoadsOnlyHttpAndHttpsAddresses) {
    // A picture on this machine that a file address would reach.
    const auto local = caches / "local.png";
    std::ofstream(local, std::ios::binary) << demoPictureBytes("garden.png");
    // A file address, Qt resource paths, a data address, ftp, http with no host, and an empty
    // string; the file address points at a real picture, so a null answer shows refusal rather
    // than a missing file.
    const QString refused[] = {
        QString::fromStdString("file://" + local.string()),
        QStringLiteral("qrc:/images/icon_back.png"),
        QStringLiteral(":/images/icon_back.png"),
        QStringLiteral("data:image/png;base64,iVBORw0KGgo="),
        QStringLiteral("ftp://127.0.0.1/garden.png"),
        QStringLiteral("http:///garden.png"),
        QString(),
    };
    for (const QString& address : refused) {
        SCOPED_TRACE(address.toStdString());
        const auto delivery = loadAndWait(*downloader, address);
        ASSERT_TRUE(delivery);
        EXPECT_TRUE(delivery->image.isNull());
        QLabel label;
        downloader->setImage(&label, address, placeholder());
        // Lets any queued delivery run before the label is checked.
        pumpPending();
        EXPECT_EQ(label.pixmap().size(), QSize(7, 7));
    }
    // None of these addresses led to a request.
    EXPECT_TRUE(server.requests().empty());
}

// A label deleted while its download is held gets nothing. A label given another address shows
// only that one, even when the first address's picture arrives later.
TEST_F(ImageDownloaderTest, DeliveryNeverReachesADeletedLabelAndALabelShowsTheAddressItAskedForLast) {
    server.holdReplies("/pictures/garden.png");
    auto gone = std::make_unique<QLabel>();
    QLabel reused;
    downloader->setImage(gone.get(), url("garden.png"), placeholder());
    downloader->setImage(&reused, url("garden.png"), placeholder());
    ASSERT_TRUE(server.waitForRequests("/pictures/garden.png", 1));
    // Deleted while the garden download is still held.
    gone.reset();
    // The row is reused for another picture before the first arrives.
    downloader->setImage(&reused, url("pool.png"), placeholder());
    // pool.png is not held, so it arrives first, at 400×640.
    EXPECT_TRUE(pumpUntil([&] { return reused.pixmap().size() == QSize(400, 640); }));
    server.releaseReplies("/pictures/garden.png");
    // Joins the held download, so its answer comes together with the label's.
    const auto garden = loadAndWait(*downloader, url("garden.png"));
    ASSERT_TRUE(garden);
    EXPECT_EQ(garden->image.size(), QSize(640, 400));
    // The late garden picture did not replace pool on the reused label.
    EXPECT_EQ(reused.pixmap().size(), QSize(400, 640));
    // The two labels' requests for garden shared one download.
    EXPECT_EQ(requestsOf("garden.png"), 1u);
}

// Also again when the label is laid out after its picture came, as a page of a carousel not yet
// shown is; the placeholder of a later address is left as it is.
TEST_F(ImageDownloaderTest, ScalesThePictureToTheLabelWhenAskedAndAgainWhenTheLabelIsLaidOut) {
    using Mode = ImageDownloader::ContentMode;
    // Scaling 640×400 into 100×100 to fit uses 100/640, giving 100×62; into 200×50 it uses 50/400,
    // giving 80×50. Fill takes the larger ratio: 100/400 gives 160×100, and 200/640 gives 200×125;
    // each is then cropped to the label's size.
    const struct {
        const char* name;
        Mode mode;
        QSize shown;
        QSize shownLaidOut;
    } cases[] = {
        {"as it is", Mode::Original, {640, 400}, {640, 400}},
        {"whole inside the label", Mode::ScaleAspectFit, {100, 62}, {80, 50}},
        {"filling the label", Mode::ScaleAspectFill, {100, 100}, {200, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLabel label;
        label.resize(100, 100);
        downloader->setImage(&label, url("garden.png"), placeholder(), c.mode);
        EXPECT_TRUE(pumpUntil([&] { return label.pixmap().size() == c.shown; }));

        // Resizing and showing the label lays it out again, and the kept picture must be scaled
        // anew.
        label.resize(200, 50);
        label.show();
        EXPECT_TRUE(pumpUntil([&] { return label.pixmap().size() == c.shownLaidOut; }));

        // A refused address after the picture: the placeholder must survive the resize below
        // instead of giving way to the garden picture.
        downloader->setImage(&label, QStringLiteral("file:///etc/hostname"), placeholder(), c.mode);
        label.resize(300, 300);
        pumpPending();
        EXPECT_EQ(label.pixmap().size(), QSize(7, 7));
    }
}

// A screen built again (another community, the next login) shows its pictures at the sizes it showed
// them before: they are scaled once, and a label of another size or mode gets its own.
TEST_F(ImageDownloaderTest, APictureShownAgainAtTheSameSizeIsNotScaledAgain) {
    using Mode = ImageDownloader::ContentMode;
    // Shows garden in a new label of the given size and mode, waits until the placeholder is gone,
    // and returns the pixmap; the label is deleted on return.
    const auto shownIn = [&](QSize size, Mode mode) {
        auto label = std::make_unique<QLabel>();
        label->resize(size);
        downloader->setImage(label.get(), url("garden.png"), placeholder(), mode);
        EXPECT_TRUE(pumpUntil([&] { return label->pixmap().size() != QSize(7, 7); }));
        return label->pixmap();
    };
    const QPixmap first = shownIn({100, 100}, Mode::ScaleAspectFill);
    const QPixmap again = shownIn({100, 100}, Mode::ScaleAspectFill);
    // An equal cacheKey means the second label got the same pixmap the first one showed, not a new
    // scaling.
    EXPECT_EQ(again.cacheKey(), first.cacheKey()) << "the scaled picture of the first label";
    const QPixmap larger = shownIn({200, 50}, Mode::ScaleAspectFill);
    EXPECT_EQ(larger.size(), QSize(200, 50));
    const QPixmap whole = shownIn({100, 100}, Mode::ScaleAspectFit);
    EXPECT_EQ(whole.size(), QSize(100, 62));
    // All four labels were served from one download.
    EXPECT_EQ(requestsOf("garden.png"), 1U);
}

// A label that showed a picture and then gets its placeholder for want of an address (an account
// whose portrait was removed, a reused row) keeps showing the placeholder.
TEST_F(ImageDownloaderTest, APictureOfNoAddressKeepsThePlaceholderWhenTheLabelIsResizedOrAnEarlierPictureComes) {
    // showDecodedPicture is used here with this downloader made the shared one.
    ImageDownloader::setShared(downloader.get());
    // The bundled pic.png is what a label shows when there is no address; cacheKey tells this
    // exact pixmap apart from others.
    const QPixmap shownForNoAddress = uikit::imageNamed(QStringLiteral("pic.png"));
    QLabel label;
    label.resize(100, 100);
    showDecodedPicture(&label, url("garden.png"), "pic.png");
    // Fill in a 100×100 label gives exactly the label's size.
    ASSERT_TRUE(pumpUntil([&] { return label.pixmap().size() == QSize(100, 100); }));

    showDecodedPicture(&label, QString(), "pic.png");
    // The relayout must not rescale the garden picture back over the placeholder.
    label.resize(200, 50);
    label.show();
    pumpPending();
    EXPECT_EQ(label.pixmap().cacheKey(), shownForNoAddress.cacheKey()) << "the resize brought the earlier picture back";

    // Held so the pool picture can only arrive after the label's address has been cleared.
    server.holdReplies("/pictures/pool.png");
    showDecodedPicture(&label, url("pool.png"), "pic.png");
    ASSERT_TRUE(server.waitForRequests("/pictures/pool.png", 1));
    showDecodedPicture(&label, QString(), "pic.png");
    server.releaseReplies("/pictures/pool.png");
    // Joins the held download, so its answer comes together with the label's.
    ASSERT_TRUE(loadAndWait(*downloader, url("pool.png")));
    EXPECT_EQ(label.pixmap().cacheKey(), shownForNoAddress.cacheKey()) << "the picture asked for before came over it";
}

// Whether addAdImage comes before or after the view loads, the given pixmap must stay over the
// picture downloaded from the advertisement's address.
TEST_F(ImageDownloaderTest, TheAdvertisementShowsAGivenPictureOverItsAddressBeforeAndAfterItsViewLoads) {
    ImageDownloader::setShared(downloader.get());
    QPixmap given(8, 8);
    given.fill(Qt::green);
    for (const bool givenBeforeTheView : {true, false}) {
        SCOPED_TRACE(givenBeforeTheView ? "given before the view" : "given after the view");
        server.holdReplies("/pictures/pool.png");
        // Built with new and deleted at the end of each round, so each order gets a fresh
        // advertisement.
        auto* advertisement = new AdvertisingViewController;
        advertisement->setUrl(url("pool.png"));
        advertisement->setRunningTime(QStringLiteral("60"));
        if (givenBeforeTheView) {
            advertisement->addAdImage(given);
        }
        advertisement->view()->resize(320, 568);
        if (!givenBeforeTheView) {
            // The address's download has gone out before the picture is given.
            ASSERT_TRUE(server.waitForRequests("/pictures/pool.png", 1));
            advertisement->addAdImage(given);
        }
        server.releaseReplies("/pictures/pool.png");
        ASSERT_TRUE(loadAndWait(*downloader, url("pool.png")));
        // A resize after the download must not bring the address's picture back.
        advertisement->view()->resize(300, 500);
        pumpPending();
        EXPECT_EQ(advertisement->adImageView()->pixmap().cacheKey(), given.cacheKey())
            << "the address's picture came over the given one";
        delete advertisement;
    }
}

TEST_F(ImageDownloaderTest, ReportsProgressOnTheMainThreadAlsoWithoutAnAnnouncedLength) {
    const std::string bytes = demoPictureBytes("pool.png");
    // Sent without a length, so the expected length is reported as -1; sized.png reports its byte
    // count.
    server.addPicture("stream.png", bytes, /*announceLength=*/false);
    server.addPicture("sized.png", bytes);
    for (const auto& [name, expectedLength] : {std::pair{"stream.png", std::int64_t{-1}},
                                               std::pair{"sized.png", std::int64_t(bytes.size())}}) {
        SCOPED_TRACE(name);
        QObject receiver;
        std::int64_t lastReceived = 0;
        std::int64_t lastExpected = 0;
        bool offMainThread = false;
        bool done = false;
        downloader->load(
            url(name), &receiver, [&](const QImage&, bool) { done = true; },
            [&](std::int64_t received, std::int64_t expected) {
                // A single progress call off the main thread sets the flag for good.
                offMainThread |= QThread::currentThread() != qApp->thread();
                lastReceived = received;
                lastExpected = expected;
            });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        EXPECT_FALSE(offMainThread);
        // The last progress report counts every byte of the picture.
        EXPECT_EQ(lastReceived, std::int64_t(bytes.size()));
        EXPECT_EQ(lastExpected, expectedLength);
    }
}

}  // namespace
}  // namespace briarton::test
