// A reply reaches the screen that asked, and only the latest of a screen's requests for a list: the
// rental listing's quick filter changes, with their replies arriving in the wrong order, and two
// listings open at once.

#include <QTest>
#include <gtest/gtest.h>

#include "Business/Announcements/HouseRentalAnnouncements.h"
#include "Business/CustomOperationQueue.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Home/HouseRental/HouseRentalListViewController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

using HouseRentalAnnouncements::kPublicList;
using HouseRentalAnnouncements::kPublicMoreList;

// A first page of listings with the given titles.
Dict pageOf(std::initializer_list<const char*> titles) {
    Dict rows = Dict::array();
    for (const char* title : titles) {
        rows.push_back({{"rentInfoId", title}, {"departName", title}});
    }
    return {{"ResultCode", "0"}, {"pageIndex", "1"}, {"totalPage", "1"}, {"objectArray", rows}};
}

std::vector<std::string> titlesOf(const HouseRentalListViewController& list) {
    std::vector<std::string> titles;
    for (const Dict& row : list.list().objectArray()) {
        titles.push_back(row.value("departName", ""));
    }
    return titles;
}

class ReplyOwnership : public OwnerNavigationTest {
protected:
    HouseRentalListViewController* openListing() {
        auto* list = new HouseRentalListViewController;
        navigation->pushViewController(list, false);
        settle();
        return list;
    }
    static RequestIdentity::Id latestList(const HouseRentalListViewController& list) {
        return list.paging().replies().latestRequest(kPublicList);
    }
    static void deliver(RequestIdentity::Id request, Dict reply) {
        defaultNotificationCenter().post(Notification{kPublicList.ui(), makeUserInfo(std::move(reply)), request});
        pumpPending();
    }

};

TEST_F(ReplyOwnership, AQuickSecondFilterKeepsItsPageWhenTheFirstFiltersPageArrivesLast) {
    HouseRentalListViewController* list = openListing();
    ASSERT_FALSE(list->list().objectArray().empty()) << "the demo's listings";

    list->selectHallToListView({{"key", "1"}, {"value", "1000元以下"}});
    const RequestIdentity::Id first = latestList(*list);
    list->selectHallToListView({{"key", "2"}, {"value", "1000-2000元"}});
    const RequestIdentity::Id second = latestList(*list);
    ASSERT_LT(first, second);
    settle();

    // The workers answer in any order: the second filter's page first, the first's after it.
    deliver(second, pageOf({"second filter"}));
    deliver(first, pageOf({"first filter"}));
    EXPECT_EQ(titlesOf(*list), std::vector<std::string>{"second filter"});

    // A next page asked before the newer filter is dropped as well.
    const int heardMore = list->paging().replies().heard(kPublicMoreList);
    defaultNotificationCenter().post(Notification{kPublicMoreList.ui(), makeUserInfo(pageOf({"old next page"})), first});
    pumpPending();
    EXPECT_EQ(list->paging().replies().heard(kPublicMoreList), heardMore);
    EXPECT_EQ(titlesOf(*list), std::vector<std::string>{"second filter"});
}

TEST_F(ReplyOwnership, TwoListingsOpenAtOnceEachTakeOnlyTheirOwnPage) {
    HouseRentalListViewController* below = openListing();
    HouseRentalListViewController* above = openListing();
    below->selectHallToListView({{"key", "1"}, {"value", "1000元以下"}});
    above->selectHallToListView({{"key", "2"}, {"value", "1000-2000元"}});
    settle();

    deliver(latestList(*below), pageOf({"below's page"}));
    deliver(latestList(*above), pageOf({"above's page"}));
    EXPECT_EQ(titlesOf(*below), std::vector<std::string>{"below's page"});
    EXPECT_EQ(titlesOf(*above), std::vector<std::string>{"above's page"});

    // An announcement nobody asked for (no request identity) is neither's.
    deliver(0, pageOf({"nobody's page"}));
    EXPECT_EQ(titlesOf(*below), std::vector<std::string>{"below's page"});
    EXPECT_EQ(titlesOf(*above), std::vector<std::string>{"above's page"});
}

}  // namespace
}  // namespace briarton::test
