// The reply handling shared by the lists whose rows their manager stores: which request each
// appearance, pull and end of the list makes, and what a reply of either kind does to the rows, the
// pull and the load at the end.
#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "Foundation/Notification.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/CommonView/StoredRowsList.h"
#include "app/BusinessScreenTest.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

constexpr Announcement kListReply("stored rows test: list reply");
constexpr Announcement kMoreReply("stored rows test: next-page reply");

// A list screen over a manager that stores rows: what the manager holds, what the list shows and
// which requests it made.
struct StoredListScreen : uikit::TableViewDataSource, uikit::TableViewDelegate {
    explicit StoredListScreen(int storedRows) : stored(storedRows) {
        table.resize(320, 480);
        table.setRefreshEnabled(true);
        table.setLoadMoreEnabled(true);
        table.setDataSource(this);
        table.setDelegate(this);
        const auto ask = [this](const char* request) {
            return [this, request](BusinessManager&) { asked.emplace_back(request); };
        };
        list = std::make_unique<StoredRowsList>(
            &table, StoredRowsList::Requests{ask("first"), ask("refresh"), ask("next")},
            StoredRowsList::Rows{[this] { shown = stored; }, [this] { return static_cast<std::size_t>(shown); }},
            kListReply, kMoreReply);
        table.show();
    }

    int numberOfRowsInSection(uikit::TableView*, int) override { return shown; }
    QWidget* cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& p) override {
        return new uikit::Label(QString::number(p.row));
    }
    void tableViewDidTriggerRefresh(uikit::TableView*) override { list->pullToRefresh(); }
    void tableViewDidTriggerLoadMore(uikit::TableView*) override { list->reachEnd(); }

    void scrollToEnd() {
        table.setFocus();
        QTest::keyClick(&table, Qt::Key_End);
    }

    int stored;
    int shown = 0;
    std::vector<std::string> asked;
    uikit::TableView table;
    std::unique_ptr<StoredRowsList> list;
};

// The manager's reply to the list's latest request of that announcement.
void postReply(const StoredListScreen& screen, const Announcement& announcement, const char* resultCode) {
    answerLatest(screen.list->replies(), announcement, Dict{{"ResultCode", resultCode}});
}

// The lists ask through the installed managers.
class StoredRowsListTest : public BusinessScreenTest {};

TEST_F(StoredRowsListTest, ShowsStoredRowsAndAsksForTheFirstPageOnlyWhenThereAreNone) {
    for (const int stored : {0, 30}) {
        StoredListScreen screen(stored);
        EXPECT_EQ(screen.table.numberOfRowsInSection(0), stored);
        screen.list->willAppear();
        EXPECT_EQ(screen.asked, std::vector<std::string>{stored == 0 ? "first" : "refresh"}) << stored;
    }
}

TEST_F(StoredRowsListTest, AListReplyEndsThePullAndOnlyASuccessfulOneRereadsTheRows) {
    const struct {
        const char* name;
        const char* resultCode;
        int shownAfter;
    } cases[] = {{"success", "0", 35}, {"failure", "1", 30}};
    for (const auto& c : cases) {
        StoredListScreen screen(30);
        screen.table.triggerRefresh();
        EXPECT_EQ(screen.asked, std::vector<std::string>{"refresh"}) << c.name;
        EXPECT_TRUE(screen.list->isRequestNewNews()) << c.name;
        screen.stored = 35;
        postReply(screen, kListReply, c.resultCode);
        EXPECT_FALSE(screen.table.isRefreshing()) << c.name;
        EXPECT_FALSE(screen.list->isRequestNewNews()) << c.name;
        EXPECT_EQ(screen.table.numberOfRowsInSection(0), c.shownAfter) << c.name;
    }
}

TEST_F(StoredRowsListTest, TheEndOfTheListAsksForOneNextPageUntilItsReplyWhateverItSays) {
    for (const char* resultCode : {"0", "1"}) {
        StoredListScreen screen(30);
        screen.scrollToEnd();
        ASSERT_TRUE(screen.table.isLoadingMore()) << resultCode;
        screen.list->reachEnd();
        EXPECT_EQ(screen.asked, std::vector<std::string>{"next"}) << "one request at a time";
        screen.stored = 40;
        postReply(screen, kMoreReply, resultCode);
        EXPECT_FALSE(screen.table.isLoadingMore()) << resultCode;
        EXPECT_FALSE(screen.list->isLoadingHistory()) << resultCode;
        const bool succeeded = resultCode == std::string("0");
        EXPECT_EQ(screen.shown, succeeded ? 40 : 30);
        screen.list->reachEnd();
        EXPECT_EQ(screen.asked.size(), succeeded ? 2u : 1u)
            << "another page may be asked for after a reply that brought rows, none after a refusal";
    }
}

// The end of the list, reached on purpose, asks past a page that brought no rows or failed only
// after a refresh has succeeded, whatever that refresh brought.
TEST_F(StoredRowsListTest, AfterANextPageThatBroughtNothingTheEndAsksAgainOnlyAfterARefresh) {
    const struct {
        const char* name;
        int storedAfterNext;
        const char* nextCode;
    } cases[] = {{"no rows", 30, "0"}, {"refused", 30, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoredListScreen screen(30);
        screen.list->reachEnd();
        screen.stored = c.storedAfterNext;
        postReply(screen, kMoreReply, c.nextCode);
        for (int i = 0; i < 3; ++i) {
            screen.scrollToEnd();
            screen.list->reachEnd();
        }
        pumpPending();
        EXPECT_EQ(screen.asked, std::vector<std::string>{"next"});
        EXPECT_FALSE(screen.table.isLoadingMore());

        screen.list->willAppear();
        postReply(screen, kListReply, "1");
        screen.list->reachEnd();
        EXPECT_EQ(screen.asked.back(), "refresh") << "a refresh that failed opens nothing";
        screen.list->pullToRefresh();
        postReply(screen, kListReply, "0");
        screen.list->reachEnd();
        EXPECT_EQ(screen.asked, (std::vector<std::string>{"next", "refresh", "refresh", "next"}));
    }
}

TEST_F(StoredRowsListTest, AnEmptyListEndsTheLoadWithoutAsking) {
    StoredListScreen screen(0);
    screen.list->reachEnd();
    EXPECT_TRUE(screen.asked.empty());
    EXPECT_FALSE(screen.list->isLoadingHistory());
}

// Rows 60 high: a table 480 high shows eight and scrolls from the ninth on.
TEST_F(StoredRowsListTest, RowsThatEndInsideTheTableAskForTheNextPageUntilAPageBringsNone) {
    enum class Event { Appear, ListReply, MoreReply };
    struct Step {
        Event event;
        int storedAfter = 0;  // the rows the manager stores once the reply came
        const char* resultCode = "0";
    };
    using Asked = std::vector<std::string>;
    const struct {
        const char* name;
        int stored;
        int tableHeight;
        std::vector<Step> steps;
        int grownHeight;  // then the table grows to this height; 0: it keeps its size
        Asked asked;
        bool loadingAtEnd;
    } cases[] = {
        {"a short first page asks for the next", 0, 480, {{Event::Appear}, {Event::ListReply, 3}}, 0,
         {"first", "next"}, true},
        {"one page at a time until the rows reach past the bottom", 0, 480,
         {{Event::Appear}, {Event::ListReply, 3}, {Event::MoreReply, 6}, {Event::MoreReply, 9}}, 0,
         {"first", "next", "next"}, false},
        {"a next page without rows asks for no other", 0, 480,
         {{Event::Appear}, {Event::ListReply, 3}, {Event::MoreReply, 3}}, 0, {"first", "next"}, false},
        {"a refused next page asks for no other", 0, 480,
         {{Event::Appear}, {Event::ListReply, 3}, {Event::MoreReply, 6, "1"}}, 0, {"first", "next"}, false},
        {"rows that fill the table ask for nothing", 0, 480, {{Event::Appear}, {Event::ListReply, 9}}, 0, {"first"},
         false},
        {"an empty first page asks for nothing", 0, 480, {{Event::Appear}, {Event::ListReply, 0}}, 0, {"first"}, false},
        {"a refused first page asks for nothing", 0, 480, {{Event::Appear}, {Event::ListReply, 3, "1"}}, 0, {"first"},
         false},
        {"a refresh that brings no rows asks for nothing", 3, 480, {{Event::Appear}, {Event::ListReply, 3}}, 0,
         {"refresh"}, false},
        {"a refresh that brings rows asks again after a page that brought none", 0, 480,
         {{Event::Appear}, {Event::ListReply, 3}, {Event::MoreReply, 3}, {Event::Appear}, {Event::ListReply, 4}}, 0,
         {"first", "next", "refresh", "next"}, true},
        {"a table grown past its rows asks for the next page", 0, 120, {{Event::Appear}, {Event::ListReply, 3}}, 480,
         {"first", "next"}, true},
        {"a table grown after a refused next page asks for nothing", 0, 480,
         {{Event::Appear}, {Event::ListReply, 3}, {Event::MoreReply, 6, "1"}}, 600, {"first", "next"}, false},
    };
    for (const auto& c : cases) {
        StoredListScreen screen(c.stored);
        screen.table.setRowHeight(60);
        screen.table.resize(320, c.tableHeight);
        screen.table.reloadData();
        pumpPending();
        for (const Step& step : c.steps) {
            if (step.event == Event::Appear) {
                screen.list->willAppear();
                continue;
            }
            if (step.event == Event::MoreReply) {
                ASSERT_TRUE(screen.table.isLoadingMore()) << c.name;
            }
            screen.stored = step.storedAfter;
            postReply(screen, step.event == Event::ListReply ? kListReply : kMoreReply, step.resultCode);
        }
        if (c.grownHeight > 0) {
            screen.table.resize(320, c.grownHeight);
        }
        pumpPending();
        EXPECT_EQ(screen.asked, c.asked) << c.name;
        EXPECT_EQ(screen.table.isLoadingMore(), c.loadingAtEnd) << c.name;
        EXPECT_EQ(screen.list->isLoadingHistory(), c.loadingAtEnd) << c.name;
    }
}

}  // namespace
}  // namespace briarton::test
