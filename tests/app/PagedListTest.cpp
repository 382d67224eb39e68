// The driver of every page-numbered list: which page each refresh, pull and end of the table asks
// for, which replies it takes, and what they do to the rows, the pull and the load at the end.
#include <memory>
#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "Foundation/Notification.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/CommonView/PagedList.h"
#include "app/BusinessScreenTest.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

// Tests a PagedList driven through a real table view and a ReplyDesk. Each test builds a
// PagedScreen and starts with refresh, a pull or the End key. It then hands the desk a page reply
// under one of the two announcements. Finally it checks three things: the page numbers recorded in
// asked, the ids shown, and the table's refreshing and loading-more states. PagedScreen is both
// data source and delegate, so a pull on the table reaches pullToRefresh and the end of the table
// reaches reachEnd. The page helper builds the reply shape, and unmarked strips its paging marks.
constexpr Announcement kListReply("paged list test: first page");
// A separate announcement for next pages, so first-page and next-page replies reach the list
// apart; the pull test relies on a late next-page reply being told apart from a first page.
constexpr Announcement kMoreReply("paged list test: next page");

// A screen with a page-numbered list: the pages it asked for and the rows it shows.
struct PagedScreen : uikit::TableViewDataSource, uikit::TableViewDelegate {
    // Defaults to Replaces. The first-page lambda records "1" and the next-page lambda records the
    // page string PagedList gives it, so asked is the exact sequence of pages requested.
    explicit PagedScreen(PageNumberList::EmptyFirstPage empty = PageNumberList::EmptyFirstPage::Replaces) {
        table.resize(320, 480);
        table.setRefreshEnabled(true);
        // Both switches are needed for triggerRefresh and the End key to reach the delegate
        // overrides below.
        table.setLoadMoreEnabled(true);
        table.setDataSource(this);
        table.setDelegate(this);
        // The lambdas capture this, so the list must not outlive the screen; list is the last
        // member, so it is destroyed first.
        list = std::make_unique<PagedList>(
            desk, &table, PageNumberList("rows", empty),
            PagedList::Requests{[this](BusinessManager&) { asked.emplace_back("1"); },
                                [this](BusinessManager&, const std::string& page) { asked.push_back(page); }},
            kListReply, kMoreReply);
        table.show();
    }

    int numberOfRowsInSection(uikit::TableView*, int) override {
        // The row count is read straight from the list's object array, so the table always shows
        // what PagedList holds.
        return static_cast<int>(list->list().objectArray().size());
    }
    QWidget* cellForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath& p) override {
        // The cell text is the row index, not the id; the tests read ids through ids() instead.
        return new uikit::Label(QString::number(p.row));
    }
    // Every row is 60 high, so a 480-high table shows eight rows and three rows take only 180; the
    // filling test depends on this.
    int heightForRowAtIndexPath(uikit::TableView*, const uikit::IndexPath&) override { return 60; }
    void tableViewDidTriggerRefresh(uikit::TableView*) override { list->pullToRefresh(); }
    void tableViewDidTriggerLoadMore(uikit::TableView*) override { list->reachEnd(); }

    void scrollToEnd() {
        // The key only scrolls the table when it has focus; the tests expect the scroll to the end
        // to start a load and ask for the next page.
        table.setFocus();
        QTest::keyClick(&table, Qt::Key_End);
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> shown;
        for (const Dict& row : list->list().objectArray()) {
            // A row without an "id" shows as an empty string.
            shown.push_back(row.value("id", ""));
        }
        return shown;
    }

    std::vector<std::string> asked;
    // desk and table are declared before list, so both exist when the constructor hands them to
    // PagedList.
    ReplyDesk desk;
    uikit::TableView table;
    std::unique_ptr<PagedList> list;
};

// A page of the list, page index of total, with rows of those ids.
Dict page(const char* index, const char* total, const std::vector<std::string>& ids, const char* resultCode = "0") {
    // ResultCode "0" is the accepted case; the tests use "1" for a refused page. For example,
    // page("2", "3", {"k"}, "1") is a refused second page of three.
    Dict reply{{"ResultCode", resultCode}, {"pageIndex", index}, {"totalPage", total}, {"rows", Dict::array()}};
    for (const std::string& id : ids) {
        reply["rows"].push_back(Dict{{"id", id}});
    }
    return reply;
}

// The same page without its marks.
Dict unmarked(Dict reply) {
    // The copy keeps ResultCode and rows and loses only the paging marks.
    reply.erase("pageIndex");
    reply.erase("totalPage");
    return reply;
}

// The lists ask through the installed managers.
class PagedListTest : public BusinessScreenTest {};

// Trace: page 1 of 3 has ten rows. The End key asks for "2", and a reachEnd while that load runs
// asks nothing. A refused "2" ends the load and blocks further pages until a new first page comes.
// After it, "2" and "3" follow, giving 10+1+1 = 12 rows, and the End key past page 3 asks nothing.
TEST_F(PagedListTest, TheEndOfTheTableAsksForOneNextPageAtATimeAndNonePastTheLast) {
    PagedScreen screen;
    screen.list->refresh();
    answerLatest(screen.desk, kListReply, page("1", "3", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
    screen.scrollToEnd();
    ASSERT_TRUE(screen.table.isLoadingMore());
    screen.list->reachEnd();
    EXPECT_EQ(screen.asked, (std::vector<std::string>{"1", "2"})) << "one next page at a time";

    answerLatest(screen.desk, kMoreReply, page("2", "3", {"k"}, "1"));
    EXPECT_FALSE(screen.table.isLoadingMore()) << "a refused page ends the load";
    screen.list->reachEnd();
    EXPECT_EQ(screen.asked.size(), 2u) << "and asks for no other until a first page comes again";
    screen.list->refresh();
    answerLatest(screen.desk, kListReply, page("1", "3", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
    screen.list->reachEnd();
    EXPECT_EQ(screen.asked.back(), "2");
    answerLatest(screen.desk, kMoreReply, page("2", "3", {"k"}));
    screen.list->reachEnd();
    EXPECT_EQ(screen.asked.back(), "3");
    answerLatest(screen.desk, kMoreReply, page("3", "3", {"l"}));
    EXPECT_EQ(screen.ids().size(), 12u);
    EXPECT_EQ(screen.ids().back(), "l");

    // Snapshot of the count, so the check below shows that the last End key added nothing.
    const std::size_t asked = screen.asked.size();
    screen.scrollToEnd();
    pumpPending();
    EXPECT_EQ(screen.asked.size(), asked) << "nothing past the last page";
    EXPECT_FALSE(screen.table.isLoadingMore()) << "the load ends without a page to ask for";
}

// The pull comes while page 2 is loading. The late reply for that page must not be appended to the
// rows, and the paging must later ask for "2" again.
TEST_F(PagedListTest, APullEndsTheLoadOfANextPageAndThatPageIsDroppedWhenItComes) {
    PagedScreen screen;
    screen.list->refresh();
    const std::vector<std::string> first{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    answerLatest(screen.desk, kListReply, page("1", "2", first));
    screen.scrollToEnd();
    ASSERT_TRUE(screen.table.isLoadingMore());
    // A nonzero id proves that the End key actually sent a next-page request; it is kept to post
    // the stale reply below.
    const RequestIdentity::Id outdated = screen.desk.latestRequest(kMoreReply);
    ASSERT_NE(outdated, 0u);

    screen.table.triggerRefresh();
    EXPECT_FALSE(screen.table.isLoadingMore()) << "the pull ends the outdated load";
    EXPECT_TRUE(screen.table.isRefreshing());
    // Posted straight to the notification center with the old request id, as if the page arrived
    // after the pull.
    defaultNotificationCenter().post(
        Notification{kMoreReply.ui(), makeUserInfo(page("2", "2", {"outdated"})), outdated});
    pumpPending();
    EXPECT_EQ(screen.ids(), first) << "a page of the list before the pull";

    answerLatest(screen.desk, kListReply, page("1", "2", {"b"}));
    EXPECT_FALSE(screen.table.isRefreshing());
    EXPECT_EQ(screen.ids(), std::vector<std::string>{"b"});
    screen.list->reachEnd();
    // Requests run "1", "2" before the pull, then "1", "2" after it, so the dropped page does not
    // advance the paging.
    EXPECT_EQ(screen.asked, (std::vector<std::string>{"1", "2", "1", "2"})) << "the next page may be asked again";
}

TEST_F(PagedListTest, AFirstPageReplacesTheRowsAsTheListSays) {
    using Empty = PageNumberList::EmptyFirstPage;
    // Each case loads a, b, pulls, and answers with its own reply. An empty page (totalPage "0")
    // empties under Replaces but keeps the rows under KeepsRows. A refused page keeps them in any
    // mode. A page with rows replaces them even under KeepsRows, and every case ends the refresh.
    const struct {
        const char* name;
        Empty empty;
        Dict reply;
        std::vector<std::string> shown;
    } cases[] = {
        {"an empty first page empties a listing", Empty::Replaces, page("1", "0", {}), {}},
        {"an empty first page keeps the own list", Empty::KeepsRows, page("1", "0", {}), {"a", "b"}},
        {"a refused first page changes nothing", Empty::Replaces, page("1", "1", {}, "1"), {"a", "b"}},
        {"a new first page replaces the rows", Empty::KeepsRows, page("1", "1", {"c"}), {"c"}},
    };
    for (const auto& c : cases) {
        PagedScreen screen(c.empty);
        screen.list->refresh();
        answerLatest(screen.desk, kListReply, page("1", "2", {"a", "b"}));
        screen.table.triggerRefresh();
        answerLatest(screen.desk, kListReply, c.reply);
        EXPECT_EQ(screen.ids(), c.shown) << c.name;
        EXPECT_EQ(screen.table.numberOfRowsInSection(0), static_cast<int>(c.shown.size())) << c.name;
        EXPECT_FALSE(screen.table.isRefreshing()) << c.name;
    }
}

// After paging reached 2 of 3, a first page without pageIndex or totalPage still resets the
// paging, so the next reachEnd asks for "2", not "3".
TEST_F(PagedListTest, AFirstPageWithoutMarksStartsThePagingAgainAtItsSecondPage) {
    PagedScreen screen;
    screen.list->refresh();
    answerLatest(screen.desk, kListReply, page("1", "3", {"a"}));
    screen.list->reachEnd();
    answerLatest(screen.desk, kMoreReply, page("2", "3", {"b"}));
    screen.list->refresh();
    answerLatest(screen.desk, kListReply, unmarked(page("1", "3", {"a"})));
    screen.list->reachEnd();
    EXPECT_EQ(screen.asked.back(), "2");
}

// Rows 60 high: a table 480 high shows eight and scrolls from the ninth on.
TEST_F(PagedListTest, RowsThatEndInsideTheTableAskForTheNextPageUntilTheyFillIt) {
    using Pages = std::vector<Dict>;
    using Asked = std::vector<std::string>;
    const std::vector<std::string> three{"a", "b", "c"};
    // With rows 60 high: three rows (180) leave a 480 table short, so it asks for "2". With 5
    // pages it stops after "3", since nine rows are 540 and fill 480. A 120 table is filled by
    // three rows; grown to 480 it needs "2", but grown to 150 it is still filled. Refused,
    // unmarked or last pages stop the asking.
    const struct {
        const char* name;
        int tableHeight;
        Dict firstPage;
        Pages nextPages;  // the replies to the next pages asked, in turn
        int grownHeight;  // then the table grows to this height; 0: it keeps its size
        Asked asked;
        bool loadingAtEnd;
    } cases[] = {
        {"a short first page asks for the second", 480, page("1", "3", three), {}, 0, {"1", "2"}, true},
        {"one page at a time until the rows reach past the bottom", 480, page("1", "5", three),
         {page("2", "5", {"d", "e", "f"}), page("3", "5", {"g", "h", "i"})}, 0, {"1", "2", "3"}, false},
        {"rows that fill the table ask for nothing", 480,
         page("1", "2", {"a", "b", "c", "d", "e", "f", "g", "h", "i"}), {}, 0, {"1"}, false},
        {"the last page asks for nothing", 480, page("1", "1", three), {}, 0, {"1"}, false},
        {"an empty list asks for nothing", 480, page("1", "3", {}), {}, 0, {"1"}, false},
        {"a refused first page asks for nothing", 480, page("1", "3", three, "1"), {}, 0, {"1"}, false},
        {"a refused next page asks for no other", 480, page("1", "3", three), {page("2", "3", {"d"}, "1")}, 0,
         {"1", "2"}, false},
        {"a next page without marks asks for no other", 480, page("1", "3", three),
         {unmarked(page("2", "3", {"d"}))}, 0, {"1", "2"}, false},
        {"a table grown past its rows asks for the next page", 120, page("1", "3", three), {}, 480, {"1", "2"}, true},
        {"a table grown but still filled asks for nothing", 120, page("1", "3", three), {}, 150, {"1"}, false},
    };
    for (const auto& c : cases) {
        PagedScreen screen;
        // The resize is pumped before refresh so the first page meets the case's height.
        screen.table.resize(320, c.tableHeight);
        pumpPending();
        screen.list->refresh();
        answerLatest(screen.desk, kListReply, c.firstPage);
        for (const Dict& next : c.nextPages) {
            // Each next reply expects a load already running, so the list must have asked on its
            // own, with no End key.
            ASSERT_TRUE(screen.table.isLoadingMore()) << c.name;
            answerLatest(screen.desk, kMoreReply, next);
        }
        if (c.grownHeight > 0) {
            screen.table.resize(320, c.grownHeight);
        }
        pumpPending();
        EXPECT_EQ(screen.asked, c.asked) << c.name;
        EXPECT_EQ(screen.table.isLoadingMore(), c.loadingAtEnd) << c.name;
        // The table's load-more state and the list's isLoadingHistory must agree at the end.
        EXPECT_EQ(screen.list->list().isLoadingHistory(), c.loadingAtEnd) << c.name;
    }
}

}  // namespace
}  // namespace briarton::test
