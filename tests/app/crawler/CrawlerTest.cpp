// The crawl: the whole app, tapped through by each kind of resident (ScreenExplorer.h), with what
// it must reach and the faults it may still meet listed below; and the owner and the visitor again
// once the server refuses every request with a text of its own, and once the network is down.
// Those walks meet answers at once, so they take no time-outs and need no bound of their own.
#include <chrono>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/ViewAnimation.h"
#include "Platform/Qt/UIKit/Window.h"
#include "app/ScreenTestSupport.h"
#include "app/crawler/AppUnderTest.h"
#include "app/crawler/CrashNote.h"
#include "app/crawler/ScreenChecks.h"
#include "app/crawler/ScreenExplorer.h"

namespace briarton::test {
namespace {

// Faults the crawl still meets that are being mended on their own, by screen class and check
// ("exception", "spinner", "way back", "back", "layout", "row width", "leak", "overlay", "navigation
// bar"). They are reported and do not fail the crawl; remove an entry once its mend has landed.
const std::map<std::pair<std::string, std::string>, const char*> kKnownFailures = {
};

// Screens a resident can reach that the crawl does not reach by taps, and why.
const std::map<std::string, const char*> kNotReachedByTaps = {
    {"briarton::CameraCaptureViewController", "needs a camera: the photo sheet offers \"拍照\" only where there is one"},
    {"briarton::QRcodeViewController", "scans an invitation code with the camera: needs a camera"},
    {"briarton::PublicAddressListSelectViewController",
     "its row shows on the report form once the type \"公共区域\" is chosen; each screen class is explored once, "
     "before any choice"},
    {"briarton::SelecteEmployeeViewController",
     "its row shows on the complaint form once the type \"员工投诉\" is chosen; each screen class is explored once, "
     "before any choice"},
};

// The screens each kind of resident can reach: every kind the tabs, news, rentals, services,
// pages and settings; the accounts the resident's own screens; those bound to a house the
// property services; the owner the binding review and the records of the demo's reports.
std::set<std::string> reachableScreens(const std::string& kind) {
    std::set<std::string> screens = {
        "HomeRootViewController", "TenementRootViewController", "ShoppingWebViewController", "MyRootViewController",
        "CallCenterViewController", "CommunityNewsListViewController", "NewsListViewController",
        "NewsWebViewController", "HouseRentalRootViewController", "HouseRentalListViewController",
        "ServiceViewController", "YellowViewController", "WebViewController", "SettingRootViewController",
        "SuggestionViewController", "ModifyPasswordViewController", "LoginRootViewController",
    };
    const auto add = [&screens](std::initializer_list<const char*> more) { screens.insert(more.begin(), more.end()); };
    if (kind == "visitor") {
        add({"RegiterViewController", "MultiTablesViewController"});
    } else {
        add({"CommunitySwitchRootViewController", "PersonalInformationRootViewController",
             "ModifyInformationViewController", "ModifyTelViewController", "UserPermissonRootViewController",
             "UserAuthenticationViewController", "SelectBuildingAreaViewController", "SelectRoomAreaViewController",
             "VisitorRootViewController", "QRcodeViewController"});
    }
    if (kind == "owner" || kind == "tenant") {
        add({"ReportListViewController", "ComplainListViewController", "NewReportViewController",
             "NewComplainViewController", "MultiTablesViewController", "BillRootViewController",
             "AccountListRootViewController", "MyHouseListViewController", "HouseRentalNewViewController",
             "HouseRentalDetailViewController", "PublicAddressListSelectViewController",
             "SelecteEmployeeViewController", "CameraCaptureViewController"});
    }
    if (kind == "owner") {
        add({"UserHouseListViewController", "AccountDetailViewController", "ReportDetailViewController",
             "ComplainDetailViewController", "StatusPathViewController", "AppraiseViewController",
             "PhotoPagerViewController", "NewRelevanceHouseViewController"});
    }
    std::set<std::string> named;
    for (const std::string& screen : screens) {
        named.insert("briarton::" + screen);
    }
    return named;
}

struct CrawlCase {
    const Resident& (*resident)();
    // What the server does once the resident is in.
    ServerFault fault = ServerFault::None;
};

void PrintTo(const CrawlCase& crawl, std::ostream* out) {
    *out << crawl.resident().kind << ", server " << nameOf(crawl.fault);
}

class Crawl : public ::testing::TestWithParam<CrawlCase> {};

void printList(const char* title, const std::vector<std::string>& lines) {
    std::printf("%s (%zu):\n", title, lines.size());
    for (const std::string& line : lines) {
        std::printf("  %s\n", line.c_str());
    }
}

// The resident's entry meets the fault first: it ends on the login screen with the failure's
// alert, and nothing of the wait stays over that screen.
void enterAgainstTheFault(AppUnderTest& app, const Resident& resident, ServerFault fault) {
    ASSERT_TRUE(app.enter(resident, fault)) << "the " << resident.kind << " found no way in";
    ASSERT_TRUE(QTest::qWaitFor([&app] { return !app.alertShown().isEmpty(); }, kEventWaitMs))
        << "the failed entry of the " << resident.kind << " shows no alert";
    EXPECT_TRUE(app.showsLoginScreen()) << "a failed entry ends on the login screen";
    const auto spinner = spinnerShown(app.window());
    EXPECT_FALSE(spinner) << "after the failed entry of the " << resident.kind << ": "
                          << spinner.value_or(QString()).toStdString();
    QTest::mouseClick(app.window()->findChild<QWidget*>(QStringLiteral("alertButton0")), Qt::LeftButton);
}

TEST_P(Crawl, EveryScreenHoldsUp) {
    const Resident& resident = GetParam().resident();
    const auto started = std::chrono::steady_clock::now();
    // Screens slide and fade as they do for a user who asked for less motion: the same states,
    // without waiting for them.
    uikit::ViewAnimation::setAnimationsEnabled(false);
    AppUnderTest app;
    ASSERT_TRUE(app.launch());
    const ServerFault fault = GetParam().fault;
    const bool failing = fault != ServerFault::None;
    if (failing) {
        enterAgainstTheFault(app, resident, fault);
    }
    ASSERT_TRUE(app.logIn(resident)) << "the " << resident.kind << " did not reach the main screen";
    app.setServerFault(fault);

    ScreenExplorer explorer(app, resident);
    explorer.beforeTap = [](const QString& path) { noteForCrash(path); };
    CrawlReport report = explorer.crawl();
    // Against a failing server the walk looks at what each failed reply leaves on the screen; what
    // a screen leaves behind as it closes is the answering walks' to find.
    if (!failing) {
        explorer.checkLeaks(report);
    }
    noteForCrash({});

    std::vector<std::string> reached;
    for (const auto& [screen, path] : report.reached) {
        reached.push_back(screen.toStdString() + "  <-  " + describePath(path).toStdString());
    }
    printList("screens reached", reached);

    std::vector<std::string> unreached;
    for (const std::string& screen : reachableScreens(resident.kind)) {
        // Behind a failing server the rows that lead on (reports, listings, houses) never come.
        if (failing || report.reached.count(QString::fromStdString(screen))) {
            continue;
        }
        const auto reason = kNotReachedByTaps.find(screen);
        unreached.push_back(screen + ": " + (reason == kNotReachedByTaps.end() ? "NOT EXPLAINED" : reason->second));
        EXPECT_NE(reason, kNotReachedByTaps.end()) << "the " << resident.kind << " can reach " << screen
                                                   << " but the crawl did not";
    }
    printList("screens a resident of this kind can reach that the crawl did not", unreached);

    std::vector<std::string> known;
    for (const Finding& finding : report.findings) {
        const auto key = std::make_pair(finding.screen.toStdString(), finding.check.toStdString());
        const std::string text = finding.screen.toStdString() + " [" + finding.check.toStdString() +
                                 "]: " + finding.detail.toStdString() + "\n      after: " + finding.path.toStdString();
        if (kKnownFailures.count(key)) {
            known.push_back(text);
        } else {
            ADD_FAILURE() << text;
        }
    }
    printList("known failures met", known);
    printList("paths that led elsewhere when walked again", [&report] {
        std::vector<std::string> lines;
        for (const QString& path : report.notReplayed) {
            lines.push_back(path.toStdString());
        }
        return lines;
    }());

    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s, server %s: %zu screens, %d taps, %d file choices answered, %.1f s\n", resident.kind,
                nameOf(GetParam().fault), report.reached.size(), report.taps, report.fileChoicesAnswered, seconds);
    uikit::ViewAnimation::setAnimationsEnabled(true);
}

INSTANTIATE_TEST_SUITE_P(Residents, Crawl,
                         ::testing::Values(CrawlCase{&residentOwner}, CrawlCase{&residentTenant},
                                           CrawlCase{&residentUnbound}, CrawlCase{&residentVisitor}),
                         [](const ::testing::TestParamInfo<CrawlCase>& info) {
                             return std::string(info.param.resident().kind);
                         });

// The same walk once the server refuses everything or the network is down: after every tap no
// waiting overlay or spinner stays once the failure has come, every screen keeps its way back,
// nothing crashes.
INSTANTIATE_TEST_SUITE_P(FailingServer, Crawl,
                         ::testing::Values(CrawlCase{&residentOwner, ServerFault::Refusing},
                                           CrawlCase{&residentVisitor, ServerFault::Refusing},
                                           CrawlCase{&residentOwner, ServerFault::Unreachable},
                                           CrawlCase{&residentVisitor, ServerFault::Unreachable}),
                         [](const ::testing::TestParamInfo<CrawlCase>& info) {
                             return std::string(info.param.resident().kind) + "_" + nameOf(info.param.fault);
                         });

}  // namespace
}  // namespace briarton::test
