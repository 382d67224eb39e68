// The property-service tab: its carousel, launcher items and module rows from the server's
// configuration with their pictures, each module reached with a tap, and the configuration asked
// for again on every return to the tab.
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "Communication/CurlHttpTransport.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Home/SESpringBoard.h"
#include "ViewController/Home/ScrollImageViewController.h"
#include "ViewController/Home/ServiceAppointment/ComplainListViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportDetailViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"
#include "ViewController/Service/CallCenterViewController.h"
#include "ViewController/Service/ServiceViewController.h"
#include "ViewController/Tenement/Bill/BillRootViewController.h"
#include "ViewController/Tenement/TenementRootViewController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// Launcher items and module rows the demo server's configuration yields for the property tab. The
// fixture waits for both counts before a test body runs, so each test starts with a fully built
// tab.
constexpr int kPropertyItems = 5;
constexpr int kTenementModuleRows = 5;

// Each test gets a signed-in owner, the tab as the root of its own navigation controller in the
// window, and a shared image downloader whose cache sits under the test's directory.
class TenementTab : public BusinessScreenTest {
protected:
    TenementTab() {
        // Registered before the tab is created. It is cleared in the destructor only after the
        // window has dropped its root, so the tab never runs without a shared downloader.
        ImageDownloader::setShared(&downloader);
        // The session is signed in before the tab exists, so the tab is built for this owner and
        // community.
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        tab = new TenementRootViewController;
        tab->setTitle(QStringLiteral("物业"));
        navigation = new CMTNavigationController(tab);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        // Runs the event loop until the launcher and the module rows both reach their expected
        // counts. The result is not checked here, so a shortfall shows up in the tests' own
        // assertions instead.
        pumpUntil([&] {
            return tab->springBoard() && tab->springBoard()->items().size() == kPropertyItems &&
                   tab->findChildren<QWidget*>(QStringLiteral("moduleRow")).size() == kTenementModuleRows;
        });
        // Drains events still queued after the counts were reached, so layouts have settled before
        // the test body starts.
        pumpPending();
    }
    ~TenementTab() override {
        // Dropping the root and pumping lets the controllers tear down while the downloader is
        // still shared. The shared pointer is cleared afterwards, and the member downloader is
        // destroyed after this body ends.
        window.setRootViewController(nullptr);
        pumpPending();
        ImageDownloader::setShared(nullptr);
    }

    // Turns the launcher to the item's page and taps the item, as a user does.
    void tapLauncherItem(const QString& title) {
        // Items are matched by their visible title. The first match is tapped and the search stops
        // there. When no title matches, the test records a failure and carries on.
        for (SEMenuItem* item : tab->springBoard()->items()) {
            if (item->titleText() == title) {
                uikit::PagingScrollView* container = tab->springBoard()->itemsContainer();
                // Integer division picks the page: a tag of 10 gives page 1, an offset of one
                // container width, while tags 0 to 7 stay on the first page. The offset is set
                // without animation, so the click lands on the final position.
                container->setContentOffset(item->tag() / 8 * container->width(), false);
                QTest::mouseClick(container, Qt::LeftButton, {},
                                  container->contentView()->mapTo(container, item->geometry().center()));
                return;
            }
        }
        ADD_FAILURE() << "no launcher item " << title.toStdString();
    }
    template <class Screen>
    Screen* tapAndWait(const QString& title) {
        // Taps, then waits until the navigation's top screen is of type Screen. Callers assert the
        // result is non-null before using it.
        tapLauncherItem(title);
        return waitForTopScreen<Screen>(navigation);
    }
    void back() {
        // Pops without animation and drains events, so the tab is on top again before the next
        // tap.
        navigation->popViewController(false);
        pumpPending();
    }
    // The pictures of that name that show something other than the placeholder.
    static int picturesArrived(const QWidget* in, const char* name, const char* placeholder) {
        // The placeholder is loaded here so pixels can be compared. A label with no pixmap, or one
        // still showing the placeholder, does not count as arrived.
        const QImage stand = uikit::imageNamed(QString::fromLatin1(placeholder)).toImage();
        int arrived = 0;
        for (QLabel* picture : in->findChildren<QLabel*>(QString::fromLatin1(name))) {
            arrived += !picture->pixmap().isNull() && picture->pixmap().toImage() != stand ? 1 : 0;
        }
        return arrived;
    }

    CurlHttpTransport transport;
    // Declared after transport because members are initialised in declaration order and the
    // downloader takes the transport by reference.
    ImageDownloader downloader{directory.path() / "caches", transport};
    TenementRootViewController* tab = nullptr;
    CMTNavigationController* navigation = nullptr;
};

TEST_F(TenementTab, ShowsItsCarouselModulesAndPicturesAndOpensEachModule) {
    ASSERT_EQ(tab->springBoard()->items().size(), kPropertyItems);
    // The carousel controller may appear later than the launcher, so the test waits both for it to
    // exist and for its single image.
    ASSERT_TRUE(pumpUntil([&] { return tab->scrollImageCtl() && tab->scrollImageCtl()->imageCount() == 1; }))
        << "the property tab's own ad";
    // Icons and module pictures load asynchronously. Each one counts only once it differs from its
    // placeholder, so the test waits for all five.
    EXPECT_TRUE(pumpUntil([&] { return picturesArrived(tab, "menuIcon", "pic_qie01.png") == kPropertyItems; }));
    EXPECT_TRUE(pumpUntil([&] { return picturesArrived(tab, "modulePicture", "pic.png") == kTenementModuleRows; }));
    EXPECT_EQ(tab->titleLabel()->text(), QStringLiteral("物业"));
    EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("middleTitleButton")), nullptr) << "no community title";
    pumpPending();
    saveScreenshot(&window, QStringLiteral("property-tab"));

    // Taken before the tap: once pushed, the shared list would hand out a new one and compare unequal.
    const QPointer<ReportListViewController> sharedBefore = ReportListViewController::sharedViewController();
    auto* reports = tapAndWait<ReportListViewController>(QStringLiteral("报修"));
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->titleLabel()->text(), QStringLiteral("报修"));
    EXPECT_TRUE(reports->hidesBottomBarWhenPushed());
    EXPECT_NE(reports, sharedBefore.data()) << "the launcher opens a list of its own";
    back();
    ASSERT_NE(tapAndWait<ComplainListViewController>(QStringLiteral("投诉")), nullptr);
    back();
    ASSERT_NE(tapAndWait<BillRootViewController>(QStringLiteral("物业账单")), nullptr);
    back();
    ASSERT_NE(tapAndWait<ServiceViewController>(QStringLiteral("黄页")), nullptr);
    back();

    // A module row opens the shared list.
    QPointer<ReportListViewController> shared = ReportListViewController::sharedViewController();
    // Clicks every row titled 物业报修, at a point given in the row's own coordinates.
    for (QWidget* row : tab->findChildren<QWidget*>(QStringLiteral("moduleRow"))) {
        if (row->findChild<QLabel*>(QStringLiteral("moduleTitle"))->text() == QStringLiteral("物业报修")) {
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(150, 40));
        }
    }
    // qobject_cast yields null until the pushed list is the top screen.
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<ReportListViewController*>(navigation->topViewController()); }));
    // Unlike the launcher path, the row must push the very object taken just before the click.
    EXPECT_EQ(navigation->topViewController(), shared.data());
    EXPECT_TRUE(shared->hidesBottomBarWhenPushed());
    back();

    QWidget* phone = nullptr;
    // Several rightButton widgets can exist in the window. The loop keeps the last visible one in
    // search order and uses it as the phone button.
    for (QWidget* button : window.findChildren<QWidget*>(QStringLiteral("rightButton"))) {
        phone = button->isVisible() ? button : phone;
    }
    ASSERT_NE(phone, nullptr);
    QTest::mouseClick(phone, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<CallCenterViewController*>(navigation->topViewController()); }));
}

// As a user goes: the tab, its report list, a report's row and the report with its photos.
TEST_F(TenementTab, AReportIsReachedFromTheTabWithItsPhotos) {
    auto* reports = tapAndWait<ReportListViewController>(QStringLiteral("报修"));
    ASSERT_NE(reports, nullptr);
    if (reports->guideBg()) {
        QTest::mouseClick(navigation, Qt::LeftButton, {}, QPoint(160, 300));
    }
    int row = -1;
    ASSERT_TRUE(pumpUntil([&] {
        const auto& rows = reports->model().rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            row = rows[i].id == QStringLiteral("M903") ? static_cast<int>(i) : row;
        }
        return row >= 0;
    }));
    pumpPending();
    QTest::mouseClick(reports->tableView()->rowWidget({0, row}), Qt::LeftButton);
    ReportDetailViewController* detail = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        detail = qobject_cast<ReportDetailViewController*>(navigation->topViewController());
        return detail && detail->header() && detail->smallImages().size() == 2;
    }));
    EXPECT_TRUE(pumpUntil([&] { return picturesArrived(detail, "photo", "pic.png") == 2; }));
}

TEST_F(TenementTab, EveryReturnToTheTabAsksForTheConfigurationAgain) {
    // Counts are taken before the round trip, so the waits below look for one more of each rather
    // than for an absolute number.
    const std::size_t pages = server.countOf("/ws/appconfig/findFirstPageModuleList");
    const std::size_t rows = server.countOf("/ws/appconfig/belowPositionModuleList");
    const std::size_t ads = server.countOf("/ws/appconfig/findAdvertList");
    EXPECT_GE(pages, 1u);
    // Pushing any screen and popping it makes the tab show again, and that return must send all
    // three requests.
    navigation->pushViewController(new BaseViewController, false);
    back();
    ASSERT_TRUE(server.waitForRequests("/ws/appconfig/findFirstPageModuleList", pages + 1));
    ASSERT_TRUE(server.waitForRequests("/ws/appconfig/belowPositionModuleList", rows + 1));
    ASSERT_TRUE(server.waitForRequests("/ws/appconfig/findAdvertList", ads + 1));
    // Only the latest request is inspected, because it is the one sent on the return.
    const auto sent = server.requestsTo("/ws/appconfig/findFirstPageModuleList").back();
    EXPECT_EQ(sent.field("settingType"), "02");
    EXPECT_EQ(server.requestsTo("/ws/appconfig/findAdvertList").back().field("advertRegion"), "03");
}

}  // namespace
}  // namespace briarton::test
