// A reply reaches the screen of the "我的" area and of house binding that asked for it, and no other
// screen that asks under the same name: two screens open at once each take only their own answer,
// and a screen that asked twice quickly keeps the answer to its newer request when the older one
// arrives last.

#include <functional>
#include <string>

#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/CustomOperationQueue.h"
#include "ViewController/Account/AccountDetailViewController.h"
#include "ViewController/Account/AccountListRootViewController.h"
#include "ViewController/Account/AreaSearchViewController.h"
#include "ViewController/Account/ModifyInformationViewController.h"
#include "ViewController/Account/PersonalInformationRootViewController.h"
#include "ViewController/Account/SelectCommunityAreaViewController.h"
#include "ViewController/Account/UserAuthenticationViewController.h"
#include "ViewController/Account/UserHouseListViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/CMTSearchBar.h"
#include "ViewController/Home/HouseRental/HouseRentalListViewController.h"
#include "app/AccountScreenTest.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// Declared ahead because Side's open callback takes the fixture by reference before the fixture
// class is defined.
class ReplyOwnershipAccount;

// One screen of a row: how it is opened (and made to ask), a reply that shows the marker, what it
// shows of the replies it took (none: only the count it heard is checked), and the desk its requests
// go through, the screen's own unless given.
struct Side {
    // Pushes the screen through the fixture and returns it after it has made its request. The test
    // watches the result through QPointer, so a screen that closes itself shows up as null.
    std::function<BaseViewController*(ReplyOwnershipAccount&)> open;
    // Builds the reply body for one side. The test passes a different marker to each side, so the
    // two replies can be told apart.
    std::function<Dict(const std::string& marker)> reply;
    // May be null. The test then checks only the heard counts and skips comparing what the screen
    // displays.
    std::function<std::string(BaseViewController*)> shown;
    // Null means the screen's own replies(). It is set where a screen's requests go through a
    // helper object, so counts are read on that object's desk instead.
    std::function<const ReplyDesk&(BaseViewController*)> desk;
};

// Every latestRequest and heard call in the tests goes through this. Counts are therefore read on
// the same desk the screen asked through: the Side's override when given, otherwise the screen's
// own desk.
const ReplyDesk& deskOf(const Side& side, BaseViewController* screen) {
    return side.desk ? side.desk(screen) : screen->replies();
}

// Adds to OwnerNavigationTest a push that settles, and a scripted refusal for the profile-saving
// path. The two refusing Sides need that refusal.
class ReplyOwnershipAccount : public OwnerNavigationTest {
public:
    template <class Screen>
    Screen* push(Screen* screen) {
        // Pushes without animation and settles before returning. Whatever the screen asks when it
        // loads has then been sent before the caller reads its desk.
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    // The local server refuses the screen's next change of the profile, as the test's own replies
    // do: a screen that took its real answer for a success would close itself under the test.
    void refuseNextProfileChange() {
        // Scripts the local server's answer for the profile-saving path as an HTTP 200 whose body
        // is a failure envelope, not a transport error.
        server.scriptReply("/ws/completeInfo/savePersonalInfo",
                           ScriptedReply{200, Envelope::failure("1", "refused by the server").body});
    }

};

// ---- the screens

std::string first(const Dict& rows, const char* key) {
    // Returns "" for a non-array or empty list. A screen that took no reply then fails the marker
    // comparison instead of throwing on at(0).
    return rows.is_array() && !rows.empty() ? rows.at(0).value(key, "") : "";
}

// The community and building are set before the push, so they are in place when the screen loads
// and asks.
const Side kRoomSearch{
    [](ReplyOwnershipAccount& test) -> BaseViewController* {
        auto* rooms = new SelectRoomAreaViewController;
        rooms->setCommunityInfo({{"id", kDemoCommunity}});
        rooms->setBuildingInfo({{"id", "B1"}, {"name", "1栋"}});
        return test.push(rooms);
    },
    [](const std::string& marker) {
        // The marker sits under propertyName in "ObjectArray", the same key shown reads back
        // through resultList().
        return Dict{{"ResultCode", "0"}, {"ObjectArray", Dict::array({{{"id", "R1"}, {"propertyName", marker}}})}};
    },
    [](BaseViewController* screen) {
        return first(static_cast<SelectRoomAreaViewController*>(screen)->resultList(), "propertyName");
    },
    nullptr};

// The rental listing's requests go through its paging object. Its desk override reads heard and
// latestRequest there.
const Side kRentalListing{
    [](ReplyOwnershipAccount& test) -> BaseViewController* { return test.push(new HouseRentalListViewController); },
    [](const std::string& marker) {
        // pageIndex and totalPage are both "1", a single last page. The marker goes in both the id
        // and departName, and shown reads departName.
        return Dict{{"ResultCode", "0"}, {"pageIndex", "1"}, {"totalPage", "1"},
                    {"objectArray", Dict::array({{{"rentInfoId", marker}, {"departName", marker}}})}};
    },
    [](BaseViewController* screen) {
        return first(static_cast<HouseRentalListViewController*>(screen)->list().objectArray(), "departName");
    },
    [](BaseViewController* screen) -> const ReplyDesk& {
        return static_cast<HouseRentalListViewController*>(screen)->paging().replies();
    }};

// Opening the screen is enough to make it ask. No extra setup is needed before the push.
const Side kCommunitySearch{
    [](ReplyOwnershipAccount& test) -> BaseViewController* { return test.push(new SelectCommunityAreaViewController); },
    [](const std::string& marker) {
        // The community's id is derived from the marker. The two replies then differ in the
        // community as well as in the city name that shown reads.
        const Dict community = {{"id", "id-" + marker}, {"name", marker}};
        return Dict{{"ResultCode", "0"}, {"communityName", ""},
                    {"cityList", Dict::array({{{"cityName", marker}, {"sunArray", Dict::array({community})}}})}};
    },
    [](BaseViewController* screen) {
        return first(static_cast<SelectCommunityAreaViewController*>(screen)->searchResult(), "cityName");
    },
    nullptr};

// The picker is switched to house selection before it is pushed, so the mode holds from its first
// load.
const Side kHousePicker{
    [](ReplyOwnershipAccount& test) -> BaseViewController* {
        auto* picker = new AccountListRootViewController;
        picker->setIsSelectHouse(true);
        return test.push(picker);
    },
    [](const std::string& marker) {
        return Dict{{"ResultCode", "0"}, {"objectArray", Dict::array({{{"houseId", "H1"}, {"houseDetail", marker}}})}};
    },
    [](BaseViewController* screen) {
        const auto& houses = static_cast<AccountListRootViewController*>(screen)->objectArray();
        // objectArray() can be null before any reply was taken. shown then returns "", which never
        // equals a marker.
        return houses ? first(*houses, "houseDetail") : "";
    },
    nullptr};

// Each review gets its own checkId, so two reviews make distinct requests. The lambda keeps the
// pointer, which stays valid for string literals such as "1" and "2".
Side bindingReview(const char* checkId) {
    return {[checkId](ReplyOwnershipAccount& test) -> BaseViewController* {
                auto* review = new AccountDetailViewController;
                review->setADic({{"checkId", checkId}});
                return test.push(review);
            },
            [](const std::string& marker) {
                return Dict{{"ResultCode", "0"}, {"userAccount", marker}, {"houseName", "1-101"}, {"checkType", "02"}};
            },
            [](BaseViewController* screen) {
                const Dict& detail = static_cast<AccountDetailViewController*>(screen)->dataInfo();
                // dataInfo() is checked for being an object, so a review that took nothing yields
                // "" instead of a failed lookup.
                return detail.is_object() ? detail.value("userAccount", "") : "";
            },
            nullptr};
}

// The binding form's ways name the current way in its title.
const Side kBindingForm{
    [](ReplyOwnershipAccount& test) -> BaseViewController* { return test.push(new UserAuthenticationViewController); },
    [](const std::string& marker) {
        // A single way whose value is the marker. The form's title for the current way then equals
        // the marker if the form took this reply.
        return Dict{{"ResultCode", "0"}, {"objectArray", Dict::array({{{"code", "02"}, {"seqNo", "1"}, {"value", marker}}})}};
    },
    [](BaseViewController* screen) {
        // Converts the model's current title from QString, so it compares against the std::string
        // marker.
        return static_cast<UserAuthenticationViewController*>(screen)->model().currentTitle().toStdString();
    },
    nullptr};

// A refused change shows its text in an alert: only the count heard tells which screen took it.
Dict refusedChange(const std::string& marker) { return {{"ResultCode", "-1"}, {"ResultDesc", marker}}; }

// The profile changes the sex through its picker, to the one not stored.
const Side kProfile{
    [](ReplyOwnershipAccount& test) -> BaseViewController* {
        // Pushed first, then the refusal is scripted. The scripted answer is therefore in place
        // just before the change the picker triggers below.
        auto* profile = test.push(new PersonalInformationRootViewController);
        test.refuseNextProfileChange();
        // A missing account counts as false here, so the picker's index below falls to 0.
        const bool male = profile->account() && profile->account()->sex() == "01";
        // The row is selected before sexPicker() is configured and confirmed. Confirming the
        // picker is what sends the change.
        profile->didSelectRow(5);
        // Picks the entry opposite to the stored value. If the stored sex is "01" the index is 1,
        // otherwise 0, so confirming always sends a change.
        profile->sexPicker()->configContentArray({QStringLiteral("男"), QStringLiteral("女")}, male ? 1 : 0);
        profile->sexPicker()->btnOKClick();
        // Returns once the change is sent. Its reply arrives later through answerLatest in the
        // test.
        return profile;
    },
    refusedChange, nullptr, nullptr};

const Side kNicknameEdit{
    [](ReplyOwnershipAccount& test) -> BaseViewController* {
        auto* edit = new ModifyInformationViewController;
        // The dictionary names the field the edit screen submits ("nickName"). The hint is only
        // the placeholder text.
        edit->setDicInfo({{"submitValue", "nickName"}, {"hintValue", "请输入昵称"}});
        test.push(edit);
        // Scripted after the push and before the submit, like the profile, so the refusal answers
        // this screen's save.
        test.refuseNextProfileChange();
        edit->textField()->setText(QStringLiteral("新昵称"));
        // Pressing the right navigation button submits the typed nickname. That is the request
        // whose reply the test later routes.
        edit->onNavigationRightButtonClicked(nullptr);
        return edit;
    },
    refusedChange, nullptr, nullptr};

// ---- two screens asking under one name

struct SharedReply {
    // Becomes the test's name through the naming lambda of the instantiation.
    const char* name;
    // Held by pointer so the struct stays copyable, as gtest's parameter values must be.
    const Announcement* announcement;
    Side first;
    Side second;
};

// Combines the fixture with gtest's parameter interface, so each SharedReply runs as its own test.
class TwoScreensOneName : public ReplyOwnershipAccount, public ::testing::WithParamInterface<SharedReply> {};

TEST_P(TwoScreensOneName, EachTakesOnlyTheReplyToItsOwnRequest) {
    const SharedReply& c = GetParam();
    const Announcement& announcement = *c.announcement;
    // QPointer turns a screen that closed and was deleted into null. The ASSERT_TRUE checks below
    // then fail cleanly instead of touching freed memory.
    const QPointer<BaseViewController> first = c.first.open(*this);
    const QPointer<BaseViewController> second = c.second.open(*this);
    // Settled after both screens opened. Both screens' requests and any answers the server gives
    // have then run before baselines are taken.
    settle();
    ASSERT_TRUE(first && second) << "a screen closed itself on the server's answer";
    // Baselines are taken after settling, because the server's own answers may already have been
    // counted. The test checks only the increments from here.
    const int firstHeard = deskOf(c.first, first).heard(announcement);
    const int secondHeard = deskOf(c.second, second).heard(announcement);
    // A zero latest request would mean the screen never asked. The routing checks below would then
    // prove nothing.
    ASSERT_NE(deskOf(c.first, first).latestRequest(announcement), 0u) << "the first screen asked";
    ASSERT_NE(deskOf(c.second, second).latestRequest(announcement), 0u) << "the second screen asked";

    // Answers the first desk's latest request with the marker "first's".
    answerLatest(deskOf(c.first, first), announcement, c.first.reply("first's"));
    ASSERT_TRUE(first && second) << "a screen closed itself on the first one's reply";
    // The first side must rise by exactly one and the second must stay unchanged. Heard by both
    // would fail the second check.
    EXPECT_EQ(deskOf(c.first, first).heard(announcement), firstHeard + 1);
    EXPECT_EQ(deskOf(c.second, second).heard(announcement), secondHeard)
        << "the second screen took the first one's reply";

    answerLatest(deskOf(c.second, second), announcement, c.second.reply("second's"));
    ASSERT_TRUE(first && second) << "a screen closed itself on the second one's reply";
    EXPECT_EQ(deskOf(c.second, second).heard(announcement), secondHeard + 1);
    // Rechecks the first side after the second reply. A reply taken by both would leave first at
    // firstHeard + 2.
    EXPECT_EQ(deskOf(c.first, first).heard(announcement), firstHeard + 1) << "the first screen took the second one's reply";

    // Display checks run only for Sides with shown. The profile and the nickname edit are checked
    // by count alone.
    if (c.first.shown) {
        EXPECT_EQ(c.first.shown(first), "first's");
    }
    if (c.second.shown) {
        EXPECT_EQ(c.second.shown(second), "second's");
    }
}

// RoomSearch pairs two different screens on one announcement. The other rows pair two screens of
// one kind, and the reviews differ in checkId.
INSTANTIATE_TEST_SUITE_P(
    Account, TwoScreensOneName,
    ::testing::Values(
        // The room search and the rental listing share REQUEST_HOUSE_LIST_RESPONSE_UI.
        SharedReply{"RoomSearchAndRentalListing", &AccountAnnouncements::kHouseList, kRoomSearch, kRentalListing},
        SharedReply{"TwoCommunitySearches", &AccountAnnouncements::kCommunityList, kCommunitySearch, kCommunitySearch},
        SharedReply{"TwoHousePickers", &AccountAnnouncements::kRegisterHouseList, kHousePicker, kHousePicker},
        SharedReply{"TwoBindingForms", &AccountAnnouncements::kUserCheckedTypeList, kBindingForm, kBindingForm},
        SharedReply{"TwoReviewsOfDifferentRequests", &AccountAnnouncements::kRelevanceDetail, bindingReview("1"),
                    bindingReview("2")},
        // Each shows a refused change once: the profile its picker's, the edit screen its own.
        SharedReply{"ProfileAndItsEditScreen", &AccountAnnouncements::kModifyPersonalInformation, kProfile,
                    kNicknameEdit}),
    [](const ::testing::TestParamInfo<SharedReply>& info) { return std::string(info.param.name); });

// ---- one screen asking twice quickly

struct QuickSecondAsk {
    const char* name;
    const Announcement* announcement;
    Side screen;
    // Makes the already open screen send a newer request for the same announcement.
    std::function<void(BaseViewController*)> askAgain;
};

class AskedTwice : public ReplyOwnershipAccount, public ::testing::WithParamInterface<QuickSecondAsk> {};

TEST_P(AskedTwice, TheOlderRequestsReplyArrivingLastIsDropped) {
    const QuickSecondAsk& c = GetParam();
    const Announcement& announcement = *c.announcement;
    const QPointer<BaseViewController> screen = c.screen.open(*this);
    // Taken before askAgain. The newer request must then have a strictly greater id, which the
    // ASSERT_GT checks.
    const RequestIdentity::Id older = deskOf(c.screen, screen).latestRequest(announcement);
    c.askAgain(screen);
    settle();
    ASSERT_TRUE(screen) << "the screen closed itself on the server's answer";
    // The desk reference is taken only after the screen is known to be alive.
    const ReplyDesk& desk = deskOf(c.screen, screen);
    ASSERT_GT(desk.latestRequest(announcement), older);
    // Baseline taken after settling, so answers to the server's own replies are already counted.
    const int heard = desk.heard(announcement);

    // The newer request is answered first. The older reply is then posted by hand with its own id,
    // as if it arrived late.
    answerLatest(desk, announcement, c.screen.reply("newer"));
    // The Notification carries the older request's id. The desk must drop it because a newer
    // request of the same announcement is outstanding.
    defaultNotificationCenter().post(
        Notification{announcement.ui(), makeUserInfo(c.screen.reply("older")), older});
    // Delivers the posted notification before the counts are read.
    pumpPending();
    ASSERT_TRUE(screen) << "the screen closed itself on a reply";
    // One increase only, from the newer reply. Had the older one been taken too, the count would
    // be heard + 2.
    EXPECT_EQ(desk.heard(announcement), heard + 1);
    // Also proves the late reply did not overwrite what the newer one displayed.
    EXPECT_EQ(c.screen.shown(screen), "newer");
}

// Typing "1" into the bar's text field is what makes the search screens ask again.
void typeInSearchBar(CMTSearchBar* bar) { typeInto(bar->textField(), QStringLiteral("1")); }

INSTANTIATE_TEST_SUITE_P(
    Account, AskedTwice,
    ::testing::Values(QuickSecondAsk{"CommunitySearchTyping", &AccountAnnouncements::kCommunityList, kCommunitySearch,
                                     [](BaseViewController* screen) {
                                         typeInSearchBar(
                                             static_cast<SelectCommunityAreaViewController*>(screen)->searchBar());
                                     }},
                      QuickSecondAsk{"RoomSearchTyping", &AccountAnnouncements::kHouseList, kRoomSearch,
                                     [](BaseViewController* screen) {
                                         typeInSearchBar(static_cast<SelectRoomAreaViewController*>(screen)->searchBar());
                                     }}),
    [](const ::testing::TestParamInfo<QuickSecondAsk>& info) { return std::string(info.param.name); });

// ---- deletions in flight together

// Two rows deleted before either answer came: each answer is the screen's, whichever arrives first.
TEST_F(ReplyOwnershipAccount, BothQuickDeletionsOfHouseAccountsAreAnswered) {
    // Two requests of one announcement in flight at once, each of which the screen must take.
    auto* list = push(new UserHouseListViewController);
    const Dict accounts = Dict::array({{{"userAccount", "13900000001"}, {"checkId", "K1"}, {"certificateStatus", "01"}},
                                       {{"userAccount", "13900000002"}, {"checkId", "K2"}, {"certificateStatus", "01"}}});
    // One house holding the two accounts yields the two rows asserted below.
    answerLatest(list->replies(), AccountAnnouncements::kRelevanceMyHouseList,
                 {{"ResultCode", "0"},
                  {"objectArray", Dict::array({{{"houseId", "H1"}, {"houseName", "1-101"}, {"objectArray2", accounts}}})}});
    ASSERT_EQ(list->numberOfRowsInSection(nullptr, 0), 2);
    // Baseline for deletions, taken after the list was answered.
    const int heard = list->replies().heard(AccountAnnouncements::kDeleteRelevanceHouse);

    // Both rows are deleted before settling, so both deletion requests are outstanding together.
    list->deleteRow({0, 0});
    list->deleteRow({0, 1});
    settle();
    // Both replies count (+2). Here an earlier request's reply is still the screen's, unlike the
    // asked-twice case.
    EXPECT_EQ(list->replies().heard(AccountAnnouncements::kDeleteRelevanceHouse), heard + 2);
}

}  // namespace
}  // namespace briarton::test
