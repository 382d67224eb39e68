// Lists that page by marks against a server whose first page ends inside the window: nothing can
// scroll to the end of the rows, so each list asks for its next page by itself, once; the rows of
// both pages then fill the window, and a next page that brings nothing or fails asks for no other.
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include <QPointer>

#include <gtest/gtest.h>

#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Home/ActivityListViewController.h"
#include "ViewController/Home/News/NewsListViewController.h"
#include "ViewController/Home/ServiceAppointment/ComplainListViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"
#include "ViewController/Home/visitor/VisitorHistoryListViewController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// A list screen and the server's list behind it. The server keeps `kept` rows of its list, two
// pages: a first page of `firstPage` rows that ends inside the window, and the rest, which fill it.
struct ShortList {
    const char* name;
    const char* path;
    const char* serverList;
    std::size_t kept;
    std::size_t firstPage;
    std::function<BaseViewController*()> make;
};

template <class Screen>
BaseViewController* make() {
    return new Screen;
}

const ShortList kShortLists[] = {
    {"notices", "/ws/communitybulletin/findSelfCommunityBulletin", "notices", 8, 2, make<NewsListViewController>},
    {"activities", "/ws/activity/findActivityList", "activities", 3, 1, make<ActivityListViewController>},
    {"visitor history", "/ws/visitor/getSelfVisitorInviteList", "invitations", 6, 2,
     make<VisitorHistoryListViewController>},
    {"repair reports", "/ws/matter/getCustomerSelfMatterList", "reports", 12, 4, make<ReportListViewController>},
    {"complaints", "/ws/complain/getCustomerSelfComplainList", "complaints", 12, 4, make<ComplainListViewController>},
};

// What the server answers to the next page; none: the rest of its list.
struct NextPageReply {
    const char* name;
    std::optional<ScriptedReply> reply;
};

const NextPageReply kNextPageReplies[] = {
    {"the rest of the list", std::nullopt},
    {"no rows", ScriptedReply{200, Envelope::success({{"refreshTime", ""}, {"moreTime", ""}, {"matchList", Dict::array()}})
                                       .body}},
    {"refused", serverFailures("系统繁忙")[0].reply},
    {"server error", serverFailures("系统繁忙")[1].reply},
};

void PrintTo(const ShortList& list, std::ostream* out) { *out << list.name; }
void PrintTo(const NextPageReply& reply, std::ostream* out) { *out << reply.name; }

uikit::TableView* tableOf(BaseViewController* screen) {
    if (auto* stored = dynamic_cast<StoredRowsListViewController*>(screen)) {
        return stored->tableView();
    }
    return dynamic_cast<MatterListViewController&>(*screen).tableView();
}

class ShortListPaging : public OwnerNavigationTest,
                        public ::testing::WithParamInterface<std::tuple<ShortList, NextPageReply>> {};

TEST_P(ShortListPaging, AFirstPageInsideTheWindowAsksForTheNextPageOnceAndNoMore) {
    const auto& [list, next] = GetParam();
    server.withState([&](CommunityState& state) {
        Dict& rows = state.data[list.serverList];
        ASSERT_GE(rows.size(), list.kept);
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(list.kept), rows.end());
    });
    server.scriptReply(list.path, ScriptedReply{.pageRows = list.firstPage});
    if (next.reply) {
        server.scriptReply(list.path, *next.reply);
    }

    BaseViewController* screen = list.make();
    navigation->pushViewController(screen, false);
    const QPointer<uikit::TableView> table = tableOf(screen);
    ASSERT_TRUE(pumpUntil([&] { return table && table->numberOfRowsInSection(0) > 0; }));
    settle();

    ASSERT_TRUE(table);
    ASSERT_EQ(server.countOf(list.path), 2u) << "the next page is asked for once, without a scroll";
    EXPECT_TRUE(server.requestsTo(list.path).back().field("moreTime")) << "a next page, not a refresh";
    EXPECT_FALSE(table->isLoadingMore());
    const std::size_t shown = static_cast<std::size_t>(table->numberOfRowsInSection(0));
    if (next.reply) {
        EXPECT_EQ(shown, list.firstPage) << "the first page stays";
    } else {
        EXPECT_EQ(shown, list.kept) << "every row of both pages";
        EXPECT_GT(table->widget()->height(), table->viewport()->height()) << "the rows fill the window";
        saveScreenshot(&window, QString::fromStdString("short-list-" + testName(list.name)));
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, ShortListPaging,
                         ::testing::Combine(::testing::ValuesIn(kShortLists), ::testing::ValuesIn(kNextPageReplies)),
                         [](const auto& info) {
                             const char* list = std::get<0>(info.param).name;
                             return testName(std::string(list) + " after " + std::get<1>(info.param).name);
                         });

}  // namespace
}  // namespace briarton::test
