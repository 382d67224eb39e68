// Every control whose request changes something on the server, besides the forms' submissions
// (SubmitOnceTest.cpp), against a server that holds its reply: the first tap sends one request and
// shows the waiting overlay; a second tap, or the key that would press the control, sends nothing
// while the first waits; the reply ends the wait and its answer shows.
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <QAbstractButton>
#include <QCheckBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Account/AccountDetailViewController.h"
#include "ViewController/Account/CommunitySwitchRootViewController.h"
#include "ViewController/Account/PersonalInformationRootViewController.h"
#include "ViewController/Account/SelectCommunityAreaViewController.h"
#include "ViewController/Account/SettingRootViewController.h"
#include "ViewController/Account/UserHouseListViewController.h"
#include "ViewController/Account/UserPermissonRootViewController.h"
#include "ViewController/CommonView/CommonPickerView.h"
#include "ViewController/CommonView/DatePickerView.h"
#include "ViewController/Home/HouseRental/HouseRentalDetailViewController.h"
#include "ViewController/Home/News/NewsWebViewController.h"
#include "app/AccountScreenTest.h"

namespace briarton::test {
namespace {

// One control whose request changes data on the server, described by callbacks that the two tests
// below run in a fixed order: make, ready, act, control, again, answered.
struct ChangeCase {
    const char* name;
    // The server action the control's request calls.
    const char* path;
    // Builds a fresh screen for each test; the fixture opens it.
    std::function<BaseViewController*()> make;
    // What the screen waits for before the control is there (nothing: nothing).
    std::function<bool(BaseViewController&)> ready;
    // What the resident does: a tap, or a choice in an alert or a picker.
    std::function<void(BaseViewController&, const WindowProbe&)> act;
    // The control tapped, which takes neither a tap nor a key while its request waits (nothing: the
    // act has no control of its own that stays, as an alert's choice or a row's action).
    std::function<QWidget*(BaseViewController&)> control;
    // The answer shows (nothing: the overlay has gone).
    std::function<bool(BaseViewController&, const CommunityServer&)> answered;
    // The act again by a way that reaches its handler past the dead control: Enter, a rebuilt
    // control (nothing: the act itself).
    std::function<void(BaseViewController&, const WindowProbe&)> again{};
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

template <class Screen>
Screen& as(BaseViewController& screen) {
    // Casts the case's screen to the type its make built; the result is dereferenced without a
    // check, so each case's callbacks must name the same type as its make.
    return *qobject_cast<Screen*>(&screen);
}

// Returns the first visible button with that name; hidden buttons of the same name are skipped,
// and null comes back when none is shown.
QAbstractButton* shownButton(QWidget* in, const char* name) {
    for (auto* button : in->findChildren<QAbstractButton*>(QString::fromLatin1(name))) {
        if (button->isVisible()) {
            return button;
        }
    }
    return nullptr;
}

// Used by ready and control; a hidden control counts as absent.
QWidget* named(BaseViewController& screen, const char* name) { return shownButton(&screen, name); }

// Does nothing when the button is not shown, which is why the cases with a button wait for it in
// ready first.
void tap(BaseViewController& screen, const char* name) {
    if (QAbstractButton* button = shownButton(&screen, name)) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

BaseViewController* ownListing(const char* id) {
    // The detail of the resident's own listing with the given id; the revoke and withdraw cases
    // use different ids.
    auto* detail = new HouseRentalDetailViewController;
    detail->setIsMyHouseDetail(true);
    detail->setRentInfoDic({{"rentInfoId", id}});
    return detail;
}

BaseViewController* article(const char* favourite) {
    auto* page = new NewsWebViewController;
    // An article that starts unliked with zero praises, so the praise case can expect "1" and the
    // favourite cases can expect the flag to flip from the value passed in.
    page->setNetWorkDic(std::make_shared<Dict>(
        Dict{{"communityNewsId", "CN1"}, {"isFavourite", favourite}, {"isPraise", "N"}, {"praise", "0"}}));
    // The bar works whether the page loads or not.
    page->setWebURL(QStringLiteral("ftp://example.invalid/article"));
    return page;
}

// The answer is read from the page's own dictionary, which has to hold the new value once the
// reply is handled.
std::function<bool(BaseViewController&, const CommunityServer&)> articleSays(const char* key, const char* value) {
    return [key, value](BaseViewController& s, const CommunityServer&) {
        return as<NewsWebViewController>(s).netWorkDic()->value(key, "") == value;
    };
}

// Swipes the row open and taps its delete action, as a resident does.
void deleteRow(uikit::TableView* table, const uikit::IndexPath& row) {
    // Opens the row's edit actions as a swipe would and taps the first action, "editAction 0"; if
    // it is not shown, nothing is tapped.
    table->showEditActionsForRowAtIndexPath(row);
    pumpPending();
    if (QAbstractButton* action = shownButton(table, "editAction 0")) {
        QTest::mouseClick(action, Qt::LeftButton);
    }
    pumpPending();
}

// The table of cases. A null ready means the control is there at once; a null control means the
// act leaves no control of its own to test; a null answered means the end is the overlay going
// away.
const ChangeCase kCases[] = {
    {"ListingRevoke", "/ws/rent/personalRentProcess", [] { return ownListing("R023"); },
     [](BaseViewController& s) { return named(s, "cheXiaoButton") != nullptr; },
     [](BaseViewController& s, const WindowProbe&) { tap(s, "cheXiaoButton"); },
     [](BaseViewController& s) { return named(s, "cheXiaoButton"); },
     [](BaseViewController& s, const CommunityServer&) { return s.navigationController() == nullptr; },
     [](BaseViewController& s, const WindowProbe&) { as<HouseRentalDetailViewController>(s).cheXiaoAction(); }},
    {"ListingWithdraw", "/ws/rent/personalRentProcess", [] { return ownListing("R024"); },
     [](BaseViewController& s) { return named(s, "cheHuiButton") != nullptr; },
     [](BaseViewController& s, const WindowProbe&) { tap(s, "cheHuiButton"); },
     [](BaseViewController& s) { return named(s, "cheHuiButton"); },
     [](BaseViewController& s, const CommunityServer&) { return s.navigationController() == nullptr; },
     [](BaseViewController& s, const WindowProbe&) { as<HouseRentalDetailViewController>(s).cheHuiAction(); }},
    {"Collect", "/ws/communitynews/addCommunityNewsUserFavourite", [] { return article("N"); }, nullptr,
     [](BaseViewController& s, const WindowProbe&) { tap(s, "collectButton"); },
     [](BaseViewController& s) { return named(s, "collectButton"); }, articleSays("isFavourite", "Y"),
     [](BaseViewController& s, const WindowProbe&) { as<NewsWebViewController>(s).onMenuClicked(1); }},
    {"Uncollect", "/ws/communitynews/deleteUserFavourite", [] { return article("Y"); }, nullptr,
     [](BaseViewController& s, const WindowProbe&) { tap(s, "collectButton"); },
     [](BaseViewController& s) { return named(s, "collectButton"); }, articleSays("isFavourite", "N"),
     [](BaseViewController& s, const WindowProbe&) { as<NewsWebViewController>(s).onMenuClicked(1); }},
    {"Praise", "/ws/communitynews/addCommunityNewsBizModulePraise", [] { return article("N"); }, nullptr,
     [](BaseViewController& s, const WindowProbe&) { tap(s, "praiseButton"); },
     [](BaseViewController& s) { return named(s, "praiseButton"); }, articleSays("praise", "1"),
     [](BaseViewController& s, const WindowProbe&) { as<NewsWebViewController>(s).onMenuClicked(2); }},
    {"Unbinding", "/ws/completeInfo/deleteAreadlyCheckedHouse", [] { return new UserPermissonRootViewController; },
     [](BaseViewController& s) { return as<UserPermissonRootViewController>(s).tableView()->numberOfRowsInSection(0) == 2; },
     [](BaseViewController& s, const WindowProbe&) {
         // Deletes the second of the two rows that ready waits for; answered expects one row left.
         deleteRow(as<UserPermissonRootViewController>(s).tableView(), {0, 1});
     },
     nullptr,
     [](BaseViewController& s, const CommunityServer&) {
         return as<UserPermissonRootViewController>(s).tableView()->numberOfRowsInSection(0) == 1;
     }},
    {"HouseAccountRemoval", "/ws/completeInfo/deleteUserAccount", [] { return new UserHouseListViewController; },
     [](BaseViewController& s) { return as<UserHouseListViewController>(s).tableView()->numberOfRowsInSection(0) == 3; },
     [](BaseViewController& s, const WindowProbe&) { deleteRow(as<UserHouseListViewController>(s).tableView(), {0, 2}); },
     nullptr,
     [](BaseViewController& s, const CommunityServer&) {
         return as<UserHouseListViewController>(s).tableView()->numberOfRowsInSection(0) == 2;
     }},
    {"AccountReview", "/ws/completeInfo/certificateUserCheckHouse",
     [] {
         // A review screen for a given check; the second act goes through refuseClicked, the
         // review's other handler, called directly past the disabled pass button.
         auto* review = new AccountDetailViewController;
         review->setADic({{"checkId", "K101"}, {"userAccount", "13800000004"}, {"certificateStatus", "02"}});
         return review;
     },
     [](BaseViewController& s) { return named(s, "passButton") != nullptr; },
     [](BaseViewController& s, const WindowProbe&) { tap(s, "passButton"); },
     [](BaseViewController& s) { return named(s, "passButton"); },
     [](BaseViewController& s, const CommunityServer&) { return s.navigationController() == nullptr; },
     [](BaseViewController& s, const WindowProbe&) { as<AccountDetailViewController>(s).refuseClicked(); }},
    {"CommunitySwitch", "/ws/completeInfo/updateCurrentCommunity", [] { return new CommunitySwitchRootViewController; },
     [](BaseViewController& s) { return as<CommunitySwitchRootViewController>(s).objectArray().size() == 2; },
     [](BaseViewController& s, const WindowProbe&) {
         // Switches to the second of the two communities that ready waits for.
         auto& communities = as<CommunitySwitchRootViewController>(s);
         communities.switchTo(communities.objectArray().at(1));
     },
     nullptr,
     // The overlay stays for the login that follows, until the application builds the main screen
     // of the new community.
     [](BaseViewController&, const CommunityServer& server) { return server.countOf("/ws/register/checkLogin") == 1; }},
    {"CommunityFollow", "/ws/completeInfo/addAttendCommunity", [] { return new CommunitySwitchRootViewController; },
     [](BaseViewController& s) { return as<CommunitySwitchRootViewController>(s).objectArray().size() == 2; },
     [](BaseViewController& s, const WindowProbe&) {
         // Follows a community directly through the selection handler; answered waits until the
         // follow has led to exactly one request that makes it current.
         as<CommunitySwitchRootViewController>(s).didSelectedForCommunity({{"id", "C003"}, {"name", "南山雅苑"}});
     },
     nullptr,
     [](BaseViewController&, const CommunityServer& server) {
         return server.countOf("/ws/completeInfo/updateCurrentCommunity") == 1;
     }},
    {"CommunityUnfollow", "/ws/completeInfo/delAttendCommunity", [] { return new CommunitySwitchRootViewController; },
     [](BaseViewController& s) { return as<CommunitySwitchRootViewController>(s).objectArray().size() == 2; },
     [](BaseViewController& s, const WindowProbe& probe) {
         // A long press on the second community opens an alert; choice 1 confirms the unfollow.
         auto& communities = as<CommunitySwitchRootViewController>(s);
         communities.longPress(communities.objectArray().at(1));
         pumpPending();
         probe.answerAlert(1);
     },
     nullptr,
     [](BaseViewController& s, const CommunityServer&) {
         return as<CommunitySwitchRootViewController>(s).objectArray().size() == 1;
     }},
    {"PushSwitch", "/ws/completeInfo/isPushMessage", [] { return new SettingRootViewController; },
     [](BaseViewController& s) { return s.findChild<QCheckBox*>(QStringLiteral("pushSwitch")) != nullptr; },
     [](BaseViewController& s, const WindowProbe&) {
         // Clicks the push switch, which starts the request.
         QTest::mouseClick(s.findChild<QCheckBox*>(QStringLiteral("pushSwitch")), Qt::LeftButton);
     },
     [](BaseViewController& s) -> QWidget* { return s.findChild<QCheckBox*>(QStringLiteral("pushSwitch")); },
     [](BaseViewController& s, const CommunityServer&) {
         // Answered only when the stored account says no push and the switch shows unchecked, so
         // both the store and the widget follow the reply.
         const auto account = currentAccount();
         auto* toggle = s.findChild<QCheckBox*>(QStringLiteral("pushSwitch"));
         return account && account->canPush() == "N" && toggle && !toggle->isChecked();
     },
     // The table built again while the request waits: its new switch is refused, and shows what
     // is stored.
     [](BaseViewController& s, const WindowProbe&) {
         // The table is rebuilt while the request waits, so the new switch must refuse the click
         // as well and keep showing the stored, still checked, state.
         as<SettingRootViewController>(s).tableView()->reloadData();
         pumpPending();
         auto* toggle = s.findChild<QCheckBox*>(QStringLiteral("pushSwitch"));
         QTest::mouseClick(toggle, Qt::LeftButton);
         EXPECT_TRUE(toggle->isChecked()) << "a refused switch shows what it did not send";
     }},
    {"Sex", "/ws/completeInfo/savePersonalInfo", [] { return new PersonalInformationRootViewController; },
     [](BaseViewController& s) { return as<PersonalInformationRootViewController>(s).valueOfRow(5) == QStringLiteral("男"); },
     [](BaseViewController& s, const WindowProbe&) {
         auto& profile = as<PersonalInformationRootViewController>(s);
         profile.didSelectRow(5);
         // Index 1 of the two choices is 女, which answered then expects in row 5.
         profile.sexPicker()->configContentArray({QStringLiteral("男"), QStringLiteral("女")}, 1);
         profile.sexPicker()->btnOKClick();
     },
     nullptr,
     [](BaseViewController& s, const CommunityServer&) {
         return as<PersonalInformationRootViewController>(s).valueOfRow(5) == QStringLiteral("女");
     }},
    {"Birthday", "/ws/completeInfo/savePersonalInfo", [] { return new PersonalInformationRootViewController; },
     [](BaseViewController& s) {
         return as<PersonalInformationRootViewController>(s).valueOfRow(7) == QStringLiteral("1980-05-01");
     },
     [](BaseViewController& s, const WindowProbe&) {
         auto& profile = as<PersonalInformationRootViewController>(s);
         profile.didSelectRow(7);
         // Sets the wheel to 1985-06-15 before OK; answered checks only the start of row 7, which
         // may carry more after the date.
         profile.datePicker()->datePicker()->setDate(QDate(1985, 6, 15));
         profile.datePicker()->btnOKClick();
     },
     nullptr,
     [](BaseViewController& s, const CommunityServer&) {
         return as<PersonalInformationRootViewController>(s).valueOfRow(7).startsWith(QStringLiteral("1985-06-15"));
     }},
    {"Portrait", "/ws/appUpload/appUploadFile", [] { return new PersonalInformationRootViewController; },
     [](BaseViewController& s) { return as<PersonalInformationRootViewController>(s).valueOfRow(5) == QStringLiteral("男"); },
     [](BaseViewController& s, const WindowProbe&) {
         // A 40×30 picture passed straight to the picking handler as if chosen from the photo
         // sheet; the case ends once the overlay has gone.
         QImage picture(40, 30, QImage::Format_RGB32);
         picture.fill(QColor(200, 40, 40));
         as<PersonalInformationRootViewController>(s).didFinishPickingImage(picture);
     },
     nullptr, nullptr},
    {"VisitorEntry", "/ws/register/fastVisit",
     [] {
         auto* search = new SelectCommunityAreaViewController;
         // Opens the search as a visitor, so tapping the first row enters that community through
         // fast visit.
         search->setIsTourist(true);
         return search;
     },
     [](BaseViewController& s) { return as<SelectCommunityAreaViewController>(s).numberOfSections() == 2; },
     [](BaseViewController& s, const WindowProbe&) {
         as<SelectCommunityAreaViewController>(s).tableView()->tapRowAtIndexPath({0, 0});
     },
     nullptr, nullptr},
};

// Fixture for the parameterized cases, signed in, with the window probe used to answer alerts.
class ChangeOnce : public SignedInScreenTest, public ::testing::WithParamInterface<ChangeCase> {
protected:
    // The case's screen, open with its control ready, and no request counted yet.
    QPointer<BaseViewController> openReady(const ChangeCase& c) {
        // Held in a QPointer because a case's answer can close and delete its screen.
        QPointer<BaseViewController> screen = open(c.make());
        if (c.ready) {
            EXPECT_TRUE(pumpUntil([&] { return screen && c.ready(*screen); })) << "the control never came";
        }
        // Settles the screen's own loading and then clears the request log, so the counts below
        // start at zero and include only the act.
        settle();
        server.clearRequests();
        return screen;
    }
};

TEST_P(ChangeOnce, OneTapOneRequestThenTheAnswer) {
    const ChangeCase& c = GetParam();
    QPointer<BaseViewController> screen = openReady(c);
    ASSERT_TRUE(screen && (!c.ready || c.ready(*screen))) << "the control never came";
    // Holds replies to this action, so the first request stays open while the second attempts are
    // made.
    server.holdReplies(c.path);
    c.act(*screen, probe);
    // Because the log was cleared, one request means the first act got through.
    ASSERT_TRUE(server.waitForRequests(c.path, 1)) << "the first tap sent nothing";
    pumpPending();
    EXPECT_TRUE(overlayShown()) << "no sign that it works";
    saveScreenshot(&window, QStringLiteral("change-waiting-%1").arg(QString::fromLatin1(c.name)));

    if (c.control) {
        QWidget* control = c.control(*screen);
        ASSERT_NE(control, nullptr);
        // A disabled control must also ignore a click, Space and Return, the three ways of
        // pressing it.
        EXPECT_FALSE(control->isEnabled()) << "the control takes a second tap";
        QTest::mouseClick(control, Qt::LeftButton);
        QTest::keyClick(control, Qt::Key_Space);
        QTest::keyClick(control, Qt::Key_Return);
    }
    // The same act again, by a way that reaches its handler.
    (c.again ? c.again : c.act)(*screen, probe);
    pumpPending();

    // Releases the held reply; answered also counts as done when the screen has been deleted.
    server.releaseReplies(c.path);
    ASSERT_TRUE(pumpUntil([&] {
        return c.answered ? !screen || c.answered(*screen, server) : !overlayShown();
    })) << "the answer never showed";
    settle();
    // Counted after settle, so a late second request would show here.
    EXPECT_EQ(server.countOf(c.path), 1u) << "a second request while the first waited";
    // Only a screen still on top is checked for a live control, since a closed screen's control no
    // longer matters.
    if (screen && c.control && navigation->topViewController() == screen) {
        if (QWidget* after = c.control(*screen)) {
            EXPECT_TRUE(after->isEnabled()) << "the control stays dead after the reply";
        }
    }
}

// A control whose answer closes its screen (a listing's revoke or withdraw, an account's review)
// sends nothing more while the screen slides away: a second tap just after the answer reaches a
// screen already off the stack.
TEST_P(ChangeOnce, AScreenItsAnswerClosedSendsNothingMoreOnItsWayOut) {
    // Here the reply is not held, so the answer can take the screen off the stack while it is
    // still visible.
    const ChangeCase& c = GetParam();
    QPointer<BaseViewController> screen = openReady(c);
    ASSERT_TRUE(screen && (!c.ready || c.ready(*screen))) << "the control never came";
    c.act(*screen, probe);
    // Taken off the stack as the answer comes, the screen slides away for a while after.
    const auto offTheStack = [&] { return screen && !navigation->viewControllers().contains(screen.data()); };
    ASSERT_TRUE(pumpUntil([&] {
        return offTheStack() || (c.answered ? !screen || c.answered(*screen, server) : !overlayShown());
    })) << "the answer never showed";
    // Cases whose answer does not close the screen, and screens already gone from view, have
    // nothing more to check.
    if (!offTheStack() || !screen->isVisible()) {
        return;  // its answer leaves the screen where it is, or it has slid away already
    }
    (c.again ? c.again : c.act)(*screen, probe);
    settle();
    EXPECT_EQ(server.countOf(c.path), 1u) << "a screen on its way out sent its request again";
}

// One instance per case, named after the case.
INSTANTIATE_TEST_SUITE_P(Controls, ChangeOnce, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton::test
