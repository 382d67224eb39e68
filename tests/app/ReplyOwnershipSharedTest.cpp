// Screens that ask the managers for the same announcement each take only the replies to their own
// requests: two screens of a kind open at once (two articles, two yellow-page sorts, two rental
// listings), two kinds of screen that ask alike (the ads of the rental home and of the news list,
// the dictionary of two pickers), and a screen that asks again before its first answer came.
#include <functional>
#include <memory>
#include <string>

#include <QTest>

#include <gtest/gtest.h>

#include "Business/Announcements/CommunityNewsAnnouncements.h"
#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/Announcements/HouseRentalAnnouncements.h"
#include "Business/Announcements/NewsAnnouncements.h"
#include "Business/CustomOperationQueue.h"
#include "Platform/Qt/UIKit/ViewAnimation.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Home/HouseRental/HouseRentalDetailViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalListViewController.h"
#include "ViewController/Home/HouseRental/MyHouseListViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalRootViewController.h"
#include "ViewController/Home/HouseRental/SelectTypeViewController.h"
#include "ViewController/Home/News/CommunityNewsListViewController.h"
#include "ViewController/Home/News/NewsListViewController.h"
#include "ViewController/Home/News/NewsWebViewController.h"
#include "ViewController/Service/YellowViewController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// A first page of a list under rowsKey whose one row has the mark under markKey.
Dict pageMarked(const char* rowsKey, const char* markKey, const std::string& mark) {
    // pageIndex and totalPage are both "1", a single page. rowsKey varies because screens read
    // their rows under "ObjectArray" or "objectArray".
    return {{"ResultCode", "0"},
            {"pageIndex", "1"},
            {"totalPage", "1"},
            {rowsKey, Dict::array({Dict{{markKey, mark}}})}};
}
// Ignores the mark. Used where nothing displayed is compared, so any success that clears the
// screens' checks will do.
Dict succeeded(const std::string&) { return {{"ResultCode", "0"}, {"isNew", "0"}, {"updateResult", "0"}}; }

// Returned as shared_ptr because setNetWorkDic takes one. Each page then holds its own article
// with its own communityNewsId.
std::shared_ptr<Dict> article(const char* id) {
    return std::make_shared<Dict>(
        Dict{{"communityNewsId", id}, {"isFavourite", "N"}, {"isPraise", "N"}, {"praise", "0"}});
}
NewsWebViewController* newsPage(const char* id) {
    // Each page gets its own article id, so the praise and collect requests of two pages differ.
    auto* page = new NewsWebViewController;
    page->setNetWorkDic(article(id));
    // The bar works whether the page loads or not.
    page->setWebURL(QStringLiteral("ftp://example.invalid/article"));
    return page;
}
YellowViewController* yellowPages(const char* sort) {
    // The sort id differs per screen, so the two yellow pages make distinct requests.
    auto* yellow = new YellowViewController;
    yellow->setDataDic({{"sortId", sort}});
    return yellow;
}
HouseRentalDetailViewController* rentalDetail(const char* id) {
    // Each detail has its own rentInfoId, so the two screens' detail requests differ.
    auto* detail = new HouseRentalDetailViewController;
    detail->setRentInfoDic({{"rentInfoId", id}});
    return detail;
}

// Two screens that ask for the same announcement.
struct SharedPair {
    // Printed as the parameter and turned into the test name through testName.
    const char* name;
    const Announcement* announcement;
    std::function<BaseViewController*()> first;
    std::function<BaseViewController*()> second;
    // Makes the screen ask (nothing: opening it asks).
    std::function<void(BaseViewController*)> ask{};
    // A reply with the mark, and the mark that the screen shows (nothing: not checked).
    std::function<Dict(const std::string& mark)> reply = succeeded;
    // Empty by default. The test then skips both displayed-mark checks.
    std::function<std::string(BaseViewController*)> shows{};
    // Makes the screen ask again, as a quick second tap or pull does (nothing: it does not).
    std::function<void(BaseViewController*)> askAgain{};
    // What asks and hears for the screen: its own desk, or its list's.
    std::function<const ReplyDesk&(BaseViewController*)> desk = [](BaseViewController* s) -> const ReplyDesk& {
        // The default desk is the screen's own. Cases override it when requests go through a list
        // helper.
        return s->replies();
    };
};

// Prints the case by name, since the struct of std::function members has no printable form of its
// own.
void PrintTo(const SharedPair& pair, std::ostream* out) { *out << pair.name; }

template <class Screen>
Screen& as(BaseViewController* screen) {
    // An unchecked cast. Each case's lambdas pass only the screen type that case built.
    return *static_cast<Screen*>(screen);
}

// Entries give only the fields they need and rely on the defaults for the rest. Positions follow
// the struct: first, second, ask, reply, shows, askAgain, desk.
const SharedPair kSharedPairs[] = {
    {"two news pages praising their articles", &CommunityNewsAnnouncements::kPraise, [] { return newsPage("CN1"); },
     [] { return newsPage("CN2"); }, [](BaseViewController* s) { as<NewsWebViewController>(s).onMenuClicked(2); }},
    {"two news pages collecting their articles", &CommunityNewsAnnouncements::kAddCollect,
     [] { return newsPage("CN1"); }, [] { return newsPage("CN2"); },
     [](BaseViewController* s) { as<NewsWebViewController>(s).onMenuClicked(1); }},
    {"two yellow pages of different sorts", &ConfigAnnouncements::kYellowPageList, [] { return yellowPages("S01"); },
     [] { return yellowPages("S02"); }, nullptr,
     [](const std::string& mark) { return pageMarked("ObjectArray", "commerceName", mark); },
     [](BaseViewController* s) {
         const Dict& rows = as<YellowViewController>(s).list().objectArray();
         // An empty list yields "", which no mark equals.
         return rows.empty() ? std::string() : rows[0].value("commerceName", "");
     },
     [](BaseViewController* s) {
         auto& yellow = as<YellowViewController>(s);
         // Pulling the list to refresh sends a newer request of the same announcement.
         yellow.tableViewDidTriggerRefresh(yellow.tableView());
     }},
    {"two community news lists", &CommunityNewsAnnouncements::kList,
     [] { return new CommunityNewsListViewController; }, [] { return new CommunityNewsListViewController; }, nullptr,
     [](const std::string& mark) { return pageMarked("objectArray", "title", mark); },
     [](BaseViewController* s) {
         const auto& rows = as<CommunityNewsListViewController>(s).objectArray();
         // This list's rows are pointers, hence the arrow. An empty list yields "".
         return rows.empty() ? std::string() : rows[0]->value("title", "");
     },
     [](BaseViewController* s) { as<CommunityNewsListViewController>(s).selectCategory("01"); }},
    {"the rental home and the news list asking for their ads", &ConfigAnnouncements::kAdConfig,
     [] { return new HouseRentalRootViewController; }, [] { return new CommunityNewsListViewController; }},
    // (The multi-level picker hears every newer dictionary on purpose: see its own test.)
    {"two rental pickers asking for their dictionaries", &ConfigAnnouncements::kDictionary,
     [] {
         auto* picker = new SelectTypeViewController;
         // The pickers differ in dictionary type, so their two requests differ.
         picker->setDicType(std::string("10001"));
         return picker;
     },
     [] {
         auto* picker = new SelectTypeViewController;
         picker->setDicType(std::string("10002"));
         return picker;
     }},
    {"two notice lists", &NewsAnnouncements::kList, [] { return new NewsListViewController; },
     [] { return new NewsListViewController; }, nullptr, succeeded, nullptr,
     [](BaseViewController* s) {
         auto& notices = as<NewsListViewController>(s);
         notices.tableViewDidTriggerRefresh(notices.tableView());
     },
     [](BaseViewController* s) -> const ReplyDesk& { return as<NewsListViewController>(s).list().replies(); }},
    {"two rental listings in detail", &HouseRentalAnnouncements::kOwnDetail, [] { return rentalDetail("R1"); },
     [] { return rentalDetail("R2"); }, nullptr,
     [](const std::string& mark) { return Dict{{"ResultCode", "0"}, {"departName", mark}}; },
     [](BaseViewController* s) {
         const auto& detail = as<HouseRentalDetailViewController>(s).dataDic();
         // dataDic() may be null until a reply is taken. The empty string then never equals a
         // mark.
         return detail ? detail->value("departName", "") : std::string();
     }},
};

// The owner's navigation without animations.
class SignedInNavigation : public OwnerNavigationTest {
protected:
    // Animations stay off for the fixture's lifetime. Pushes and pops then complete without
    // waiting on transitions.
    SignedInNavigation() { uikit::ViewAnimation::setAnimationsEnabled(false); }
    // Restores animations so tests run later see the default.
    ~SignedInNavigation() override { uikit::ViewAnimation::setAnimationsEnabled(true); }

    BaseViewController* push(BaseViewController* screen) {
        // The bottom bar is hidden before the push, as a pushed detail screen is shown.
        screen->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(screen, false);
        // Only pumps pending work. The parameterized test checks that both screens asked, then
        // settles itself.
        pumpPending();
        return screen;
    }
};

class ReplyOwnershipShared : public SignedInNavigation, public ::testing::WithParamInterface<SharedPair> {
protected:

    BaseViewController* open(const std::function<BaseViewController*()>& make) {
        BaseViewController* screen = push(make());
        // Cases without ask rely on opening alone to make the screen ask.
        if (GetParam().ask) {
            GetParam().ask(screen);
        }
        return screen;
    }
};

TEST_P(ReplyOwnershipShared, EachScreenTakesOnlyItsOwnReply) {
    const SharedPair& pair = GetParam();
    const Announcement& announcement = *pair.announcement;
    BaseViewController* firstScreen = open(pair.first);
    BaseViewController* secondScreen = open(pair.second);
    // Pointers to the desks, fetched once after both screens opened.
    const ReplyDesk* first = &pair.desk(firstScreen);
    const ReplyDesk* second = &pair.desk(secondScreen);
    // Checked before settling, straight after the opens, so the requests exist whatever the server
    // answers later.
    ASSERT_NE(first->latestRequest(announcement), 0u) << "the first screen asked";
    ASSERT_NE(second->latestRequest(announcement), 0u) << "the second screen asked";
    settle();
    // Baselines come after settling, so answers to the server's own replies are not counted
    // against the screens.
    const int firstHeard = first->heard(announcement);
    const int secondHeard = second->heard(announcement);

    answerLatest(*first, announcement, pair.reply("first's"));
    EXPECT_EQ(first->heard(announcement), firstHeard + 1);
    EXPECT_EQ(second->heard(announcement), secondHeard) << "the second took the first's reply";

    answerLatest(*second, announcement, pair.reply("second's"));
    EXPECT_EQ(second->heard(announcement), secondHeard + 1);
    EXPECT_EQ(first->heard(announcement), firstHeard + 1) << "the first took the second's reply";
    if (pair.shows) {
        EXPECT_EQ(pair.shows(firstScreen), "first's");
        EXPECT_EQ(pair.shows(secondScreen), "second's");
    }

    // A reply nobody asked for is neither's.
    defaultNotificationCenter().post(Notification{announcement.ui(), makeUserInfo(pair.reply("nobody's")), 0});
    pumpPending();
    EXPECT_EQ(first->heard(announcement), firstHeard + 1);
    EXPECT_EQ(second->heard(announcement), secondHeard + 1);

    // Asked again quickly, the screen drops its earlier request's reply arriving last.
    if (pair.askAgain) {
        // The id before the second ask is the one whose late reply must be dropped.
        const RequestIdentity::Id earlier = first->latestRequest(announcement);
        pair.askAgain(firstScreen);
        ASSERT_GT(first->latestRequest(announcement), earlier);
        // Settled before the baseline, so answers to the newer request are already counted.
        settle();
        const int heard = first->heard(announcement);
        // Snapshot of the display, so the late earlier reply is shown to change nothing.
        const std::string shown = pair.shows ? pair.shows(firstScreen) : std::string();
        defaultNotificationCenter().post(Notification{announcement.ui(), makeUserInfo(pair.reply("earlier")), earlier});
        pumpPending();
        // Equal to the baseline: the earlier request's reply is ignored once a newer one exists.
        EXPECT_EQ(first->heard(announcement), heard);
        if (pair.shows) {
            EXPECT_EQ(pair.shows(firstScreen), shown);
        }
    }
}

// testName turns each case's name into the gtest name.
INSTANTIATE_TEST_SUITE_P(Screens, ReplyOwnershipShared, ::testing::ValuesIn(kSharedPairs),
                         [](const ::testing::TestParamInfo<SharedPair>& info) { return testName(info.param.name); });

// A list whose next page is on its way when the user pulls it to the first page again.
struct PagedScreen {
    const char* name;
    const Announcement* firstPage;
    const Announcement* nextPage;
    const char* rowsKey;
    std::function<BaseViewController*()> make;
    // Returns the list's table, which receives the keys and reports isLoadingMore().
    std::function<uikit::TableView*(BaseViewController*)> table;
    std::function<const ReplyDesk&(BaseViewController*)> desk = [](BaseViewController* s) -> const ReplyDesk& {
        return s->replies();
    };
};

void PrintTo(const PagedScreen& screen, std::ostream* out) { *out << screen.name; }

// Ten rows of a first page of two.
Dict firstOfTwoPages(const char* rowsKey) {
    // Ten rows titled "0" to "9", on page 1 of a total of 2. The list therefore has a next page to
    // ask for.
    Dict rows = Dict::array();
    for (int i = 0; i < 10; ++i) {
        rows.push_back(Dict{{"title", std::to_string(i)}});
    }
    return {{"ResultCode", "0"}, {"pageIndex", "1"}, {"totalPage", "2"}, {rowsKey, rows}};
}

// Each entry pairs a list's first-page and next-page announcements. The rental listing reads its
// desk through paging().
const PagedScreen kPagedScreens[] = {
    {"the yellow pages", &ConfigAnnouncements::kYellowPageList, &ConfigAnnouncements::kYellowPageMore, "ObjectArray",
     [] { return yellowPages("S01"); }, [](BaseViewController* s) { return as<YellowViewController>(s).tableView(); }},
    {"the community news", &CommunityNewsAnnouncements::kList, &CommunityNewsAnnouncements::kMoreList, "objectArray",
     [] { return new CommunityNewsListViewController; },
     [](BaseViewController* s) { return as<CommunityNewsListViewController>(s).tableView(); }},
    {"the rental listing", &HouseRentalAnnouncements::kPublicList, &HouseRentalAnnouncements::kPublicMoreList,
     "objectArray", [] { return new HouseRentalListViewController; },
     [](BaseViewController* s) { return as<HouseRentalListViewController>(s).tableView(); },
     [](BaseViewController* s) -> const ReplyDesk& { return as<HouseRentalListViewController>(s).paging().replies(); }},
    {"my listings", &HouseRentalAnnouncements::kOwnList, &HouseRentalAnnouncements::kOwnMoreList, "objectArray",
     [] { return new MyHouseListViewController; },
     [](BaseViewController* s) { return as<MyHouseListViewController>(s).tableView(); }},
};

class OutdatedNextPage : public SignedInNavigation, public ::testing::WithParamInterface<PagedScreen> {};

TEST_P(OutdatedNextPage, APullEndsTheLoadOfANextPageItOutdatesAndTheNextPageCanBeAskedAgain) {
    const PagedScreen& paged = GetParam();
    BaseViewController* screen = push(paged.make());
    settle();
    const ReplyDesk& desk = paged.desk(screen);
    uikit::TableView* table = paged.table(screen);
    // The first page comes in, so the screen knows a second page exists.
    answerLatest(desk, *paged.firstPage, firstOfTwoPages(paged.rowsKey));

    // The test expects these two End presses to start loading the next page. The assert below
    // checks that they did.
    QTest::keyClick(table, Qt::Key_End);
    QTest::keyClick(table, Qt::Key_End);
    ASSERT_TRUE(table->isLoadingMore());
    // The next-page request that the pull below will outdate.
    const RequestIdentity::Id outdated = desk.latestRequest(*paged.nextPage);
    ASSERT_NE(outdated, 0u) << "the next page was asked for";

    // The pull to the first page must end the next-page load at once, without waiting for its
    // reply.
    QTest::keyClick(table, Qt::Key_F5);
    EXPECT_FALSE(table->isLoadingMore()) << "the outdated load still shows";
    settle();
    // A fresh first page comes in after the pull, again with a second page to ask for.
    answerLatest(desk, *paged.firstPage, firstOfTwoPages(paged.rowsKey));

    QTest::keyClick(table, Qt::Key_End);
    QTest::keyClick(table, Qt::Key_End);
    // A greater id shows the screen asked the next page anew instead of treating the outdated load
    // as still running.
    EXPECT_GT(desk.latestRequest(*paged.nextPage), outdated) << "no next page asked after the pull";
}

INSTANTIATE_TEST_SUITE_P(Lists, OutdatedNextPage, ::testing::ValuesIn(kPagedScreens),
                         [](const ::testing::TestParamInfo<PagedScreen>& info) { return testName(info.param.name); });

}  // namespace
}  // namespace briarton::test
