// The service desk, the service modules and the yellow pages against the demo community.
#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "Communication/CurlHttpTransport.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/Label.h"

#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Base/PhoneCall.h"
#include "ViewController/Service/CallCenterViewController.h"
#include "ViewController/Service/ServiceViewController.h"
#include "ViewController/Service/YellowViewController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// Endpoints of the demo server whose requests the tests count or whose replies they script.
constexpr const char* kYellowPath = "/ws/appconfig/findSelfYelloPageList";
constexpr const char* kDialOutPath = "/ws/appconfig/phoneDialOut";
constexpr const char* kPhonesPath = "/ws/register/getServicePhone";

class ServiceScreens : public BusinessScreenTest {
protected:
    // Signs the demo owner into the demo community and shows a navigation over a blank screen, so
    // each test pushes its screen on top of something. The telephone desktop is replaced: every
    // answer it asks for is given as true, and every address it would open is recorded in dialled
    // instead.
    ServiceScreens() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        // Pictures the screens ask for go through this downloader, which fetches them through the
        // transport and caches them in the temporary folder.
        ImageDownloader::setShared(&downloader);
        navigation = new CMTNavigationController(new BaseViewController);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        setTelephoneDesktop({[](const auto& answer) { answer(true); },
                             [this](const QUrl& address) {
                                 dialled.push_back(address.toString());
                                 return true;
                             }});
    }
    ~ServiceScreens() override {
        // Setup undone in reverse: the root is removed and its deferred deletions run while the
        // shared downloader is still this one, which is cleared only afterwards.
        setTelephoneDesktop(defaultTelephoneDesktop());
        window.setRootViewController(nullptr);
        pumpPending();
        ImageDownloader::setShared(nullptr);
    }

    // The texts of the labels under in that carry that object name, in the order findChildren
    // returns them.
    static QStringList texts(QWidget* in, const char* name) {
        QStringList found;
        for (auto* label : in->findChildren<QLabel*>(QString::fromLatin1(name))) {
            found << label->text();
        }
        return found;
    }

    CurlHttpTransport transport;
    TemporaryDirectory caches;
    // Declared after transport and caches, so both exist when the downloader is built from them,
    // and it is destroyed before them.
    ImageDownloader downloader{caches.path(), transport};
    CMTNavigationController* navigation = nullptr;
    std::vector<QString> dialled;
};

TEST_F(ServiceScreens, TheServiceDeskListsTheCommunitysNumbersAndCallsOne) {
    auto* desk = new CallCenterViewController;
    navigation->pushViewController(desk, false);
    // The numbers arrive from the server after the push; the demo community has four.
    ASSERT_TRUE(pumpUntil([&] { return desk->objectArray().size() == 4; }));
    pumpPending();
    EXPECT_EQ(desk->titleLabel()->text(), QStringLiteral("客服中心"));
    EXPECT_EQ(texts(desk->tableView()->widget(), "phoneName").first(), QStringLiteral("物业服务中心"));
    saveScreenshot(&window, QStringLiteral("call-center"));
    auto* call = desk->tableView()->cellForRowAtIndexPath({0, 1})->findChild<QAbstractButton*>(QStringLiteral("telButton"));
    QTest::mouseClick(call, Qt::LeftButton);
    // Row 1's call button opens its number as a tel: address through the fixture's telephone
    // desktop, which records it.
    EXPECT_EQ(dialled, (std::vector<QString>{QStringLiteral("tel:02088880110")}));

    // A refused refresh ends the pull and keeps the numbers.
    server.scriptReply(kPhonesPath, ScriptedReply{200, Envelope::failure("1", "系统繁忙").body});
    // F5 starts a pull; the refresh flag is up at once and falls once the scripted refusal has
    // been handled.
    QTest::keyClick(desk->tableView(), Qt::Key_F5);
    EXPECT_TRUE(desk->tableView()->isRefreshing());
    ASSERT_TRUE(pumpUntil([&] { return !desk->tableView()->isRefreshing(); }));
    EXPECT_EQ(desk->objectArray().size(), 4u);
}

TEST_F(ServiceScreens, TheModulesOpenTheYellowPagesWhichPageAndCall) {
    auto* modules = new ServiceViewController;
    modules->setTitle(QStringLiteral("黄页"));
    navigation->pushViewController(modules, false);
    ASSERT_TRUE(pumpUntil([&] { return modules->listData().size() == 2; }));
    pumpPending();
    EXPECT_EQ(texts(modules->tableView()->widget(), "programeName"),
              (QStringList{QStringLiteral("生活服务"), QStringLiteral("便民电话")}));
    // Each group's icon comes from its own address: two groups, two pictures, where the
    // placeholder would show the same one twice.
    ASSERT_TRUE(server.waitForRequests("/pictures/garden.png", 1));
    // Both downloads must have been asked for before the pixmaps are compared.
    ASSERT_TRUE(server.waitForRequests("/pictures/gate.png", 1));
    EXPECT_TRUE(pumpUntil([&] {
        const auto icons = modules->tableView()->widget()->findChildren<QLabel*>(QStringLiteral("programIcon"));
        return icons.size() == 2 && !icons[0]->pixmap().isNull() &&
               icons[0]->pixmap().toImage() != icons[1]->pixmap().toImage();
    })) << "the group icons kept their placeholder";
    saveScreenshot(&window, QStringLiteral("service-modules"));

    // Opens the yellow pages of the first group's first entry, which the request names as sortId
    // S01.
    modules->yellowButton(modules->listData()[0]["objectArray"][0]);
    YellowViewController* yellow = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        yellow = qobject_cast<YellowViewController*>(navigation->topViewController());
        // The page slides in: the picture is taken once it has arrived.
        return yellow && yellow->list().objectArray().size() == 10 &&
               yellow->appearanceState() == uikit::ViewController::AppearanceState::Appeared;
    }));
    pumpPending();
    EXPECT_EQ(yellow->titleLabel()->text(), QStringLiteral("家政"));
    EXPECT_EQ(server.requestsTo(kYellowPath).back().field("sortId"), "S01");
    saveScreenshot(&window, QStringLiteral("yellow-pages"));

    QTest::keyClick(yellow->tableView(), Qt::Key_End);
    QTest::keyClick(yellow->tableView(), Qt::Key_End);
    // The two End presses reach the bottom and ask for page 2; going from 10 rows to 12 shows that
    // page 2 held two entries.
    ASSERT_TRUE(pumpUntil([&] { return yellow->list().objectArray().size() == 12; }));
    EXPECT_EQ(server.requestsTo(kYellowPath).back().field("pageIndex"), "2");
    pumpPending();
    QTest::keyClick(yellow->tableView(), Qt::Key_End);
    QTest::keyClick(yellow->tableView(), Qt::Key_End);
    pumpPending();
    // After page 2 the further presses at the bottom send no third request, so the count stays at
    // two.
    EXPECT_EQ(server.countOf(kYellowPath), 2u) << "nothing past the last page";

    // A pull asks for the first page again.
    QTest::keyClick(yellow->tableView(), Qt::Key_F5);
    ASSERT_TRUE(server.waitForRequests(kYellowPath, 3));
    EXPECT_EQ(server.requestsTo(kYellowPath).back().field("pageIndex"), "1");
    // The refreshed list holds the first page's ten rows alone, not ten added to the twelve.
    ASSERT_TRUE(pumpUntil([&] { return yellow->list().objectArray().size() == 10; }));

    // Row 0's call both dials through the fixture and reports the dial-out to the server with the
    // entry's id.
    yellow->telButton(0);
    EXPECT_EQ(dialled, (std::vector<QString>{QStringLiteral("tel:02088880001")}));
    ASSERT_TRUE(server.waitForRequests(kDialOutPath, 1));
    EXPECT_EQ(server.requestsTo(kDialOutPath).back().field("yellowPageId"), "Y01");
}

}  // namespace
}  // namespace briarton::test
