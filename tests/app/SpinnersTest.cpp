// Every waiting sign of the screens, brought up against a server that holds its answer, draws
// something a resident can see on what lies behind it: a sign in the colour of its page turns unseen.
#include <functional>
#include <string>
#include <vector>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "Business/BusinessManager/SystemAccountManager.h"
#include "Communication/CurlHttpTransport.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/ActivityIndicatorView.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "Platform/Qt/UIKit/ViewTag.h"
#include "ViewController/Account/SuggestionViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/CircularProgressView.h"
#include "ViewController/CommonView/PhotoPagerViewController.h"
#include "ViewController/CommonView/ScrollPhotoView.h"
#include "ViewController/CommonView/ShoppingWebViewController.h"
#include "ViewController/CommonView/WebPageSource.h"
#include "ViewController/CommonView/WebPageView.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/News/NewsListViewController.h"
#include "ViewController/Home/News/NewsWebViewController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// A page the server takes and answers only after the test is over.
const ScriptedReply kHeldPage{200, "<html><body>late</body></html>", std::chrono::seconds(60)};

class Spinners : public BusinessScreenTest {
protected:
    Spinners() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        origin = server.origin();
        // A page's time-out runs on virtual time, which stands still: the sign stays up however
        // slow the machine.
        WebPageSource source;
        source.timers = &clock;
        setWebPageSource(std::move(source));
        ImageDownloader::setShared(&downloader);
        navigation = new CMTNavigationController(new BaseViewController);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
    }
    ~Spinners() override {
        for (const std::string& path : held) {
            server.releaseReplies(path);
        }
        window.setRootViewController(nullptr);
        pumpPending();
        ImageDownloader::setShared(nullptr);
        setWebPageSource({});
    }

public:
    // What the cases below reach to bring their screens' signs up.
    using BusinessScreenTest::business;
    using BusinessScreenTest::server;

    // The page screen at the path of the demo's pages, whose page the server holds; its spinner
    // once the page has been asked for.
    template <class Page>
    QWidget* heldPage(Page* page, const std::string& path) {
        server.scriptReply(path, kHeldPage);
        page->setHidesBottomBarWhenPushed(true);
        page->setWebURL(QString::fromStdString(origin + "/backend" + path));
        navigation->pushViewController(page, false);
        if (!QTest::qWaitFor([&] { return server.countOf(path) == 1; }, kEventWaitMs)) {
            return nullptr;
        }
        return page->pageView()->loadWebWaiting();
    }

    // Replies of the path wait until the test is over.
    void hold(const std::string& path) {
        server.holdReplies(path);
        held.push_back(path);
    }

    std::string origin;
    std::vector<std::string> held;
    CurlHttpTransport transport;
    TemporaryDirectory caches;
    ImageDownloader downloader{caches.path(), transport};
    CMTNavigationController* navigation = nullptr;
};

struct SpinnerCase {
    const char* name;
    // Opens the screen and brings its waiting sign up; the sign, or null when it never came.
    std::function<QWidget*(Spinners&)> bringUp;
};

const SpinnerCase kSpinnerCases[] = {
    {"news_article",
     [](Spinners& t) {
         auto* article = new NewsWebViewController;
         article->setNetWorkDic(std::make_shared<Dict>(Dict{{"communityNewsId", "CN2"}, {"praise", "0"}}));
         return t.heldPage(article, "/pages/news/CN2");
     }},
    {"notice_page", [](Spinners& t) { return t.heldPage(new WebViewController, "/pages/notice/N1"); }},
    {"shop_page",
     [](Spinners& t) {
         t.business.systemAccountManager().setCurShoppingAccountToken("shop-13800000001");
         return t.heldPage(new ShoppingWebViewController, "/pages/shop/");
     }},
    {"shop_page_waiting_for_its_token",
     [](Spinners& t) -> QWidget* {
         // No token held: the page asks for one as it appears, and its answer cannot come before
         // the event loop runs again.
         auto* shop = new ShoppingWebViewController;
         shop->setWebURL(QString::fromStdString(t.origin + "/backend/pages/shop/?"));
         t.navigation->pushViewController(shop, false);
         return shop->pageView()->loadWebWaiting();
     }},
    {"form_waiting_for_its_reply",
     [](Spinners& t) -> QWidget* {
         constexpr const char* kFeedbackPath = "/ws/systemfeedback/createSystemFeedbackInfo";
         t.hold(kFeedbackPath);
         auto* form = new SuggestionViewController;
         t.navigation->pushViewController(form, false);
         form->textView()->setPlainText(QStringLiteral("电梯经常停在8楼"));
         form->submitSuggestion();
         uikit::ProgressOverlay* overlay = uikit::ProgressOverlay::of(t.navigation);
         // The wheel on the overlay's dark box, not the box on the page.
         return overlay ? overlay->findChild<uikit::ActivityIndicatorView*>() : nullptr;
     }},
    {"list_loading_its_next_page",
     [](Spinners& t) -> QWidget* {
         constexpr const char* kNoticePath = "/ws/communitybulletin/findSelfCommunityBulletin";
         auto* list = new NewsListViewController;
         t.navigation->pushViewController(list, false);
         if (!pumpUntil([&] { return !list->objectArray().empty(); })) {
             return nullptr;
         }
         pumpPending();
         t.hold(kNoticePath);
         QScrollBar* bar = list->tableView()->verticalScrollBar();
         bar->setValue(bar->maximum());
         bar->setValue(bar->maximum());
         if (!list->tableView()->isLoadingMore()) {
             return nullptr;
         }
         // The footer in sight, as the resident who scrolled there sees it.
         bar->setValue(bar->maximum());
         return list->tableView()->findChild<QWidget*>(QStringLiteral("loadMoreSpinner"));
     }},
    {"picture_downloading",
     [](Spinners& t) -> QWidget* {
         // A picture whose length the server does not say and whose bytes never end.
         t.server.scriptReply("/pictures/pool.png", ScriptedReply{200, std::string(4096, 'x'), {}, true});
         auto* screen = new BaseViewController;
         auto* thumbnail = new QLabel(screen);
         QPixmap small(80, 80);
         small.fill(QColor(120, 160, 200));
         thumbnail->setPixmap(small);
         thumbnail->setScaledContents(true);
         thumbnail->setGeometry(10, 120, 70, 70);
         uikit::setViewTag(thumbnail, 0);
         t.navigation->pushViewController(screen, false);
         auto* viewer = new PhotoPagerViewController;
         viewer->setThumbArray({thumbnail});
         viewer->setImageUrlArr({QString::fromStdString(t.server.pictureUrl("pool.png"))});
         viewer->setLiftedImageView(thumbnail);
         screen->presentViewController(viewer, false);
         QPointer<CircularProgressView> ring;
         pumpUntil([&] {
             ring = viewer->pages().empty() ? nullptr : viewer->pages().at(0)->progressView();
             return ring && ring->isVisible();
         });
         return ring;
     }},
};

class EverySpinner : public Spinners, public ::testing::WithParamInterface<SpinnerCase> {};

TEST_P(EverySpinner, DrawsASignThatDiffersFromThePageBehindIt) {
    const SpinnerCase& c = GetParam();
    const QPointer<QWidget> spinner = c.bringUp(*this);
    ASSERT_TRUE(spinner) << "the sign never came up";
    ASSERT_TRUE(spinner->isVisible());
    EXPECT_GE(pixelsDrawnBy(spinner), kSeenSignPixels) << "the sign turns unseen on its page";
    saveScreenshot(&window, QStringLiteral("spinner-%1").arg(QString::fromLatin1(c.name)));
}

INSTANTIATE_TEST_SUITE_P(Screens, EverySpinner, ::testing::ValuesIn(kSpinnerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The article's spinner as its page gives it: 60 x 60 in the middle of the page.
TEST_F(Spinners, TheArticlesSpinnerIsSixtyPointsInTheMiddleOfThePage) {
    auto* article = new NewsWebViewController;
    article->setNetWorkDic(std::make_shared<Dict>(Dict{{"communityNewsId", "CN2"}}));
    QWidget* spinner = heldPage(article, "/pages/news/CN2");
    ASSERT_NE(spinner, nullptr);
    const QRect page = article->pageView()->rect();
    EXPECT_EQ(spinner->size(), QSize(60, 60));
    EXPECT_LE((spinner->geometry().center() - page.center()).manhattanLength(), 1);
}

// Under the article's grey spinner the page is green, from edge to edge, until the article shows.
TEST_F(Spinners, TheArticlesPageIsGreenUnderItsSpinner) {
    auto* article = new NewsWebViewController;
    article->setNetWorkDic(std::make_shared<Dict>(Dict{{"communityNewsId", "CN2"}}));
    QWidget* spinner = heldPage(article, "/pages/news/CN2");
    ASSERT_NE(spinner, nullptr);
    ASSERT_TRUE(spinner->isVisible());
    const QImage shown = window.grab().toImage();
    const QRect page(article->pageView()->mapTo(&window, QPoint(0, 0)), article->pageView()->size());
    for (const QPoint& at : {page.topLeft() + QPoint(2, 2), page.topRight() + QPoint(-2, 2),
                             page.bottomLeft() + QPoint(2, -2), page.center() + QPoint(0, 40)}) {
        EXPECT_EQ(shown.pixelColor(at), QColor(0, 255, 0)) << at.x() << "," << at.y();
    }
    EXPECT_GE(pixelsDrawnBy(spinner), kSeenSignPixels) << "the grey sign shows on the green";
    saveScreenshot(&window, QStringLiteral("spinner-news_article-page"));
}

}  // namespace
}  // namespace briarton::test
