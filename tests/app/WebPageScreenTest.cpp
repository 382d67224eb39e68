// The web page screens in a real browser against the demo community's pages: a page that asks for
// a photo gets the uploaded file's id, a payment is answered at once with the desktop's failure, a
// page from a server off the allowed list reaches nothing and gets no bridge, however it was
// reached, nor does a frame of another site inside an accepted page, nor another site that an
// accepted page reaches and that answers with a redirect to a command, a missing page shows the
// not-found picture, so does a page that never answers once the request time-out has passed, the
// shop tab loads its home page with the shop token, a failed upload is told by the screen that
// asked, when that screen is in front, and a photo a page asks for from behind another screen opens
// no sheet.
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <httplib.h>

#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/Log.h"
#include "Platform/Qt/TokenOrigins.h"
#include "Platform/Qt/UIKit/ActionSheet.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/ActivityIndicatorView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/PhotoIntake.h"
#include "ViewController/CommonView/ShoppingWebViewController.h"
#include "ViewController/CommonView/WebBridge/PaymentGateway.h"
#include "ViewController/CommonView/WebPageSource.h"
#include "ViewController/CommonView/WebPageView.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Routing/ModuleLinkDispatch.h"
#include "ViewController/TabBar/CMTabBar.h"
#include "ViewController/TabBar/CMTabBarController.h"
#include "ViewController/TabBar/CMTabBarButton.h"
#include "app/BusinessScreenTest.h"
#include "app/CapturedLog.h"
#include "app/HeldCameraWorker.h"
#include "app/PhotoFiles.h"

namespace briarton::test {
namespace {

// The browser starts its own processes: its first page may take a while on a loaded machine.
constexpr int kWebPageWait = 60000;
constexpr const char* kWebUploadPath = "/ws/appUpload/appUploadFile";

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWebPageWait); }

// The browser paints a shown page a moment later; only the saved pictures need that.
void saveShownPage(QWidget* window, const QString& name) {
    QTest::qWait(400);
    saveScreenshot(window, name);
}

// The page's script result, waited for.
QString evaluate(WebPageView* view, const QString& script) {
    std::optional<QString> result;
    view->evaluate(script, [&result](const QString& value) { result = value; });
    EXPECT_TRUE(waitFor([&] { return result.has_value(); })) << script.toStdString();
    return result.value_or(QString());
}

// What the demo page recorded of its callbacks, as a JSON list of {kind, text}.
Dict bridgeResults(WebPageView* view) {
    return Dict::parse(evaluate(view, QStringLiteral("JSON.stringify(window.bridgeResults || [])")).toStdString(),
                       nullptr, false);
}

// The bridge's functions and channel as the shown page sees them: an accepted page has the
// functions, and no page's script reaches the channel they call through.
std::string bridgeObjects(WebPageView* view) {
    return evaluate(view, QStringLiteral("[typeof window.wxPay, typeof window.clickTakePhoto, typeof window.qt].join()"))
        .toStdString();
}
constexpr const char* kWithBridge = "function,function,undefined";
constexpr const char* kWithoutBridge = "undefined,undefined,undefined";

// The payments a page got through to the client, answered as the desktop answers them.
class RecordingPaymentGateway : public PaymentGateway {
public:
    void send(const PaymentRequest& request, Done done) override {
        prepayIds.push_back(request.prepayId);
        done(UnavailablePaymentGateway::kUnavailable);
    }
    std::vector<std::string> prepayIds;
};

class WebPageScreen : public BusinessScreenTest {
protected:
    WebPageScreen() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        origin = server.origin();
        other = origin;
        other.replace(other.find("127.0.0.1"), 9, "localhost");
        allowBridgeFor(origin);
        navigation = new CMTNavigationController(new BaseViewController);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
    }
    ~WebPageScreen() override { setWebPageSource({}); }

    // Pages of this one origin get the token and the bridge, and pay through the test's payments.
    void allowBridgeFor(const std::string& allowedOrigin) {
        const TokenOrigins allowed({allowedOrigin});
        WebPageSource source;
        source.mayUseBridge = [allowed](const std::string& url) { return allowed.mayReceiveToken(url); };
        source.mayReceiveToken = source.mayUseBridge;
        source.payment = &payments;
        // A page gives up only after the wait of these tests: the first page of a loaded machine
        // is slow, the more so one that waits on many other loads. The time-out's own test
        // shortens it.
        source.pageTimeout = std::chrono::milliseconds(kWebPageWait);
        setWebPageSource(std::move(source));
    }

    WebViewController* open(const std::string& address) {
        auto* page = new WebViewController;
        page->setHidesBottomBarWhenPushed(true);
        page->setWebURL(QString::fromStdString(address));
        navigation->pushViewController(page, false);
        return page;
    }

    void tapSheetButton(int index) {
        auto* button = window.findChild<QPushButton*>(QStringLiteral("actionSheetButton%1").arg(index));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    bool pageShown(WebViewController* page) {
        return waitFor([page] { return page->pageView()->isShowingPage() && !page->titleLabel()->text().isEmpty(); });
    }

    // Asks the page for a photo and answers its sheet with "相册" and the file, as a user does.
    void choosePhotoFile(WebViewController* page, const std::filesystem::path& file) {
        evaluate(page->pageView(), QStringLiteral("document.getElementById('photo').click(); 'clicked'"));
        answerPhotoSheet(page, file);
    }
    // Answers the page's photo sheet, once it shows, with "相册" and the file.
    void answerPhotoSheet(WebViewController* page, const std::filesystem::path& file) {
        ASSERT_TRUE(waitFor([&] { return window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet")); }));
        EXPECT_FALSE(page->isRefresh()) << "the page may not navigate while its photo is chosen";
        const int library = PhotoIntake::cameraAvailable() ? 1 : 0;
        auto* sheet = window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet"));
        if (library == 1) {
            EXPECT_EQ(sheet->buttonTitleAtIndex(0), QStringLiteral("拍照"));
        }
        ASSERT_EQ(sheet->buttonTitleAtIndex(library), QStringLiteral("相册"));
        tapSheetButton(library);
        ASSERT_TRUE(answerPhotoChooser(*page->photoIntake(), QString::fromStdString(file.string())));
    }

    // The shop tab's page as the root of the window, loaded; a login stores the account, whose user
    // type goes with the shop address.
    void openShop(ShoppingWebViewController*& shop) {
        SystemAccountManager& accounts = business.systemAccountManager();
        accounts.requestLoginWithTel(std::string(kDemoOwner), std::string(kDemoPassword));
        ASSERT_TRUE(waitFor([&] { return accounts.systemAccountWithUserID(accounts.curLoginAccountUserID()) != nullptr; }));
        accounts.setCurShoppingAccountToken("shop-13800000001");
        shop = new ShoppingWebViewController;
        shop->setTitle(QStringLiteral("社区购"));
        shop->setWebURL(QString::fromStdString(origin + "/backend/pages/shop/?"));
        window.setRootViewController(new CMTNavigationController(shop));
        ASSERT_TRUE(waitFor([shop] { return shop->pageView()->isShowingPage(); }));
    }


    // Sends the shown page to the address and waits until a page of the given host has loaded.
    bool goTo(WebViewController* page, const std::string& address, const QString& host) {
        leave(page);
        evaluate(page->pageView(), QStringLiteral("location.href = %1; 1").arg(QString::fromStdString(Dict(address).dump())));
        return arrivedAt(page, host);
    }
    // Marks the shown document as one being left: until the next one has come, the browser goes on
    // showing it, loaded and at the address the next one may have as well.
    void leave(WebViewController* page) { evaluate(page->pageView(), QStringLiteral("window.leftBehind = true; 1")); }
    // A document of the host that has loaded, not one left behind.
    bool arrivedAt(WebViewController* page, const QString& host) {
        WebPageView* view = page->pageView();
        return waitFor([&] {
            return view->webView()->url().host() == host &&
                   evaluate(view, QStringLiteral("location.hostname + ' ' + document.readyState + "
                                                 "(window.leftBehind ? ' left' : '')")) == host + " complete";
        });
    }

    std::string origin;
    std::string other;  // the same server under another name: another origin
    RecordingPaymentGateway payments;
    TemporaryDirectory photos;
    uikit::NavigationController* navigation;

public:
    std::filesystem::path photosFolder() const { return photos.path(); }
    CommunityServer& communityServer() { return server; }
};

TEST_F(WebPageScreen, APageAsksForAPhotoAndReceivesTheUploadedFileId) {
    WebViewController* page = open(origin + "/backend/pages/shop/");
    ASSERT_TRUE(pageShown(page));
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("社区购")) << "the page's own title";
    saveShownPage(&window, QStringLiteral("web-page"));

    // A picture stored on its side, as a camera leaves it, with a place and a comment.
    ASSERT_TRUE(PhotoFiles::write(photos / "sideways.jpg", PhotoFiles::jpegWithExif(60, 20, QColor(231, 85, 25))));
    choosePhotoFile(page, photos / "sideways.jpg");

    ASSERT_TRUE(waitFor([&] { return bridgeResults(page->pageView()).size() == 1; }));
    const Dict result = bridgeResults(page->pageView())[0];
    EXPECT_EQ(result["kind"], "photo");
    const Dict photo = Dict::parse(result["text"].get<std::string>());
    EXPECT_EQ(photo["status"], "0");
    EXPECT_GT(photo["bytes"].get<int>(), 0) << "the photo itself, as Base64";
    ASSERT_EQ(server.countOf(kWebUploadPath), 1u);
    EXPECT_EQ(server.requestsTo(kWebUploadPath)[0].parts.size() >= 2, true);
    EXPECT_TRUE(photo["fileId"].is_string() && !photo["fileId"].get<std::string>().empty());
    EXPECT_TRUE(page->isRefresh()) << "the page is given back";
    saveShownPage(&window, QStringLiteral("web-page-photo-result"));

    // The page and the server get the picture upright and alone, as a form's photo goes.
    const QByteArray handed = QByteArray::fromBase64(evaluate(page->pageView(), QStringLiteral("window.lastPhoto")).toLatin1());
    const Dict upload = server.data()["uploads"].back();
    const auto& stored = upload.at("bytes").get_binary();
    const QByteArray uploaded(reinterpret_cast<const char*>(stored.data()), qsizetype(stored.size()));
    for (const QByteArray& bytes : {handed, uploaded}) {
        EXPECT_TRUE(bytes.startsWith("\xff\xd8")) << "a JPEG";
        EXPECT_TRUE(holdsNothingButThePicture(bytes));
        EXPECT_EQ(QImage::fromData(bytes).size(), QSize(20, 60)) << "turned as its orientation says";
    }
}

TEST_F(WebPageScreen, APageGetsAPngPhotoWithoutItsTexts) {
    WebViewController* page = open(origin + "/backend/pages/shop/");
    ASSERT_TRUE(pageShown(page));
    ASSERT_TRUE(PhotoFiles::write(photos / "noted.png", PhotoFiles::pngWithText(30, 40, QColor(20, 120, 220))));
    choosePhotoFile(page, photos / "noted.png");
    ASSERT_TRUE(waitFor([&] { return bridgeResults(page->pageView()).size() == 1; }));
    const QByteArray handed = QByteArray::fromBase64(evaluate(page->pageView(), QStringLiteral("window.lastPhoto")).toLatin1());
    EXPECT_TRUE(handed.startsWith("\xff\xd8")) << "a JPEG";
    EXPECT_TRUE(holdsNothingButThePicture(handed));
    const QImage picture = QImage::fromData(handed);
    EXPECT_EQ(picture.size(), QSize(30, 40));
    EXPECT_TRUE(picture.textKeys().isEmpty());
}

// A page that asks for a photo again while its first one is going up: the first one's upload waits
// behind the waiting sign, the second ask waits for its answer (a second sheet dismissed meanwhile
// used to end the first one's wait: the server stored the photo and the page never heard), and each
// answer reaches the page, in turn.
TEST_F(WebPageScreen, APhotoAskedWhileTheLastGoesUpWaitsForItsAnswerAndEachReachesThePage) {
    CapturedLog log;
    WebViewController* page = open(origin + "/backend/pages/shop/");
    ASSERT_TRUE(pageShown(page));
    ASSERT_TRUE(PhotoFiles::write(photos / "first.jpg", PhotoFiles::jpegWithExif(60, 20, QColor(231, 85, 25))));
    ASSERT_TRUE(PhotoFiles::write(photos / "second.png", PhotoFiles::pngWithText(30, 40, QColor(20, 120, 220))));
    server.holdReplies(kWebUploadPath);
    choosePhotoFile(page, photos / "first.jpg");
    ASSERT_TRUE(waitFor([&] { return server.countOf(kWebUploadPath) == 1; }));
    const QPointer<uikit::ProgressOverlay> waiting = uikit::ProgressOverlay::of(navigation);
    EXPECT_TRUE(waiting && waiting->isVisible()) << "no waiting sign while the photo goes up";
    saveShownPage(&window, QStringLiteral("web-page-photo-going-up"));

    // The page's button pressed again meanwhile, by its own script.
    evaluate(page->pageView(), QStringLiteral("document.getElementById('photo').click(); 'clicked'"));
    const auto photoSheet = [this]() -> uikit::ActionSheet* {
        auto* sheet = window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet"));
        return sheet && sheet->isVisible() ? sheet : nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return photoSheet() || log.contains("waits for its answer"); }));
    if (uikit::ActionSheet* second = photoSheet()) {
        tapSheetButton(second->cancelButtonIndex());
    }
    server.releaseReplies(kWebUploadPath);
    ASSERT_TRUE(waitFor([&] { return bridgeResults(page->pageView()).size() == 1; }))
        << "the first photo's answer never reached the page";
    const Dict first = Dict::parse(bridgeResults(page->pageView())[0]["text"].get<std::string>());
    EXPECT_EQ(first["status"], "0");
    EXPECT_FALSE(page->isRefresh()) << "the page's second photo still waits";

    answerPhotoSheet(page, photos / "second.png");
    ASSERT_TRUE(waitFor([&] { return bridgeResults(page->pageView()).size() == 2; }));
    const Dict second = Dict::parse(bridgeResults(page->pageView())[1]["text"].get<std::string>());
    EXPECT_EQ(second["status"], "0");
    EXPECT_EQ(server.countOf(kWebUploadPath), 2u);
    EXPECT_NE(first["fileId"], second["fileId"]) << "each answer is its own upload's";
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(
                  evaluate(page->pageView(), QStringLiteral("window.lastPhoto")).toLatin1())).size(),
              QSize(30, 40))
        << "the second answer carries the second photo";
    EXPECT_TRUE(page->isRefresh()) << "the page is given back";
    EXPECT_EQ(photoSheet(), nullptr);
    saveShownPage(&window, QStringLiteral("web-page-two-photo-results"));
}

TEST_F(WebPageScreen, APaymentIsAnsweredAtOnceWithTheFailureAndACancelledPhotoGivesThePageBack) {
    WebViewController* page = open(origin + "/backend/pages/shop/");
    ASSERT_TRUE(pageShown(page));
    evaluate(page->pageView(), QStringLiteral("document.getElementById('pay').click(); 'clicked'"));
    ASSERT_TRUE(waitFor([&] { return bridgeResults(page->pageView()).size() == 1; }));
    EXPECT_EQ(bridgeResults(page->pageView())[0], Dict({{"kind", "pay"}, {"text", "get_brand_wcpay_request:fail"}}));

    // The same command as an address, with the photo's index missing: the alert, nothing else.
    evaluate(page->pageView(),
             QStringLiteral("location.href = 'xdcj://clickTakePhoto#/' + encodeURIComponent('{\"fileType\":\"1\"}'); 1"));
    ASSERT_TRUE(waitFor([&] { return window.findChild<uikit::AlertView*>(); }));
    EXPECT_EQ(window.findChild<uikit::AlertView*>()->message(), QStringLiteral("参数异常"));
    window.findChild<uikit::AlertView*>()->dismissWithClickedButtonIndex(0);

    evaluate(page->pageView(), QStringLiteral("clickTakePhoto(1, 1001); 1"));
    ASSERT_TRUE(waitFor([&] { return window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet")); }));
    tapSheetButton(window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet"))->cancelButtonIndex());
    EXPECT_TRUE(page->isRefresh()) << "a cancelled choice leaves the page usable";
    EXPECT_EQ(page->fileType(), QStringLiteral("1001")) << "the text form of the page's value";
    EXPECT_EQ(server.countOf(kWebUploadPath), 0u);
}

TEST_F(WebPageScreen, APageOffTheAllowedServersReachesNothing) {
    WebViewController* page = open(other + "/backend/pages/shop/");
    ASSERT_TRUE(pageShown(page));
    EXPECT_EQ(bridgeObjects(page->pageView()), kWithoutBridge) << "a page opened on another origin has no bridge at all";
    evaluate(page->pageView(), QStringLiteral("document.getElementById('photo').click();"
                                              "document.getElementById('pay').click();"
                                              "location.href = 'xdcj://wxPay#/{}'; 1"));
    QTest::qWait(1500);
    EXPECT_EQ(window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet")), nullptr);
    EXPECT_EQ(window.findChild<uikit::AlertView*>(), nullptr);
    EXPECT_TRUE(bridgeResults(page->pageView()).empty());
    EXPECT_TRUE(page->isRefresh());
}

// Every navigation decides anew whether the page gets the bridge: a link or a redirect to another
// origin leaves it without, a link or a redirect back gives it again.
TEST_F(WebPageScreen, OnlyPagesOfAnAcceptedOriginGetTheBridgeHoweverTheyAreReached) {
    WebViewController* page = open(origin + "/backend/pages/shop/");
    ASSERT_TRUE(pageShown(page));
    WebPageView* view = page->pageView();
    EXPECT_EQ(bridgeObjects(view), kWithBridge);

    ASSERT_TRUE(goTo(page, other + "/backend/pages/shop/item?id=V1", QStringLiteral("localhost")));
    EXPECT_EQ(bridgeObjects(view), kWithoutBridge) << "after a link";
    ASSERT_TRUE(goTo(page, origin + "/backend/pages/shop/item?id=W3", QStringLiteral("127.0.0.1")));
    EXPECT_EQ(bridgeObjects(view), kWithBridge) << "after a link back to an accepted page";

    const auto redirect = [](const std::string& from, const std::string& to) {
        return from + "/backend/pages/redirect?to=" + QUrl::toPercentEncoding(QString::fromStdString(to)).toStdString();
    };
    ASSERT_TRUE(goTo(page, redirect(origin, other + "/backend/pages/shop/"), QStringLiteral("localhost")));
    EXPECT_EQ(bridgeObjects(view), kWithoutBridge) << "after a redirect from an accepted address";
    ASSERT_TRUE(goTo(page, redirect(other, origin + "/backend/pages/shop/item?id=F2"), QStringLiteral("127.0.0.1")));
    EXPECT_EQ(bridgeObjects(view), kWithBridge) << "after a redirect to an accepted address";
}

// A frame of another site inside an accepted page gets no functions, cannot call the page's, and
// its command addresses, from itself or from frames it makes, reach nothing; the page's own hidden
// frame still carries the page's commands.
TEST_F(WebPageScreen, AFrameOfAnotherSiteInsideAnAcceptedPageReachesNothing) {
    WebViewController* page = open(origin + "/backend/pages/frames/");
    ASSERT_TRUE(pageShown(page));
    WebPageView* view = page->pageView();
    ASSERT_TRUE(waitFor([&] { return evaluate(view, QStringLiteral("String(window.adLoaded === true)")) == "true"; }));
    saveShownPage(&window, QStringLiteral("web-page-foreign-frame"));

    evaluate(view, QStringLiteral("document.getElementById('ad').contentWindow.postMessage('go', '*'); 1"));
    const auto reports = [&] {
        return Dict::parse(evaluate(view, QStringLiteral("JSON.stringify(window.frameReports)")).toStdString(), nullptr, false);
    };
    ASSERT_TRUE(waitFor([&] { return reports().size() == 2; }));
    const Dict report = reports()[0];
    EXPECT_EQ(report["wxPay"], "undefined");
    EXPECT_EQ(report["clickTakePhoto"], "undefined");
    EXPECT_EQ(report["qt"], "undefined");
    EXPECT_EQ(report["topPay"], "refused") << "the page's functions are out of another site's reach";

    // The page's own command after the frame's: once it is answered, the frame's would have been.
    evaluate(view, QStringLiteral("sendThroughOwnFrame('xdcj://wxPay#/' + encodeURIComponent('{\"prepayid\":\"OWN\"}')); 1"));
    ASSERT_TRUE(waitFor([&] { return bridgeResults(view).size() == 1; }));
    QTest::qWait(500);
    EXPECT_EQ(bridgeResults(view), Dict::parse(R"([{"kind":"pay","text":"get_brand_wcpay_request:fail"}])"));
    EXPECT_EQ(payments.prepayIds, std::vector<std::string>{"OWN"});
    EXPECT_EQ(window.findChild<uikit::AlertView*>(), nullptr) << "no alert for the frame's bad photo command";
    EXPECT_EQ(window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSourceSheet")), nullptr);
    EXPECT_TRUE(page->isRefresh());
}

TEST_F(WebPageScreen, AMissingPageShowsTheNotFoundPicture) {
    WebViewController* page = open(origin + "/backend/pages/nowhere/");
    ASSERT_TRUE(waitFor([page] { return page->pageView()->notFoundImageView()->isVisible(); }));
    EXPECT_FALSE(page->pageView()->webView()->isVisible());
    saveScreenshot(&window, QStringLiteral("web-page-not-found"));

    WebViewController* local = open("file:///etc/hostname");
    ASSERT_TRUE(waitFor([local] { return local->pageView()->notFoundImageView()->isVisible(); }))
        << "only web addresses are loaded";
}

TEST_F(WebPageScreen, APageThatFailsToLoadKeepsTheTitleItWasOpenedWith) {
    // A page the server does not have, and a server that does not answer.
    for (const std::string& address : {origin + "/backend/pages/nowhere/", std::string("http://127.0.0.1:1/notice")}) {
        SCOPED_TRACE(address);
        auto* page = new WebViewController;
        page->setTitle(QStringLiteral("通知公告"));
        page->setWebURL(QString::fromStdString(address));
        navigation->pushViewController(page, false);
        bool finished = false;
        QObject::connect(page->pageView(), &WebPageView::pageFinished, page, [&finished] { finished = true; });
        ASSERT_TRUE(waitFor([&] { return finished; }));
        EXPECT_TRUE(page->pageView()->notFoundImageView()->isVisible());
        EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("通知公告"));
        navigation->popViewController(false);
    }
}

// A page longer than the screen scrolls as the app's lists do: its scroll bar is a thin indicator
// over the page's edge, which takes no width from it (a desktop bar with arrows took 15 points).
TEST_F(WebPageScreen, ALongPageScrollsWithAnIndicatorThatTakesNoWidth) {
    WebViewController* page = open(origin + "/backend/pages/about");
    ASSERT_TRUE(pageShown(page));
    WebPageView* view = page->pageView();
    evaluate(view, QStringLiteral("document.body.style.minHeight = '4000px'; 1"));
    EXPECT_EQ(evaluate(view, QStringLiteral("String(document.documentElement.scrollHeight > window.innerHeight)")),
              QStringLiteral("true"));
    EXPECT_EQ(evaluate(view, QStringLiteral("String(window.innerWidth - document.documentElement.clientWidth)")),
              QStringLiteral("0"));
    EXPECT_EQ(evaluate(view, QStringLiteral("window.scrollTo(0, 600); String(window.scrollY)")), QStringLiteral("600"));
    saveShownPage(&window, QStringLiteral("web-page-scrolled"));
}

// A server that takes the request and never answers: the spinner shows while the page is awaited,
// and after the request time-out the page gives up as a failed one does. The time-out runs on
// virtual time: a loaded machine may take longer than it only to send the request.
TEST_F(WebPageScreen, APageThatNeverAnswersGivesUpAfterTheRequestTimeOut) {
    WebPageSource source = webPageSource();
    source.pageTimeout = std::chrono::milliseconds(1500);
    source.timers = &clock;
    setWebPageSource(std::move(source));
    const std::string held = "/pages/notice/held";
    server.scriptReply(held, ScriptedReply{200, "<html><body>late</body></html>", std::chrono::seconds(60)});
    auto* page = new WebViewController;
    page->setTitle(QStringLiteral("通知公告"));
    page->setWebURL(QString::fromStdString(origin + "/backend" + held));
    navigation->pushViewController(page, false);
    bool finished = false;
    QObject::connect(page->pageView(), &WebPageView::pageFinished, page, [&finished] { finished = true; });
    ASSERT_TRUE(waitFor([&] { return server.countOf(held) == 1; }));
    clock.advance(std::chrono::milliseconds(1499));
    pumpPending();
    EXPECT_FALSE(finished);
    EXPECT_TRUE(page->pageView()->loadWebWaiting()->isAnimating()) << "the page shows that it waits";
    EXPECT_TRUE(page->pageView()->loadWebWaiting()->isVisible());

    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_FALSE(page->pageView()->loadWebWaiting()->isAnimating());
    EXPECT_TRUE(page->pageView()->notFoundImageView()->isVisible());
    EXPECT_FALSE(page->pageView()->isShowingPage());
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("通知公告"));
    saveScreenshot(&window, QStringLiteral("web-page-timed-out"));

    // The next page of the screen loads as usual.
    source = webPageSource();
    source.pageTimeout = std::chrono::milliseconds(kWebPageWait);
    setWebPageSource(std::move(source));
    page->pageView()->load(QUrl(QString::fromStdString(origin + "/backend/pages/notice/N1")));
    ASSERT_TRUE(waitFor([page] { return page->pageView()->isShowingPage(); }));
    EXPECT_FALSE(page->pageView()->notFoundImageView()->isVisible());
}

TEST_F(WebPageScreen, TheShopPageStaysWhenItsCameraComesBackWithoutAPhoto) {
    ShoppingWebViewController* shop = nullptr;
    ASSERT_NO_FATAL_FAILURE(openShop(shop));

    evaluate(shop->pageView(), QStringLiteral("document.getElementById('photo').click(); 'clicked'"));
    ASSERT_TRUE(waitFor([&] { return window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet")); }));
    // The camera covers the shop and goes again, as one that cannot start does.
    auto* camera = new BaseViewController;
    shop->presentModalViewController(camera, false);
    pumpPending();
    camera->dismissModalViewControllerAnimated(false);
    pumpPending();
    EXPECT_TRUE(shop->pageView()->isShowingPage()) << "the page waits for its photo, not reloaded";
    tapSheetButton(window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet"))->cancelButtonIndex());
    pumpPending();
    EXPECT_TRUE(shop->isRefresh());
    EXPECT_TRUE(shop->pageView()->isShowingPage());
    EXPECT_EQ(server.countOf("/pages/shop/"), 1u);
    EXPECT_EQ(evaluate(shop->pageView(), QStringLiteral("document.title")), QStringLiteral("社区购"));
}

// The launcher's activity entry leads to the activity pages under the shop server's base, which the
// demo server serves as the shop's own: its activities, each a link to its page.
TEST_F(WebPageScreen, TheLaunchersActivityEntryShowsTheActivitiesOfTheShopServer) {
    DispatchContext context;
    context.userType = "01";
    context.loginToken = "T";
    context.webBase = origin + "/backend/pages/shop";
    const DispatchAction action =
        dispatchModuleLink(DispatchVariant::LauncherItem, Dict{{"linkType", "01"}, {"link", "10008"}}, context);
    ASSERT_EQ(action.target, DispatchTarget::WebPage);
    WebViewController* page = open(action.webURL);
    ASSERT_TRUE(pageShown(page));
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("社区活动"));
    EXPECT_FALSE(page->pageView()->notFoundImageView()->isVisible());
    EXPECT_EQ(evaluate(page->pageView(), QStringLiteral("String(document.querySelectorAll('a.activity').length)")), QStringLiteral("3"));
    saveShownPage(&window, QStringLiteral("activity-center"));
}

TEST_F(WebPageScreen, TheShopTabLoadsItsHomePageWithTheShopTokenAndHidesTheTabBarInside) {
    ShoppingWebViewController* shop = nullptr;
    ASSERT_NO_FATAL_FAILURE(openShop(shop));
    const auto requests = server.requestsTo("/pages/shop/");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].field("access_token"), "shop-13800000001");
    EXPECT_EQ(requests[0].field("userType"), "01");
    EXPECT_EQ(shop->pageView()->webView()->url().query().count(QStringLiteral("access_token")), 1);
    saveShownPage(&window, QStringLiteral("shop-tab"));
}

// The shop's page waits for its token behind its spinner; when no token comes (here nothing
// listens where the token is granted) it shows the not-found picture and the shop's phone button,
// where it stayed blank with nothing to say what happened.
TEST_F(WebPageScreen, AShopPageWhoseTokenDoesNotComeSaysItFailed) {
    ASSERT_TRUE(business.systemAccountManager().curShoppingAccountToken().empty());
    auto* shop = new ShoppingWebViewController;
    shop->setTitle(QStringLiteral("社区购"));
    shop->setWebURL(QString::fromStdString(origin + "/backend/pages/shop/?"));
    window.setRootViewController(new CMTNavigationController(shop));
    WebPageView* view = shop->pageView();
    EXPECT_TRUE(view->loadWebWaiting()->isAnimating()) << "no sign while the token is asked";
    ASSERT_TRUE(waitFor([view] { return view->notFoundImageView()->isVisible(); }));
    EXPECT_FALSE(view->loadWebWaiting()->isAnimating());
    EXPECT_NE(shop->navigationItem()->rightView(), nullptr) << "the shop's phone button";
    EXPECT_EQ(shop->titleLabel()->text(), QStringLiteral("社区购"));
    EXPECT_EQ(server.countOf("/pages/shop/"), 0u);
    saveScreenshot(&window, QStringLiteral("shop-without-token"));
}

// The payments a page got through to the client, each answered only when the test says.
class HeldPaymentGateway : public PaymentGateway {
public:
    void send(const PaymentRequest& request, Done done) override { held.emplace(request.prepayId, std::move(done)); }
    // False when no payment of that id waits.
    bool answer(const std::string& prepayId, int errorCode) {
        const auto found = held.find(prepayId);
        if (found == held.end()) {
            return false;
        }
        const Done done = std::move(found->second);
        held.erase(found);
        done(errorCode);
        return true;
    }
    std::map<std::string, Done> held;
};

// Two web screens that wait apart, as the shop tab and a page under 我的 do: each the root of its
// own tab's navigation.
class TwoWebScreens : public WebPageScreen {
protected:
    TwoWebScreens() {
        auto* tabs = new CMTabBarController;
        QList<uikit::ViewController*> navigations;
        for (int i = 0; i < 2; ++i) {
            auto* page = new WebViewController;
            page->setTitle(i == 0 ? QStringLiteral("社区购") : QStringLiteral("我的订单"));
            page->setWebURL(QString::fromStdString(origin + "/backend/pages/shop/"));
            auto* item = new CMTabBarItem(page->title(), QPixmap(), QPixmap(), i);
            const QString icon = i == 0 ? QStringLiteral("icon_menu02") : QStringLiteral("icon_menu04");
            item->setIcon(uikit::imageNamed(icon + QStringLiteral(".png")));
            item->setSelectedIcon(uikit::imageNamed(icon + QStringLiteral("_") + icon.back() + QStringLiteral(".png")));
            item->setTitleColor(QColor(190, 188, 186));
            item->setSelectedTitleColor(QColor(255, 135, 49));
            page->setTabBarItem(item);
            pages[i] = page;
            navigations.append(new CMTNavigationController(page));
        }
        tabs->setViewControllers(navigations);
        tabs->tabBar()->setBackgroundImage(uikit::imageNamed(QStringLiteral("home_banr_98.png")));
        window.setRootViewController(tabs);
        bar = tabs->tabBar();
        WebPageSource source = webPageSource();
        source.payment = &heldPayments;
        setWebPageSource(std::move(source));
    }

public:
    void showTab(int index) { QTest::mouseClick(bar->buttons().at(index), Qt::LeftButton); }

    // A photo sheet that shows, not one that went with its answer.
    uikit::ActionSheet* shownPhotoSheet() {
        for (auto* sheet : window.findChildren<uikit::ActionSheet*>(QStringLiteral("photoSheet"))) {
            if (sheet->isVisible()) {
                return sheet;
            }
        }
        return nullptr;
    }
    // The page asks for a photo and the resident picks the file, as on a phone.
    void askForPhoto(WebViewController* page, const std::filesystem::path& file) {
        ASSERT_NO_FATAL_FAILURE(openPhotoChooser(page));
        ASSERT_TRUE(answerPhotoChooser(*page->photoIntake(), QString::fromStdString(file.string())));
    }
    // The page asks for a photo; its sheet shows.
    void openPhotoSheet(WebViewController* page) {
        // A page given back may be loading again: it asks once its control is there.
        ASSERT_TRUE(waitFor([page] {
            return evaluate(page->pageView(), QStringLiteral("String(document.getElementById('photo') !== null)")) ==
                   QStringLiteral("true");
        })) << "the page has no photo control";
        evaluate(page->pageView(), QStringLiteral("document.getElementById('photo').click(); 'clicked'"));
        ASSERT_TRUE(waitFor([this] { return shownPhotoSheet() != nullptr; }));
    }
    // The page asks for a photo and the resident taps "相册": the chooser shows.
    void openPhotoChooser(WebViewController* page) {
        ASSERT_NO_FATAL_FAILURE(openPhotoSheet(page));
        const int library = PhotoIntake::cameraAvailable() ? 1 : 0;
        ASSERT_EQ(shownPhotoSheet()->buttonTitleAtIndex(library), QStringLiteral("相册"));
        ASSERT_NO_FATAL_FAILURE(tapShownSheetButton(library));
        ASSERT_TRUE(waitFor([page] { return page->photoIntake()->fileDialog() && page->photoIntake()->fileDialog()->isVisible(); }));
    }
    void tapShownSheetButton(int index) {
        uikit::ActionSheet* sheet = shownPhotoSheet();
        ASSERT_NE(sheet, nullptr);
        auto* button = sheet->overlay()->findChild<QPushButton*>(QStringLiteral("actionSheetButton%1").arg(index));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The page's answers of the kind, as its script recorded them.
    std::vector<Dict> answersOf(WebViewController* page, const char* kind) {
        std::vector<Dict> found;
        for (const Dict& result : bridgeResults(page->pageView())) {
            if (result["kind"] == kind) {
                found.push_back(result);
            }
        }
        return found;
    }

    HeldPaymentGateway heldPayments;
    CMTabBar* bar = nullptr;
    WebViewController* pages[2] = {nullptr, nullptr};
};

// What each of two pages asks, held until both have asked; then what each page must have got.
struct TwoAsksCase {
    const char* name;
    // Asks on the page as its index's request; what is asked stays on its way.
    std::function<void(TwoWebScreens&, int index)> ask;
    // Lets both requests be answered.
    std::function<void(TwoWebScreens&)> answerBoth;
    // The page's own answer reached it, and no other.
    std::function<void(TwoWebScreens&, int index)> checkOwnAnswer;
};

void PrintTo(const TwoAsksCase& c, std::ostream* out) { *out << c.name; }

// Two distinct pictures, one for each page; the page's answer carries its own back.
std::filesystem::path photoOf(TwoWebScreens& test, int index) {
    const std::filesystem::path file = test.photosFolder() / (index == 0 ? "first.jpg" : "second.png");
    if (!std::filesystem::exists(file)) {
        EXPECT_TRUE(PhotoFiles::write(file, index == 0 ? PhotoFiles::jpegWithExif(60, 20, QColor(231, 85, 25))
                                                       : PhotoFiles::pngWithText(30, 40, QColor(20, 120, 220))));
    }
    return file;
}
QSize photoSize(int index) { return index == 0 ? QSize(20, 60) : QSize(30, 40); }
std::string prepayIdOf(int index) { return index == 0 ? "FIRST-SCREEN" : "SECOND-SCREEN"; }
std::string payAnswerOf(int index) { return PaymentGateway::resultText(index == 0 ? 0 : -2); }

const TwoAsksCase kTwoAsks[] = {
    {"Photos",
     [](TwoWebScreens& t, int index) {
         if (index == 0) {
             t.communityServer().holdReplies(kWebUploadPath);
         }
         ASSERT_NO_FATAL_FAILURE(t.askForPhoto(t.pages[index], photoOf(t, index)));
         ASSERT_TRUE(waitFor([&] { return t.communityServer().countOf(kWebUploadPath) == std::size_t(index + 1); }));
     },
     [](TwoWebScreens& t) { t.communityServer().releaseReplies(kWebUploadPath); },
     [](TwoWebScreens& t, int index) {
         WebViewController* page = t.pages[index];
         ASSERT_TRUE(waitFor([&] { return t.answersOf(page, "photo").size() == 1; }))
             << "the upload's answer never reached the page that asked";
         const Dict answer = Dict::parse(t.answersOf(page, "photo")[0]["text"].get<std::string>());
         EXPECT_EQ(answer["status"], "0");
         const QByteArray handed = QByteArray::fromBase64(evaluate(page->pageView(), QStringLiteral("window.lastPhoto")).toLatin1());
         EXPECT_EQ(QImage::fromData(handed).size(), photoSize(index)) << "the page got another page's photo";
         bool stored = false;
         const Dict uploads = t.communityServer().data()["uploads"];
         for (const Dict& upload : uploads) {
             if (upload["fileId"] == answer["fileId"]) {
                 stored = true;
                 const auto& bytes = upload.at("bytes").get_binary();
                 EXPECT_EQ(QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())))
                               .size(),
                           photoSize(index))
                     << "the file id is another upload's";
             }
         }
         EXPECT_TRUE(stored) << "no upload has the page's file id";
     }},
    {"Payments",
     [](TwoWebScreens& t, int index) {
         evaluate(t.pages[index]->pageView(),
                  QStringLiteral("wxPay(JSON.stringify({prepayid: '%1'})); 1").arg(QString::fromStdString(prepayIdOf(index))));
         ASSERT_TRUE(waitFor([&] { return t.heldPayments.held.count(prepayIdOf(index)) == 1; }));
     },
     [](TwoWebScreens& t) {
         // The first screen's payment is answered first: the one a newer request used to take.
         ASSERT_TRUE(t.heldPayments.answer(prepayIdOf(0), 0));
         ASSERT_TRUE(t.heldPayments.answer(prepayIdOf(1), -2));
     },
     [](TwoWebScreens& t, int index) {
         WebViewController* page = t.pages[index];
         ASSERT_TRUE(waitFor([&] { return !t.answersOf(page, "pay").empty(); }))
             << "the payment's result never reached the page that asked";
         EXPECT_EQ(t.answersOf(page, "pay"), std::vector<Dict>{Dict({{"kind", "pay"}, {"text", payAnswerOf(index)}})})
             << "the page got another page's result";
     }},
};

class TwoWebScreensAsk : public TwoWebScreens, public ::testing::WithParamInterface<TwoAsksCase> {};

// Each screen's requests are its own: a request of another screen made while one waits neither
// takes its answer nor leaves it waiting, and the first screen still loads and follows links after.
TEST_P(TwoWebScreensAsk, EachPageGetsItsOwnAnswerAndTheFirstScreenWaitsForNothingAfter) {
    const TwoAsksCase& c = GetParam();
    ASSERT_TRUE(pageShown(pages[0]));
    ASSERT_NO_FATAL_FAILURE(c.ask(*this, 0));
    showTab(1);
    ASSERT_TRUE(pageShown(pages[1]));
    ASSERT_NO_FATAL_FAILURE(c.ask(*this, 1));
    saveShownPage(&window, QStringLiteral("web-pages-two-screens-asking-%1").arg(QString::fromLatin1(c.name)));
    ASSERT_NO_FATAL_FAILURE(c.answerBoth(*this));
    for (int index : {0, 1}) {
        SCOPED_TRACE(index == 0 ? "first screen" : "second screen");
        ASSERT_NO_FATAL_FAILURE(c.checkOwnAnswer(*this, index));
        EXPECT_TRUE(waitFor([&] { return pages[index]->isRefresh(); })) << "the screen still waits";
    }

    // Shown again, the first screen loads its page afresh, follows its links, and has no waiting
    // sign left.
    WebViewController* first = pages[0];
    leave(first);
    showTab(0);
    ASSERT_TRUE(arrivedAt(first, QString::fromStdString("127.0.0.1"))) << "the first screen did not load on showing";
    EXPECT_EQ(uikit::ProgressOverlay::of(first->navigationController()), nullptr);
    leave(first);
    evaluate(first->pageView(), QStringLiteral("document.getElementById('vegetables').click(); 1"));
    ASSERT_TRUE(arrivedAt(first, QString::fromStdString("127.0.0.1"))) << "the first screen did not follow its link";
    EXPECT_TRUE(first->pageView()->webView()->url().path().endsWith(QStringLiteral("/shop/item")));
}

INSTANTIATE_TEST_SUITE_P(WebPageScreen, TwoWebScreensAsk, ::testing::ValuesIn(kTwoAsks),
                         [](const ::testing::TestParamInfo<TwoAsksCase>& info) { return std::string(info.param.name); });

// What an upload can fail with, and what the screen says of it.
struct UploadFailure {
    const char* name;
    ScriptedReply reply;
    QString text;
};

const UploadFailure kUploadFailures[] = {
    {"Refused", {200, Envelope::failure("1", "服务器维护中，请稍后再试").body}, QStringLiteral("服务器维护中，请稍后再试")},
    {"NetworkDown", {.cutOff = true}, QStringLiteral("网络请求失败，请重试")},
    {"ServerError", {500, "Internal Server Error"}, QStringLiteral("HTTP/1.1 500 Internal Server Error")},
};

// What is in front when the first screen's upload fails.
enum class InFront { TheScreenThatAsked, AnotherTabsScreen, ItsPhotoSheet, ItsPhotoChooser };

struct FailedUploadCase {
    const UploadFailure* failure;
    InFront front;
};

std::string nameOf(InFront front) {
    switch (front) {
    case InFront::TheScreenThatAsked: return "TheScreenThatAsked";
    case InFront::AnotherTabsScreen: return "AnotherTabsScreen";
    case InFront::ItsPhotoSheet: return "AnotherScreensPhotoSheet";
    case InFront::ItsPhotoChooser: return "AnotherScreensPhotoChooser";
    }
    return "?";
}

void PrintTo(const FailedUploadCase& c, std::ostream* out) { *out << c.failure->name << "_" << nameOf(c.front); }

std::vector<FailedUploadCase> failedUploadCases() {
    std::vector<FailedUploadCase> cases;
    for (const UploadFailure& failure : kUploadFailures) {
        for (InFront front : {InFront::TheScreenThatAsked, InFront::AnotherTabsScreen, InFront::ItsPhotoSheet,
                              InFront::ItsPhotoChooser}) {
            cases.push_back({&failure, front});
        }
    }
    return cases;
}

// What the first of two web screens has to tell, seen from wherever the resident is.
class ScreenAlerts : public TwoWebScreens {
protected:
    // The texts of the alerts that show, wherever they were raised, joined by " | ".
    std::string shownAlerts() {
        QStringList texts;
        for (auto* alert : window.findChildren<uikit::AlertView*>()) {
            if (alert->isVisible()) {
                texts.append(alert->message());
            }
        }
        return texts.join(QStringLiteral(" | ")).toStdString();
    }

    // The first screen, in front, tells the text alone; once it is answered, the screen has nothing
    // more to say, away and back.
    void expectToldOnceByTheFirstScreen(const QString& text, const QString& picture) {
        ASSERT_TRUE(waitFor([&] { return !shownAlerts().empty(); })) << "it is never told";
        EXPECT_TRUE(pages[0]->isOnScreen());
        EXPECT_EQ(shownAlerts(), text.toStdString());
        saveShownPage(&window, picture);
        window.findChild<uikit::AlertView*>()->dismissWithClickedButtonIndex(0);
        showTab(1);
        showTab(0);
        ASSERT_TRUE(waitFor([this] { return pages[0]->appearanceState() == uikit::ViewController::AppearanceState::Appeared; }));
        EXPECT_EQ(shownAlerts(), "") << "told again";
    }
};

class AFailedUpload : public ScreenAlerts, public ::testing::WithParamInterface<FailedUploadCase> {};

// A web screen's failed upload is told by that screen: the shop tab's photo that fails while the
// resident is on another tab's screen (its photo sheet or chooser open, perhaps) used to be told
// over that screen at once, as if it had failed. It is told when the screen that asked is in front,
// once.
TEST_P(AFailedUpload, IsToldOnceOnTheScreenThatAsked) {
    const FailedUploadCase& c = GetParam();
    WebViewController* asking = pages[0];
    WebViewController* other = pages[1];
    ASSERT_TRUE(pageShown(asking));
    server.scriptReply(kWebUploadPath, c.failure->reply);
    server.holdReplies(kWebUploadPath);
    ASSERT_NO_FATAL_FAILURE(askForPhoto(asking, photoOf(*this, 0)));
    ASSERT_TRUE(waitFor([&] { return server.countOf(kWebUploadPath) == 1; }));

    if (c.front != InFront::TheScreenThatAsked) {
        showTab(1);
        ASSERT_TRUE(pageShown(other));
    }
    if (c.front == InFront::ItsPhotoSheet) {
        ASSERT_NO_FATAL_FAILURE(openPhotoSheet(other));
    }
    if (c.front == InFront::ItsPhotoChooser) {
        ASSERT_NO_FATAL_FAILURE(openPhotoChooser(other));
    }

    server.releaseReplies(kWebUploadPath);
    // The failure gives the asking page back as it is told.
    ASSERT_TRUE(waitFor([asking] { return asking->isRefresh(); }));
    const QString name = QStringLiteral("web-page-upload-failed-%1-%2")
                             .arg(QString::fromLatin1(c.failure->name), QString::fromStdString(nameOf(c.front)));
    if (c.front != InFront::TheScreenThatAsked) {
        EXPECT_EQ(shownAlerts(), "") << "another screen's failure shows over this one";
        saveShownPage(&window, name + QStringLiteral("-elsewhere"));
        if (QFileDialog* chooser = other->photoIntake()->fileDialog()) {
            QPointer<QFileDialog> watched(chooser);
            QTest::keyClick(chooser, Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return watched.isNull() || !watched->isVisible(); }));
        }
        if (uikit::ActionSheet* sheet = shownPhotoSheet()) {
            ASSERT_NO_FATAL_FAILURE(tapShownSheetButton(sheet->cancelButtonIndex()));
        }
        ASSERT_TRUE(waitFor([other] { return other->isRefresh(); }));
        EXPECT_EQ(shownAlerts(), "") << "another screen's failure shows over this one";
        showTab(0);
    }
    ASSERT_NO_FATAL_FAILURE(expectToldOnceByTheFirstScreen(c.failure->text, name));
    EXPECT_EQ(server.countOf(kWebUploadPath), 1u);
}

INSTANTIATE_TEST_SUITE_P(WebPageScreen, AFailedUpload, ::testing::ValuesIn(failedUploadCases()),
                         [](const ::testing::TestParamInfo<FailedUploadCase>& info) {
                             return std::string(info.param.failure->name) + "_" + nameOf(info.param.front);
                         });

// What a page asks for that its screen refuses with an alert, and the alert's text.
struct RefusedAsk {
    const char* name;
    const char* script;
    QString text;
};

void PrintTo(const RefusedAsk& c, std::ostream* out) { *out << c.name; }

const RefusedAsk kRefusedAsks[] = {
    {"PaymentThatDoesNotParse", "wxPay('not json')", QStringLiteral("服务器返回错误")},
    {"PhotoOfAnOverlongFileType", "clickTakePhoto(0, 'x'.repeat(70000))", QStringLiteral("参数异常")},
};

class ARefusedAskOfAPageBehind : public ScreenAlerts, public ::testing::WithParamInterface<RefusedAsk> {};

// A page whose screen is behind another tab's screen still runs, and may ask: the refusal is told
// by its own screen when it comes back in front, not over the screen in front.
TEST_P(ARefusedAskOfAPageBehind, IsToldOnceWhenItsScreenComesBack) {
    const RefusedAsk& c = GetParam();
    ASSERT_TRUE(pageShown(pages[0]));
    showTab(1);
    ASSERT_TRUE(pageShown(pages[1]));
    // A payment asked after it marks the page's ask as taken: the bridge takes a page's calls in order.
    evaluate(pages[0]->pageView(),
             QStringLiteral("%1; wxPay(JSON.stringify({prepayid: 'AFTER'})); 1").arg(QString::fromLatin1(c.script)));
    ASSERT_TRUE(waitFor([this] { return heldPayments.held.count("AFTER") == 1; }));
    EXPECT_EQ(shownAlerts(), "") << "a page behind is told over the screen in front";
    showTab(0);
    ASSERT_NO_FATAL_FAILURE(expectToldOnceByTheFirstScreen(
        c.text, QStringLiteral("web-page-refused-ask-%1").arg(QString::fromLatin1(c.name))));
}

INSTANTIATE_TEST_SUITE_P(WebPageScreen, ARefusedAskOfAPageBehind, ::testing::ValuesIn(kRefusedAsks),
                         [](const ::testing::TestParamInfo<RefusedAsk>& info) { return std::string(info.param.name); });

class APhotoAskOfAPageBehind;

// What holds up a photo that the first screen's page asks for while the second tab's screen is in
// front, until the resident is back on the first.
struct PhotoAskBehind {
    const char* name;
    // The camera's worker is held as it starts the camera, until afterComingBack lets it answer.
    bool cameraStarting;
    // With the first screen in front, before the resident leaves it.
    std::function<void(APhotoAskOfAPageBehind&)> beforeLeaving;
    // With the first screen back in front: what held the ask up goes on.
    std::function<void(APhotoAskOfAPageBehind&)> afterComingBack;
};

void PrintTo(const PhotoAskBehind& c, std::ostream* out) { *out << c.name; }

class APhotoAskOfAPageBehind : public ScreenAlerts, public ::testing::WithParamInterface<PhotoAskBehind> {
public:
    // The photo sheets and choosers that show, of whichever screen.
    int shownPhotoLayers() {
        int shown = 0;
        for (auto* sheet : window.findChildren<uikit::ActionSheet*>(QStringLiteral("photoSheet"))) {
            shown += sheet->isVisible() ? 1 : 0;
        }
        for (auto* chooser : window.findChildren<QFileDialog*>(QStringLiteral("photoLibrary"))) {
            shown += chooser->isVisible() ? 1 : 0;
        }
        return shown;
    }

    // Only the first use of the camera in this process starts its worker.
    void SetUp() override {
        if (GetParam().cameraStarting) {
            if (cameraModuleLoaded()) {
                GTEST_SKIP() << "an earlier test of this process loaded the camera module";
            }
            camera.emplace();
        }
    }
    // Returns once the camera's answer to whatever asked before has been handed out.
    void letTheCameraAnswer() {
        camera->letGo();
        bool answered = false;
        Camera::prepare(&window, [&answered] { answered = true; });
        ASSERT_TRUE(waitFor([&] { return answered; }));
    }

    std::optional<HeldCameraWorker> camera;
};

const PhotoAskBehind kPhotoAsksBehind[] = {
    {"WhileTheCameraStarts", true, [](APhotoAskOfAPageBehind&) {},
     [](APhotoAskOfAPageBehind& t) { t.letTheCameraAnswer(); }},
    {"WhileItsLastPhotoGoesUp", false,
     [](APhotoAskOfAPageBehind& t) {
         t.communityServer().holdReplies(kWebUploadPath);
         ASSERT_NO_FATAL_FAILURE(t.askForPhoto(t.pages[0], photoOf(t, 0)));
         ASSERT_TRUE(waitFor([&] { return t.communityServer().countOf(kWebUploadPath) == 1; }));
     },
     [](APhotoAskOfAPageBehind& t) {
         t.communityServer().releaseReplies(kWebUploadPath);
         ASSERT_TRUE(waitFor([&] { return t.answersOf(t.pages[0], "photo").size() == 1; }))
             << "the last photo's answer never reached the page";
     }},
};

// A photo sheet is its screen's, opened by a tap on that screen. A page behind another tab's screen
// still runs and may ask for a photo by its own script; held up (the camera still starting, or the
// page's last photo going up), the ask used to open its sheet once the resident came back, unasked.
// It ends as a cancelled one: no sheet over the screen in front, nor on coming back, and the page is
// given back; its next ask, made in front, opens its sheet.
TEST_P(APhotoAskOfAPageBehind, OpensNoSheetThenNorWhenItsScreenComesBack) {
    const PhotoAskBehind& c = GetParam();
    WebViewController* behind = pages[0];
    ASSERT_TRUE(pageShown(behind));
    ASSERT_NO_FATAL_FAILURE(c.beforeLeaving(*this));
    showTab(1);
    ASSERT_TRUE(pageShown(pages[1]));
    // A payment asked after it marks the photo's ask as taken: the bridge takes a page's calls in order.
    evaluate(behind->pageView(),
             QStringLiteral("document.getElementById('photo').click(); wxPay(JSON.stringify({prepayid: 'AFTER'})); 1"));
    ASSERT_TRUE(waitFor([this] { return heldPayments.held.count("AFTER") == 1; }));
    EXPECT_EQ(shownPhotoLayers(), 0) << "a page behind opened its sheet over the screen in front";

    showTab(0);
    ASSERT_NO_FATAL_FAILURE(c.afterComingBack(*this));
    ASSERT_EQ(shownPhotoLayers(), 0) << "a sheet the resident did not ask for";
    ASSERT_TRUE(waitFor([behind] { return behind->isRefresh(); })) << "the page is never given back";
    EXPECT_EQ(shownAlerts(), "");
    saveShownPage(&window, QStringLiteral("web-page-photo-asked-behind-%1").arg(QString::fromLatin1(c.name)));

    ASSERT_NO_FATAL_FAILURE(openPhotoSheet(behind));
    EXPECT_EQ(shownPhotoLayers(), 1);
    ASSERT_NO_FATAL_FAILURE(tapShownSheetButton(shownPhotoSheet()->cancelButtonIndex()));
    EXPECT_TRUE(waitFor([behind] { return behind->isRefresh(); }));
}

INSTANTIATE_TEST_SUITE_P(WebPageScreen, APhotoAskOfAPageBehind, ::testing::ValuesIn(kPhotoAsksBehind),
                         [](const ::testing::TestParamInfo<PhotoAskBehind>& info) { return std::string(info.param.name); });

// A site of its own for the bridge's hardest cases, under two names: pages of 127.0.0.1 may use the
// bridge, the same server as localhost is another site. The other site answers with redirects to
// command addresses and runs a service worker that does the same.
class TwoSiteServer {
public:
    TwoSiteServer() {
        server_.Get("/page", [this](const httplib::Request& req, httplib::Response& res) {
            count(req);
            std::lock_guard lock(mutex_);
            const auto body = pages_.find(req.get_param_value("name"));
            if (body == pages_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(
                "<!DOCTYPE html><html><head><meta charset='utf-8'><title>" + req.get_param_value("name") +
                    "</title><script>window.bridgeResults = [];"
                    "function afterTakePhoto(t) { bridgeResults.push({kind: 'photo', text: t}); }"
                    "function wxPayCallBack(t) { bridgeResults.push({kind: 'pay', text: t}); }"
                    "function command(address) { var f = document.createElement('iframe'); f.style.display = 'none';"
                    " f.src = address; document.body.appendChild(f); }</script></head><body>" +
                    body->second + "</body></html>",
                "text/html; charset=utf-8");
        });
        // "/redirect?code=302&id=X": the command that the page did not make, under the answer's code.
        server_.Get("/redirect", [this](const httplib::Request& req, httplib::Response& res) {
            count(req);
            res.status = std::stoi(req.get_param_value("code"));
            res.set_header("Location", commandFor(req.get_param_value("id")));
        });
        server_.Get("/to", [this](const httplib::Request& req, httplib::Response& res) {
            count(req);
            res.status = 302;
            res.set_header("Location", req.get_param_value("address"));
        });
        server_.Get("/nothing", [this](const httplib::Request& req, httplib::Response& res) {
            count(req);
            res.status = 204;
        });
        // A worker of the other site that answers its pages with a redirect to a command.
        server_.Get("/sw/register", [this](const httplib::Request& req, httplib::Response& res) {
            count(req);
            res.set_content("<script>navigator.serviceWorker.register('/sw/worker.js', {scope: '/sw/'})"
                            ".then(function () { return navigator.serviceWorker.ready; })"
                            ".then(function () { parent.postMessage('worker-ready', '*'); },"
                            " function (e) { parent.postMessage('worker-failed ' + e, '*'); });</script>",
                            "text/html");
        });
        server_.Get("/sw/worker.js", [this](const httplib::Request& req, httplib::Response& res) {
            count(req);
            res.set_content("self.addEventListener('install', function () { self.skipWaiting(); });"
                            "self.addEventListener('activate', function (e) { e.waitUntil(clients.claim()); });"
                            "self.addEventListener('fetch', function (e) {"
                            " var asked = new URL(e.request.url);"
                            " if (asked.pathname === '/sw/page') {"
                            "  var id = asked.searchParams.get('id') || 'WORKER';"
                            "  e.respondWith(Response.redirect('xdcj://wxPay#/' + encodeURIComponent("
                            "   JSON.stringify({prepayid: id})), Number(asked.searchParams.get('code') || 302))); } });",
                            "application/javascript");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~TwoSiteServer() {
        server_.stop();
        thread_.join();
    }

    std::string allowed() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string other() const { return "http://localhost:" + std::to_string(port_); }
    // An address of the other site that redirects to a payment (or, for an id that begins with
    // "photo", a photo request) the page never made.
    std::string redirect(const std::string& id, int code = 302) const {
        return other() + "/redirect?code=" + std::to_string(code) + "&id=" + id;
    }
    // An address of the other site whose worker, once registered, answers with a redirect to a
    // payment the page never made.
    std::string workerRedirect(const std::string& id, int code) const {
        return other() + "/sw/page?code=" + std::to_string(code) + "&id=" + id;
    }
    // A payment command as the page itself makes it.
    static std::string commandFor(const std::string& id) {
        const bool photo = id.rfind("photo", 0) == 0;
        const QString argument = QString::fromStdString(photo ? R"({"index":0,"fileType":")" + id + "\"}"
                                                              : R"({"prepayid":")" + id + "\"}");
        return std::string(photo ? "xdcj://clickTakePhoto#/" : "xdcj://wxPay#/") +
               QUrl::toPercentEncoding(argument).toStdString();
    }
    // An accepted page of that name, with the markup in its body.
    std::string page(const std::string& name, const std::string& body) {
        std::lock_guard lock(mutex_);
        pages_[name] = body;
        return allowed() + "/page?name=" + name;
    }
    // The requests for that path whose "id" (or "name") is the one given.
    int hits(const std::string& path, const std::string& id = {}) const {
        std::lock_guard lock(mutex_);
        const auto found = hits_.find(path + "#" + id);
        return found == hits_.end() ? 0 : found->second;
    }

private:
    void count(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        ++hits_[req.path + "#"];
        for (const char* key : {"id", "name"}) {
            if (req.has_param(key)) {
                ++hits_[req.path + "#" + req.get_param_value(key)];
            }
        }
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> pages_;
    std::map<std::string, int> hits_;
};

class WebBridgeAgainstAnotherSite : public WebPageScreen {
protected:
    WebBridgeAgainstAnotherSite() { allowBridgeFor(sites.allowed()); }

    WebViewController* openLoaded(const std::string& address) {
        WebViewController* page = open(address);
        EXPECT_TRUE(pageShown(page)) << address;
        return page;
    }

    // A page that registers the other site's worker through a frame of that site, once it is ready.
    WebViewController* registerForeignWorker() {
        WebViewController* page = openLoaded(sites.page(
            "worker", "<iframe src='" + sites.other() + "/sw/register'></iframe><script>window.worker = '';"
            "addEventListener('message', function (e) { window.worker = String(e.data); });</script>"));
        WebPageView* view = page->pageView();
        EXPECT_TRUE(waitFor([&] { return !evaluate(view, QStringLiteral("window.worker")).isEmpty(); }));
        EXPECT_EQ(evaluate(view, QStringLiteral("window.worker")), QStringLiteral("worker-ready"));
        return page;
    }

    // The page's own command through a hidden frame, and once it is answered, nothing else got
    // through before it: the payments are exactly the page's own, and no photo was asked for.
    void onlyThePagesOwnCommandCounts(WebViewController* page) {
        QTest::qWait(500);
        evaluate(page->pageView(), QString::fromStdString("command('" + TwoSiteServer::commandFor("OWN") + "'); 1"));
        ASSERT_TRUE(waitFor([&] { return std::find(payments.prepayIds.begin(), payments.prepayIds.end(), "OWN") != payments.prepayIds.end(); }));
        QTest::qWait(300);
        EXPECT_EQ(payments.prepayIds, std::vector<std::string>{"OWN"});
        EXPECT_EQ(window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet")), nullptr);
        EXPECT_EQ(window.findChild<uikit::AlertView*>(), nullptr);
        EXPECT_TRUE(page->isRefresh());
    }

    TwoSiteServer sites;
};

// Whatever an accepted page loads from another site may answer with a redirect to a command: a
// frame under each redirect code, a picture, a script, a style sheet, a poster, a prefetch, a CSS
// background or a fetch. None of them is the page's command.
TEST_F(WebBridgeAgainstAnotherSite, ARedirectOfWhatAPageLoadsIsNoCommand) {
    const struct {
        const char* id;
        std::string markup;
    } forms[] = {
        {"frame301", "<iframe src='" + sites.redirect("frame301", 301) + "'></iframe>"},
        {"frame302", "<iframe src='" + sites.redirect("frame302", 302) + "'></iframe>"},
        {"frame303", "<iframe src='" + sites.redirect("frame303", 303) + "'></iframe>"},
        {"photoframe307", "<iframe src='" + sites.redirect("photoframe307", 307) + "'></iframe>"},
        {"picture", "<img src='" + sites.redirect("picture") + "'>"},
        {"script", "<script src='" + sites.redirect("script") + "'></script>"},
        {"stylesheet", "<link rel='stylesheet' href='" + sites.redirect("stylesheet") + "'>"},
        {"poster", "<video poster='" + sites.redirect("poster") + "'></video>"},
        {"prefetch", "<link rel='prefetch' href='" + sites.redirect("prefetch") + "'>"},
        {"background", "<div style=\"width:9px;height:9px;background:url('" + sites.redirect("background") + "')\"></div>"},
        {"fetch", "<script>fetch('" + sites.redirect("fetch") + "', {mode: 'no-cors'}).catch(function () {});</script>"},
    };
    std::string markup;
    for (const auto& form : forms) {
        markup += form.markup;
    }
    WebViewController* page = openLoaded(sites.page("loads", markup));
    for (const auto& form : forms) {
        EXPECT_TRUE(waitFor([&] { return sites.hits("/redirect", form.id) > 0; })) << form.id << " was never asked for";
    }
    onlyThePagesOwnCommandCounts(page);
}

// The page's main frame sent to another site, by a link or by script, that answers with a command.
TEST_F(WebBridgeAgainstAnotherSite, ARedirectOfThePageItselfIsNoCommand) {
    WebViewController* page = openLoaded(sites.page("leaves", "<a id='away' href='" + sites.redirect("link", 303) + "'>away</a>"));
    const struct {
        const char* id;
        QString script;
    } forms[] = {
        {"link", QStringLiteral("document.getElementById('away').click(); 1")},
        {"location", QString::fromStdString("location = '" + sites.redirect("location", 307) + "'; 1")},
        {"photolocation", QString::fromStdString("location.href = '" + sites.redirect("photolocation") + "'; 1")},
    };
    for (const auto& form : forms) {
        evaluate(page->pageView(), form.script);
        EXPECT_TRUE(waitFor([&] { return sites.hits("/redirect", form.id) > 0; })) << form.id;
    }
    onlyThePagesOwnCommandCounts(page);
    EXPECT_EQ(page->pageView()->webView()->url().host(), QStringLiteral("127.0.0.1")) << "the page stays";
}

// A service worker of another site answers a frame that the accepted page makes with a redirect to
// a command.
TEST_F(WebBridgeAgainstAnotherSite, AForeignWorkersRedirectIsNoCommand) {
    WebViewController* page = registerForeignWorker();
    ASSERT_FALSE(HasFailure());
    WebPageView* view = page->pageView();
    evaluate(view, QString::fromStdString("var f = document.createElement('iframe'); f.src = '" + sites.other() +
                                          "/sw/page'; document.body.appendChild(f); 1"));
    QTest::qWait(1000);
    onlyThePagesOwnCommandCounts(page);
}

// An accepted document sends itself, while it loads, to an address of the other site, which answers
// with a redirect to a command, from the server or from its worker. The document does so by script,
// by replacing its address or by a refresh, as the page's main frame, as a frame written in its
// markup (srcdoc) and as a blank frame it writes into. Every navigation keeps the accepted document
// as its initiator and is told a redirect from start to end; none of the commands is the page's.
struct RedirectingSite {
    const char* name;
    bool worker;
    int code;
};
void PrintTo(const RedirectingSite& site, std::ostream* out) { *out << site.name; }

class AClientRedirectToAnotherSite : public WebBridgeAgainstAnotherSite,
                                     public ::testing::WithParamInterface<RedirectingSite> {
protected:
    // The test waits for each command's line, as many as it makes.
    AClientRedirectToAnotherSite() {
        ::briarton::Log::limitPageLines(std::make_unique<PageLineLimit>(
            PageLineLimit::Limits{.linesPerMinute = 100000, .bytesPerDay = 100 * 1024 * 1024}, nullptr));
    }
    ~AClientRedirectToAnotherSite() override { ::briarton::Log::limitPageLines(nullptr); }

    CapturedLog log;
};

// A named way to write markup around a text.
struct MarkupForm {
    const char* name;
    std::string (*markup)(const std::string& text);
};

constexpr MarkupForm kClientRedirects[] = {
    {"location", [](const std::string& target) { return "<script>location = '" + target + "';</script>"; }},
    {"replace", [](const std::string& target) { return "<script>location.replace('" + target + "');</script>"; }},
    {"refresh", [](const std::string& target) { return "<meta http-equiv='refresh' content='0;url=" + target + "'>"; }},
};

// Where the redirecting document is, besides the page itself: a frame of the page's own origin.
constexpr MarkupForm kRedirectingFrames[] = {
    {"srcdoc",
     [](const std::string& document) {
         const QString attribute = QString::fromStdString(document).toHtmlEscaped();
         return "<iframe srcdoc=\"" + attribute.toStdString() + "\"></iframe>";
     }},
    {"blank",
     [](const std::string& document) {
         std::string text = Dict(document).dump();
         for (std::size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at)) {
             text.replace(at, 2, "<\\/");
         }
         return "<script>(function () { var f = document.createElement('iframe'); document.body.appendChild(f);"
                " var d = f.contentDocument; d.open(); d.write(" + text + "); d.close(); })();</script>";
     }},
};

TEST_P(AClientRedirectToAnotherSite, EndsInNoCommand) {
    const RedirectingSite site = GetParam();
    if (site.worker) {
        registerForeignWorker();
        ASSERT_FALSE(HasFailure());
        navigation->popViewController(false);
    }
    const auto paid = [this](const std::string& id) {
        return std::find(payments.prepayIds.begin(), payments.prepayIds.end(), id) != payments.prepayIds.end();
    };
    // Opens the page and waits until each of the commands has reached the screen (which logs every
    // command it is handed) or has been carried out.
    const auto noCommandFrom = [&](const std::string& name, const std::string& markup, const std::vector<std::string>& ids) {
        open(sites.page(name, markup));
        for (const std::string& id : ids) {
            SCOPED_TRACE(id);
            const std::string command = "{\"prepayid\":\"" + id + "\"}";
            EXPECT_TRUE(waitFor([&] { return log.contains(command) || paid(id); }));
            EXPECT_FALSE(paid(id));
        }
        navigation->popViewController(false);
    };
    const auto target = [&](const std::string& id) {
        return site.worker ? sites.workerRedirect(id, site.code) : sites.redirect(id, site.code);
    };
    // Each redirect of the page itself takes it away, so it needs a page of its own; the frames
    // share one.
    std::string frames;
    std::vector<std::string> frameIds;
    for (const MarkupForm& redirect : kClientRedirects) {
        const std::string id = std::string("main-") + redirect.name + "-" + site.name;
        noCommandFrom(id, redirect.markup(target(id)), {id});
        for (const MarkupForm& frame : kRedirectingFrames) {
            frameIds.push_back(std::string(frame.name) + "-" + redirect.name + "-" + site.name);
            frames += frame.markup(redirect.markup(target(frameIds.back())));
        }
    }
    noCommandFrom("frames", frames, frameIds);
    EXPECT_EQ(window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(WebBridgeAgainstAnotherSite, AClientRedirectToAnotherSite,
                         ::testing::Values(RedirectingSite{"server301", false, 301},
                                           RedirectingSite{"server302", false, 302},
                                           RedirectingSite{"server303", false, 303},
                                           RedirectingSite{"server307", false, 307},
                                           RedirectingSite{"server308", false, 308},
                                           RedirectingSite{"worker301", true, 301},
                                           RedirectingSite{"worker302", true, 302},
                                           RedirectingSite{"worker303", true, 303},
                                           RedirectingSite{"worker307", true, 307},
                                           RedirectingSite{"worker308", true, 308}),
                         [](const ::testing::TestParamInfo<RedirectingSite>& info) { return std::string(info.param.name); });

// The ways the page's own document sends a command stay open: script while the page loads, as it
// ends loading and after, replacing its address, a refresh, a link, and a frame it makes, in its
// markup or by script.
TEST_F(WebBridgeAgainstAnotherSite, ThePagesOwnNavigationsToACommandCount) {
    const struct {
        const char* id;
        std::string markup;
    } forms[] = {
        {"while-loading", "<script>location.href = '" + TwoSiteServer::commandFor("while-loading") + "';</script>"},
        {"replace", "<script>location.replace('" + TwoSiteServer::commandFor("replace") + "');</script>"},
        {"on-load", "<script>addEventListener('load', function () { location.href = '" +
                        TwoSiteServer::commandFor("on-load") + "'; });</script>"},
        {"refresh", "<meta http-equiv='refresh' content='0;url=" + TwoSiteServer::commandFor("refresh") + "'>"},
        {"script-frame", "<script>command('" + TwoSiteServer::commandFor("script-frame") + "');</script>"},
        {"link", "<a id='go' href='" + TwoSiteServer::commandFor("link") +
                     "'>go</a><script>addEventListener('load', function () { document.getElementById('go').click(); });</script>"},
        {"frame", "<iframe style='display:none' src='" + TwoSiteServer::commandFor("frame") + "'></iframe>"},
        {"timer", "<script>setTimeout(function () { location.href = '" + TwoSiteServer::commandFor("timer") + "'; }, 200);</script>"},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.id);
        payments.prepayIds.clear();
        // A command sent while the page loads ends its load, as any navigation does.
        WebViewController* page = open(sites.page(form.id, form.markup));
        EXPECT_TRUE(waitFor([&] { return payments.prepayIds == std::vector<std::string>{form.id}; }));
        ASSERT_TRUE(waitFor([&] { return bridgeResults(page->pageView()).size() == 1; }));
        navigation->popViewController(false);
    }
}

// A page of another site that sends the browser to an accepted address answering 204 stays shown,
// and gets nothing of the bridge meanwhile or afterwards.
TEST_F(WebBridgeAgainstAnotherSite, AForeignPageThatStaysShownGetsNoBridge) {
    WebViewController* page = openLoaded(sites.page("home", "<p>home</p>"));
    WebPageView* view = page->pageView();
    EXPECT_EQ(bridgeObjects(view), kWithBridge);
    ASSERT_TRUE(goTo(page, sites.other() + "/page?name=home", QStringLiteral("localhost")));
    EXPECT_EQ(bridgeObjects(view), kWithoutBridge);

    evaluate(view, QString::fromStdString("location.href = '" + sites.allowed() + "/nothing'; 1"));
    ASSERT_TRUE(waitFor([&] { return sites.hits("/nothing") == 1; }));
    QTest::qWait(800);
    EXPECT_EQ(view->webView()->url().host(), QStringLiteral("localhost"));
    EXPECT_EQ(bridgeObjects(view), kWithoutBridge);
    EXPECT_EQ(evaluate(view, QStringLiteral("typeof QWebChannel + ',' + typeof window.xdcjBridge")),
              QStringLiteral("undefined,undefined"));
    evaluate(view, QString::fromStdString("location.href = '" + TwoSiteServer::commandFor("STAYED") + "'; 1"));
    QTest::qWait(800);
    EXPECT_TRUE(payments.prepayIds.empty());
}

// A page opened on another site's address that leads to an accepted page, covered by another
// screen and shown again: the screen loads the first address afresh while the accepted page with
// its bridge is shown, and the app lives on with the bridge working.
TEST_F(WebBridgeAgainstAnotherSite, APageReloadedFromAnotherSitesAddressKeepsTheAppAndItsBridge) {
    const std::string home = sites.page("reached", "<p>reached</p>");
    const std::string through = sites.other() + "/to?address=" + QUrl::toPercentEncoding(QString::fromStdString(home)).toStdString();
    WebViewController* page = openLoaded(through);
    WebPageView* view = page->pageView();
    ASSERT_TRUE(arrivedAt(page, QStringLiteral("127.0.0.1")));
    EXPECT_EQ(bridgeObjects(view), kWithBridge);
    evaluate(view, QStringLiteral("wxPay('{\"prepayid\":\"FIRST\"}'); 1"));
    ASSERT_TRUE(waitFor([&] { return payments.prepayIds == std::vector<std::string>{"FIRST"}; }));

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        leave(page);
        navigation->pushViewController(new BaseViewController, false);
        pumpPending();
        navigation->popViewController(false);
        ASSERT_TRUE(waitFor([&] { return sites.hits("/to") == round + 1; }));
        ASSERT_TRUE(waitFor([&] { return sites.hits("/page", "reached") == round + 1; }));
        ASSERT_TRUE(arrivedAt(page, QStringLiteral("127.0.0.1")));
        EXPECT_EQ(bridgeObjects(view), kWithBridge);
    }
    payments.prepayIds.clear();
    evaluate(view, QStringLiteral("wxPay('{\"prepayid\":\"AGAIN\"}'); 1"));
    ASSERT_TRUE(waitFor([&] { return payments.prepayIds == std::vector<std::string>{"AGAIN"}; }));
}

// A page that pays as soon as its script runs, in every load: opened on its own address or on
// another site's that leads to it, then covered and shown again, each load's call gets through,
// once, in the order of the loads.
TEST_F(WebBridgeAgainstAnotherSite, APageThatCallsTheBridgeAsItLoadsGetsEachLoadsCallThrough) {
    const std::string payAtOnce = "<script>var load = Number(sessionStorage.getItem('loads') || 0) + 1;"
                                  "sessionStorage.setItem('loads', load);"
                                  "wxPay(JSON.stringify({prepayid: 'LOAD' + load}));</script>";
    const std::string direct = sites.page("direct", payAtOnce);
    const std::string reached = sites.page("reached", payAtOnce);
    const std::string through = sites.other() + "/to?address=" + QUrl::toPercentEncoding(QString::fromStdString(reached)).toStdString();
    for (const std::string& address : {direct, through}) {
        SCOPED_TRACE(address);
        payments.prepayIds.clear();
        openLoaded(address);
        std::vector<std::string> paid = {"LOAD1"};
        ASSERT_TRUE(waitFor([&] { return payments.prepayIds.size() >= paid.size(); }));
        for (int load = 2; load <= 4; ++load) {
            navigation->pushViewController(new BaseViewController, false);
            pumpPending();
            navigation->popViewController(false);
            paid.push_back("LOAD" + std::to_string(load));
            ASSERT_TRUE(waitFor([&] { return payments.prepayIds.size() >= paid.size(); }));
        }
        EXPECT_EQ(payments.prepayIds, paid);
        navigation->popViewController(false);
    }
}

// However long a file type a page hands clickTakePhoto, no longer than any other argument goes on.
TEST_F(WebBridgeAgainstAnotherSite, APhotoCallsFileTypeIsBounded) {
    WebViewController* page = openLoaded(sites.page("long", "<p>long</p>"));
    evaluate(page->pageView(), QStringLiteral("clickTakePhoto(0, 'x'.repeat(70000)); 1"));
    ASSERT_TRUE(waitFor([&] { return window.findChild<uikit::AlertView*>(); }));
    EXPECT_EQ(window.findChild<uikit::AlertView*>()->message(), QStringLiteral("参数异常"));
    EXPECT_EQ(window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet")), nullptr);
    EXPECT_TRUE(page->isRefresh());
}

}  // namespace
}  // namespace briarton::test
