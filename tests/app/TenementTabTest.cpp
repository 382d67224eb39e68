// The property-service tab: its launcher items and module rows from the server's configuration,
// the gate in front of the owners' modules, and each module reached with a tap.
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Home/ServiceAppointment/ComplainListViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"
#include "ViewController/Service/CallCenterViewController.h"
#include "ViewController/Service/ServiceViewController.h"
#include "ViewController/Tenement/Bill/BillRootViewController.h"
#include "ViewController/Tenement/PropertyModuleDispatch.h"
#include "ViewController/Tenement/TenementRootViewController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

struct DispatchCase {
    const char* label;
    const char* linkType;
    const char* link;
    const char* userType;
    PropertyModuleAction action;
};

class PropertyDispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(PropertyDispatch, ChoosesTheModule) {
    const DispatchCase& c = GetParam();
    Dict item{{"link", c.link}, {"moduleTitle", "T"}};
    if (c.linkType) {
        item["linkType"] = c.linkType;
    }
    for (const auto place : {PropertyModulePlace::Launcher, PropertyModulePlace::ModuleRow}) {
        EXPECT_EQ(propertyModuleAction(item, QString::fromLatin1(c.userType), place), c.action);
    }
}

using A = PropertyModuleAction;
INSTANTIATE_TEST_SUITE_P(
    Items, PropertyDispatch,
    ::testing::Values(DispatchCase{"ReportsForTheOwner", "01", "10002", "01", A::ReportList},
                      DispatchCase{"ComplaintsForATenant", "01", "10001", "03", A::ComplaintList},
                      DispatchCase{"BillsForFamily", "01", "10003", "02", A::BillQuery},
                      DispatchCase{"BillsForTheUnauthenticated", "01", "10003", "04", A::AskToAuthenticate},
                      DispatchCase{"ReportsForAVisitor", "01", "10002", "05", A::AskToRegister},
                      DispatchCase{"DoorForAVisitor", "01", "10019", "05", A::AskToRegister},
                      DispatchCase{"DoorForTheOwner", "01", "10019", "01", A::DoorOpening},
                      DispatchCase{"YellowPagesForAVisitor", "01", "20001", "05", A::ServiceModules},
                      DispatchCase{"NotOpen", "01", "10006", "01", A::NotOpenYet},
                      DispatchCase{"UnknownCode", "01", "99999", "01", A::Nothing},
                      DispatchCase{"WebLink", "02", "http://x/y", "05", A::WebPage},
                      DispatchCase{"NoLinkType", nullptr, "10002", "01", A::WebPage}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.label); });

class TenementTab : public BusinessScreenTest {
protected:
    TenementTab() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        tab = new TenementRootViewController;
        tab->setTitle(QStringLiteral("物业"));
        navigation = new CMTNavigationController(tab);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        pumpUntil([&] { return tab->functionInfo().size() == 4; });
        pumpPending();
    }

    QWidget* launcherItem(const QString& title) const {
        for (auto* item : tab->tableView()->widget()->findChildren<QWidget*>(QStringLiteral("launcherItem"))) {
            auto* label = item->findChild<QLabel*>(QStringLiteral("moduleTitle"));
            if (label && label->text() == title) {
                return item;
            }
        }
        return nullptr;
    }
    template <class Screen>
    Screen* tapAndWait(const QString& title) {
        QWidget* item = launcherItem(title);
        EXPECT_NE(item, nullptr) << title.toStdString();
        if (!item) {
            return nullptr;
        }
        QTest::mouseClick(item, Qt::LeftButton);
        Screen* opened = nullptr;
        pumpUntil([&] {
            opened = qobject_cast<Screen*>(navigation->topViewController());
            return opened && opened->x() == 0;
        });
        return opened;
    }
    void back() {
        navigation->popViewController(false);
        pumpPending();
    }

    TenementRootViewController* tab = nullptr;
    CMTNavigationController* navigation = nullptr;
};

TEST_F(TenementTab, ShowsItsModulesAndOpensEachOne) {
    ASSERT_EQ(tab->functionInfo().size(), 4u);
    ASSERT_TRUE(pumpUntil([&] { return !tab->moduleArray().empty(); }));
    pumpPending();
    saveScreenshot(&window, QStringLiteral("property-tab"));

    auto* reports = tapAndWait<ReportListViewController>(QStringLiteral("报修"));
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->titleLabel()->text(), QStringLiteral("报修"));
    back();
    ASSERT_NE(tapAndWait<ComplainListViewController>(QStringLiteral("投诉")), nullptr);
    back();
    ASSERT_NE(tapAndWait<BillRootViewController>(QStringLiteral("物业账单")), nullptr);
    back();
    ASSERT_NE(tapAndWait<ServiceViewController>(QStringLiteral("黄页")), nullptr);
    back();

    tab->onNavigationRightButtonClicked(nullptr);
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<CallCenterViewController*>(navigation->topViewController()); }));
}

TEST_F(TenementTab, EveryReturnToTheTabAsksForTheConfigurationAgain) {
    const std::size_t pages = server.countOf("/ws/appconfig/findFirstPageModuleList");
    const std::size_t rows = server.countOf("/ws/appconfig/belowPositionModuleList");
    const std::size_t ads = server.countOf("/ws/appconfig/findAdvertList");
    EXPECT_GE(pages, 1u);
    navigation->pushViewController(new BaseViewController, false);
    back();
    ASSERT_TRUE(server.waitForRequests("/ws/appconfig/findFirstPageModuleList", pages + 1));
    ASSERT_TRUE(server.waitForRequests("/ws/appconfig/belowPositionModuleList", rows + 1));
    ASSERT_TRUE(server.waitForRequests("/ws/appconfig/findAdvertList", ads + 1));
    const auto sent = server.requestsTo("/ws/appconfig/findFirstPageModuleList").back();
    EXPECT_EQ(sent.field("settingType"), "02");
    EXPECT_EQ(server.requestsTo("/ws/appconfig/findAdvertList").back().field("advertRegion"), "03");
}

}  // namespace
}  // namespace briarton::test
