// Every web page screen, from the tap that opens it until its page shows: under the grey spinner its
// page area has its own colour (white; the news article's green), never the window's orange, and the
// window never turns black, neither in what its widgets draw nor in what it has flushed to the screen,
// nor is it made again (a window made again shows black until it is drawn anew).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/ActivityIndicatorView.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Base/Palette.h"
#include "ViewController/CommonView/ShoppingWebViewController.h"
#include "ViewController/CommonView/WebPageSource.h"
#include "ViewController/CommonView/WebPageView.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/News/NewsListViewController.h"
#include "ViewController/Home/News/NewsWebViewController.h"
#include "ViewController/Routing/ModuleLinkDispatch.h"
#include "ViewController/Routing/ModuleScreens.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// A window at least this dark over more than half of it is a black frame.
constexpr int kBlackLevel = 24;

class WebPageOpening : public BusinessScreenTest {
protected:
    WebPageOpening() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        // The page's time-out on virtual time, which stands still: a held page stays held.
        WebPageSource source;
        source.timers = &clock;
        setWebPageSource(std::move(source));
        navigation = new CMTNavigationController(new BaseViewController);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        pumpPending();
    }
    ~WebPageOpening() override {
        for (const std::string& path : held) {
            server.releaseReplies(path);
        }
        window.setRootViewController(nullptr);
        pumpPending();
        setWebPageSource({});
    }

public:
    std::string address(const std::string& path) const { return server.origin() + "/backend" + path; }

    // The screen pushed as its opener pushes it: with the slide.
    template <class Screen>
    Screen* push(Screen* screen) {
        screen->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(screen, true);
        return screen;
    }

    // The grabs of one moment: what the widgets draw, and what the window has put on the screen.
    struct Frame {
        QImage drawn;
        QImage flushed;
    };
    Frame grab() {
        return {window.grab().toImage().convertToFormat(QImage::Format_RGB32),
                window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32)};
    }

    using BusinessScreenTest::business;
    using BusinessScreenTest::server;
    using BusinessScreenTest::window;
    CMTNavigationController* navigation = nullptr;
    std::vector<std::string> held;
};

bool isBlack(const QImage& frame) {
    qsizetype dark = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            dark += std::max({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) < kBlackLevel ? 1 : 0;
        }
    }
    return dark * 2 > qsizetype(frame.width()) * frame.height();
}

// The pixels of the page area, apart from the spinner's square, that are not of the colour.
int pixelsOtherThan(const QImage& frame, QRect page, QRect spinner, const QColor& colour) {
    int other = 0;
    for (int y = page.top(); y <= page.bottom(); ++y) {
        for (int x = page.left(); x <= page.right(); ++x) {
            if (!spinner.contains(x, y) && frame.pixelColor(x, y) != colour) {
                ++other;
            }
        }
    }
    return other;
}

struct OpeningCase {
    const char* name;
    // The page's path under the server's base, which the server holds until the test lets it go.
    const char* path;
    QColor pageColour;
    // Opens the screen as its tap does; its page view.
    std::function<WebPageView*(WebPageOpening&)> open;
};

const OpeningCase kOpeningCases[] = {
    {"notice", "/pages/notice/N1", Qt::white,
     [](WebPageOpening& t) {
         auto* page = new WebViewController;
         page->setTitle(QStringLiteral("通知公告"));
         page->setWebURL(NewsListViewController::noticeAddress(t.address("/pages/notice/N1"), "T"));
         return t.push(page)->pageView();
     }},
    {"news_article", "/pages/news/CN2", kArticlePageColor,
     [](WebPageOpening& t) {
         auto* article = new NewsWebViewController;
         article->setNetWorkDic(std::make_shared<Dict>(Dict{{"communityNewsId", "CN2"}, {"praise", "0"}}));
         article->setWebURL(QString::fromStdString(t.address("/pages/news/CN2")));
         return t.push(article)->pageView();
     }},
    {"home_banner", "/pages/summer", Qt::white,
     [](WebPageOpening& t) {
         DispatchContext context;
         context.loginToken = "T";
         const DispatchAction action = dispatchModuleLink(
             DispatchVariant::Ad, Dict{{"programeId", "A06"}, {"linkType", "02"}, {"link", t.address("/pages/summer")}, {"linkWithToken", "N"}},
             context);
         auto* page = qobject_cast<WebViewController*>(makeModuleScreen(action));
         if (!page) {
             return static_cast<WebPageView*>(nullptr);
         }
         t.navigation->pushViewController(page, true);
         return page->pageView();
     }},
    {"activity", "/pages/activity/A1", Qt::white,
     [](WebPageOpening& t) {
         auto* page = new WebViewController;
         page->setTitle(QStringLiteral("活动详情"));
         page->setWebURL(QString::fromStdString(t.address("/pages/activity/A1")));
         return t.push(page)->pageView();
     }},
    {"shop_tab", "/pages/shop/", Qt::white,
     [](WebPageOpening& t) {
         t.business.systemAccountManager().setCurShoppingAccountToken("shop-13800000001");
         auto* shop = new ShoppingWebViewController;
         shop->setTitle(QStringLiteral("社区购"));
         shop->setWebURL(QString::fromStdString(t.address("/pages/shop/?")));
         t.window.setRootViewController(new CMTNavigationController(shop));
         return shop->pageView();
     }},
    {"my_shop_page", "/pages/shop/mobile/myHome/coupon", Qt::white,
     [](WebPageOpening& t) {
         t.business.systemAccountManager().setCurShoppingAccountToken("shop-13800000001");
         auto* page = new WebViewController;
         page->setWebURL(QString::fromStdString(t.address("/pages/shop/mobile/myHome/coupon?")));
         page->setIsShopping(true);
         page->setTitle(QStringLiteral("我的优惠劵"));
         return t.push(page)->pageView();
     }},
};

void PrintTo(const OpeningCase& c, std::ostream* out) { *out << c.name; }

class EveryWebPageScreen : public WebPageOpening, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(EveryWebPageScreen, IsItsOwnColourUnderTheSpinnerAndNeverBlackUntilItsPageShows) {
    const OpeningCase& c = GetParam();
    server.holdReplies(c.path);
    held.push_back(c.path);
    const QPointer<QWindow> madeOnce = window.windowHandle();
    ASSERT_TRUE(madeOnce);

    const QPointer<WebPageView> view = c.open(*this);
    ASSERT_TRUE(view);
    int frames = 0;
    int blackFrames = 0;
    int spinnerFrames = 0;
    int otherPixels = 0;
    // At every step of the event loop from the tap on: the window's grabs, and the page area's
    // colour while the spinner turns on the screen slid into place.
    const auto sampleWhile = [&](const std::function<bool()>& going) {
        return pumpUntil([&] {
            if (!view) {
                return true;
            }
            const Frame frame = grab();
            ++frames;
            blackFrames += isBlack(frame.drawn) || isBlack(frame.flushed) ? 1 : 0;
            const QWidget* spinner = view->loadWebWaiting();
            if (spinner->isVisible() && view->parentWidget()->x() == 0 && !view->isShowingPage()) {
                ++spinnerFrames;
                const QRect page = QRect(view->mapTo(&window, QPoint(0, 0)), view->size()) & window.rect();
                const QRect sign(spinner->mapTo(&window, QPoint(0, 0)), spinner->size());
                otherPixels = std::max(otherPixels, pixelsOtherThan(frame.drawn, page, sign, c.pageColour));
            }
            return !going();
        });
    };
    // Until the browser has asked for the page, and a few frames with the page held.
    ASSERT_TRUE(sampleWhile([&] { return !(view->webView() && server.countOf(c.path) == 1 && spinnerFrames >= 5); }));
    saveScreenshot(&window, QStringLiteral("web-opening-%1").arg(QString::fromLatin1(c.name)));
    ASSERT_TRUE(view);
    EXPECT_EQ(otherPixels, 0) << "the page area under the spinner is not all " << c.pageColour.name().toStdString();
    EXPECT_GE(pixelsDrawnBy(view->loadWebWaiting()), kSeenSignPixels) << "the spinner turns unseen";

    server.releaseReplies(c.path);
    ASSERT_TRUE(sampleWhile([&] { return !view->isShowingPage(); }));
    ASSERT_TRUE(pumpUntil([&] { return window.windowHandle() != nullptr; }));

    EXPECT_EQ(window.windowHandle(), madeOnce.data()) << "the window was made again as the browser joined it";
    EXPECT_EQ(blackFrames, 0) << "of " << frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryWebPageScreen, ::testing::ValuesIn(kOpeningCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton::test
