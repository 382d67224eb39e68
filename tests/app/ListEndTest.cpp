// The end of every list that loads more, reached with the wheel and with a drag against a server
// whose next page brings nothing or fails: the list asks for that page once, and nothing more,
// however the resident keeps scrolling at the end, until a refresh.
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/DragFollower.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Home/ActivityListViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalListViewController.h"
#include "ViewController/Home/HouseRental/MyHouseListViewController.h"
#include "ViewController/Home/News/CommunityNewsListViewController.h"
#include "ViewController/Home/News/NewsListViewController.h"
#include "ViewController/Home/ServiceAppointment/ComplainListViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"
#include "ViewController/Home/visitor/VisitorHistoryListViewController.h"
#include "ViewController/Service/YellowViewController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// A list screen, the server's list behind it, and how its rows are told apart: the server's list
// is made several times as long, so that its rows reach past the window with a page to spare.
struct LongList {
    const char* name;
    const char* path;
    const char* serverList;  // none: the list is long enough as it is
    const char* idKey;
    std::function<BaseViewController*()> make;
    std::function<uikit::TableView*(BaseViewController*)> table;
    int copies = 2;  // of each row, besides the row itself
};

template <class Screen>
BaseViewController* make() {
    return new Screen;
}

template <class Screen>
uikit::TableView* tableOf(BaseViewController* screen) {
    return static_cast<Screen*>(screen)->tableView();
}

template <class Screen>
LongList longList(const char* name, const char* path, const char* serverList, const char* idKey, int copies = 2) {
    return {name, path, serverList, idKey, make<Screen>, tableOf<Screen>, copies};
}

const LongList kLongLists[] = {
    longList<NewsListViewController>("notices", "/ws/communitybulletin/findSelfCommunityBulletin", "notices",
                                     "communityBulletinId"),
    longList<ActivityListViewController>("activities", "/ws/activity/findActivityList", "activities", "activityId"),
    longList<VisitorHistoryListViewController>("visitor history", "/ws/visitor/getSelfVisitorInviteList",
                                               "invitations", "inviteId"),
    longList<ReportListViewController>("repair reports", "/ws/matter/getCustomerSelfMatterList", "reports",
                                       "flowInstanceId"),
    longList<ComplainListViewController>("complaints", "/ws/complain/getCustomerSelfComplainList", "complaints",
                                         "flowInstanceId"),
    longList<CommunityNewsListViewController>("community news", "/ws/communitynews/findCommunityNewsList",
                                              "communityNews", "communityNewsId"),
    {"yellow pages", "/ws/appconfig/findSelfYelloPageList", nullptr, nullptr,
     [] {
         auto* yellow = new YellowViewController;
         yellow->setDataDic({{"sortId", "S01"}});
         return yellow;
     },
     tableOf<YellowViewController>},
    longList<HouseRentalListViewController>("rental listing", "/ws/rent/rentIntegratedQueryList", "rentals",
                                            "rentInfoId"),
    // Three of the rentals are the owner's.
    longList<MyHouseListViewController>("my listings", "/ws/rent/findSelfRentHouseList", "rentals", "rentInfoId", 8),
};

// What the server answers to the next page.
struct EndReply {
    const char* name;
    ScriptedReply reply;
};

const EndReply kEndReplies[] = {
    // Empty in the words of every list: the lists paged by time and those paged by number.
    {"no rows", ScriptedReply{200, Envelope::success({{"refreshTime", ""},
                                                      {"moreTime", ""},
                                                      {"pageIndex", "2"},
                                                      {"totalPage", "9"},
                                                      {"matchList", Dict::array()}})
                                       .body}},
    {"refused", serverFailures("系统繁忙")[0].reply},
    {"server error", serverFailures("系统繁忙")[1].reply},
};

void PrintTo(const LongList& list, std::ostream* out) { *out << list.name; }
void PrintTo(const EndReply& reply, std::ostream* out) { *out << reply.name; }

class ListEnd : public OwnerNavigationTest, public ::testing::WithParamInterface<std::tuple<LongList, EndReply>> {
protected:
    // The requests for a page after the first: by time, or by a page number past 1.
    std::size_t nextPagesAsked(const char* path) const {
        std::size_t count = 0;
        for (const auto& request : server.requestsTo(path)) {
            const auto page = request.field("pageIndex");
            count += request.field("moreTime") || (page && *page != "1" && !page->empty());
        }
        return count;
    }

    // A run of notches down, each after the list's answer to the one before, as from a quick
    // server: until the end, then `past` more.
    void wheelToTheEnd(uikit::TableView* table, int past) {
        const auto notch = [&] {
            time_ += 50;
            QWheelEvent event(QPointF(100, 100), table->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            event.setTimestamp(time_);
            QCoreApplication::sendEvent(table->viewport(), &event);
            ASSERT_TRUE(pumpUntil([&] { return !table->isLoadingMore(); }));
            settle();
        };
        time_ += uikit::TableView::kWheelPauseMs;
        const QScrollBar* bar = table->verticalScrollBar();
        for (int i = 0; i < 500 && bar->value() < bar->maximum(); ++i) {
            notch();
        }
        for (int i = 0; i < past; ++i) {
            notch();
        }
    }

    // A drag from a little above the end past it, back and past it again, with a real mouse.
    void dragAtTheEnd(uikit::TableView* table) {
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() - 100);
        QWidget* viewport = table->viewport();
        QWindow* window = viewport->window()->windowHandle();
        const auto at = [&](int y) {
            return window->mapFromGlobal(viewport->mapToGlobal(QPoint(viewport->width() / 2, viewport->height() - 20 + y)));
        };
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(0));
        for (const int y : {-30, -150, -50, -150, -50, -150}) {
            QTest::mouseMove(window, at(y));
            pumpPending();
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(-150));
        ASSERT_TRUE(pumpUntil([&] { return !uikit::DragFollower::of(table)->isScrolling(); }));
        ASSERT_TRUE(pumpUntil([&] { return !table->isLoadingMore(); }));
        settle();
    }

    ulong time_ = 1000;
};

TEST_P(ListEnd, TheEndAsksOnceAndNothingPastAPageThatBroughtNothingUntilARefresh) {
    const auto& [list, end] = GetParam();
    if (list.serverList) {
        server.withState([&](CommunityState& state) {
            Dict& rows = state.data[list.serverList];
            const Dict original = rows;
            for (int copy = 1; copy <= list.copies; ++copy) {
                for (Dict row : original) {
                    row[list.idKey] = row.value(list.idKey, "") + "-" + std::to_string(copy);
                    rows.push_back(row);
                }
            }
        });
    }

    BaseViewController* screen = list.make();
    navigation->pushViewController(screen, false);
    const QPointer<uikit::TableView> table = list.table(screen);
    ASSERT_TRUE(pumpUntil([&] { return table && table->numberOfRowsInSection(0) > 0; }));
    settle();
    ASSERT_GT(table->verticalScrollBar()->maximum(), 0) << "the first page reaches past the window";
    const std::size_t before = nextPagesAsked(list.path);
    const int rows = table->numberOfRowsInSection(0);

    server.scriptReply(list.path, end.reply);
    wheelToTheEnd(table, 30);
    EXPECT_EQ(nextPagesAsked(list.path), before + 1) << "one run of notches at the end";
    EXPECT_EQ(table->numberOfRowsInSection(0), rows);
    wheelToTheEnd(table, 10);
    wheelToTheEnd(table, 10);
    dragAtTheEnd(table);
    dragAtTheEnd(table);
    EXPECT_EQ(nextPagesAsked(list.path), before + 1) << "more runs and drags, past a page that brought nothing";
    EXPECT_FALSE(table->isLoadingMore());
    saveScreenshot(&window, QString::fromStdString("list-end-" + testName(list.name)));

    table->verticalScrollBar()->setValue(0);
    table->triggerRefresh();
    ASSERT_TRUE(pumpUntil([&] { return !table->isRefreshing(); }));
    settle();
    // A first page too short for the window has asked for the next by itself meanwhile.
    const std::size_t refreshed = nextPagesAsked(list.path);
    server.scriptReply(list.path, end.reply);
    wheelToTheEnd(table, 30);
    dragAtTheEnd(table);
    EXPECT_EQ(nextPagesAsked(list.path), refreshed + 1) << "a refresh lets the end ask once more";
}

INSTANTIATE_TEST_SUITE_P(Lists, ListEnd,
                         ::testing::Combine(::testing::ValuesIn(kLongLists), ::testing::ValuesIn(kEndReplies)),
                         [](const auto& info) {
                             const char* list = std::get<0>(info.param).name;
                             return testName(std::string(list) + " after " + std::get<1>(info.param).name);
                         });

}  // namespace
}  // namespace briarton::test
