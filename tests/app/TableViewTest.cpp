/*
 * Tests the UIKit-style TableView widget. Lister plays the screen: it serves sections of label
 * rows, answers delegate questions from its settings, and records every callback as a string in
 * heard. Harness puts a table with two sections (two rows, then one) into a shown 320 by 400 host,
 * and offers taps, timed wheel notches, drags and flicks. The tests cover layout, selection by
 * tap, keys and will-select answers, edit actions, pull to refresh, load more at the end, the
 * empty state and header views. Case loops that need clean state build a fresh Harness for each
 * case.
 */
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/DragFollower.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

using uikit::IndexPath;
using uikit::TableView;

// Formats a path as "section:row", so {1, 0} gives "1:0", matching the strings Lister records.
std::string text(const IndexPath& p) { return std::to_string(p.section) + ":" + std::to_string(p.row); }

// Makes count row names numbered from 1; names(2) gives 第1行 and 第2行.
std::vector<QString> names(int count) {
    std::vector<QString> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back(QStringLiteral("第%1行").arg(i + 1));
    }
    return rows;
}

// A list screen's side of a table: sections of named rows, and a log of what the table told it.
struct Lister : uikit::TableViewDataSource, uikit::TableViewDelegate {
    // Each section is a header title and its row names. The table reads counts and texts from here
    // on every reload, so tests edit this and then call reloadData.
    std::vector<std::pair<QString, std::vector<QString>>> sections;
    std::vector<int> tallRows;  // rows of section 0 that are 80 high
    QStringList actions;
    // When set, willSelect answers this path instead of the tapped one, even when it names no row.
    std::optional<IndexPath> redirect;
    bool refuseSelection = false;
    bool reloadOnSelect = false;
    bool copyableTexts = false;  // the cells' texts made copyable, as a detail page's are
    // Every callback in order, such as "select 0:1", "action 0 0:1", "refresh" or "more".
    std::vector<std::string> heard;

    int numberOfSectionsInTableView(TableView*) override { return int(sections.size()); }
    // Indexes without a bounds check, so the table must only ask for sections that exist.
    int numberOfRowsInSection(TableView*, int section) override { return int(sections[size_t(section)].second.size()); }
    // Builds a fresh label on every call and counts it in built, which is how HiddenTable detects
    // rows that are built twice.
    QWidget* cellForRowAtIndexPath(TableView*, const IndexPath& p) override {
        ++built;
        auto* label = new uikit::Label(sections[size_t(p.section)].second[size_t(p.row)]);
        label->setObjectName(QStringLiteral("name"));
        label->setContentsMargins(15, 0, 0, 0);
        if (copyableTexts) {
            label->setCopyable(true);
            // The value label is a child of the name label at x 100, so a click on it lands on a
            // copyable label nested inside the row.
            auto* value = new uikit::Label(QStringLiteral("13800000001"), label);
            value->setObjectName(QStringLiteral("value"));
            value->setGeometry(100, 0, 150, 44);
            value->setCopyable(true);
        }
        return label;
    }
    QString titleForHeaderInSection(TableView*, int section) override { return sections[size_t(section)].first; }
    QStringList editActionsForRowAtIndexPath(TableView*, const IndexPath&) override { return actions; }
    // Returns 80 for the listed rows of section 0 and -1 otherwise. The layout test expects the
    // rows without an override to be 44 high.
    int heightForRowAtIndexPath(TableView*, const IndexPath& p) override {
        return p.section == 0 && std::count(tallRows.begin(), tallRows.end(), p.row) ? 80 : -1;
    }
    // Refusal takes precedence over the redirect. Otherwise the redirect, when present, replaces
    // the tapped path.
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView*, const IndexPath& p) override {
        if (refuseSelection) {
            return std::nullopt;
        }
        return redirect ? redirect : p;
    }
    void didSelectRowAtIndexPath(TableView* table, const IndexPath& p) override {
        heard.push_back("select " + text(p));
        // Adds a row and reloads from inside the callback, testing that the table copes with a
        // reload during its own tap handling.
        if (reloadOnSelect) {
            sections[0].second.push_back(QStringLiteral("新的"));
            table->reloadData();
        }
    }
    void commitEditActionForRowAtIndexPath(TableView*, int action, const IndexPath& p) override {
        heard.push_back("action " + std::to_string(action) + " " + text(p));
    }
    void tableViewDidTriggerRefresh(TableView*) override { heard.push_back("refresh"); }
    void tableViewDidTriggerLoadMore(TableView* table) override {
        heard.push_back("more");
        // heard.size() < 20 caps the loads that add rows, so a table that keeps asking stops
        // growing the list.
        if (rowsPerLoad > 0 && heard.size() < 20) {
            for (const QString& name : names(rowsPerLoad)) {
                sections[0].second.push_back(name);
            }
            // The reload, the end of the load and the scroll all happen inside the call. With 30
            // rows and 5 per load, the list grows to 35 and scrolls to row 35 - 5 = 30, the first
            // new row.
            table->reloadData();
            table->endLoadingMore();
            table->scrollToRowAtIndexPath({0, int(sections[0].second.size()) - rowsPerLoad});
            return;
        }
        // Bounded, so that a table that keeps asking fails the test rather than the stack.
        if (endLoadInside && heard.size() < 20) {
            table->endLoadingMore();
        }
    }
    // When set, the load ends inside the callback, as a source with nothing left to load would end
    // it.
    bool endLoadInside = false;
    int rowsPerLoad = 0;  // a load appends this many rows and ends inside the call
    int built = 0;        // cells built so far
};

struct Harness {
    // Builds the two-section table, wires lister in as both data source and delegate, shows the
    // host and loads the rows once.
    Harness() {
        host.resize(320, 400);
        table = new TableView(&host);
        table->setGeometry(0, 0, 320, 400);
        lister.sections = {{QStringLiteral("北京"), {QStringLiteral("翠湖花园"), QStringLiteral("阳光小区")}},
                           {QStringLiteral("上海"), {QStringLiteral("滨江苑")}}};
        table->setDataSource(&lister);
        table->setDelegate(&lister);
        host.show();
        table->reloadData();
    }
    QWidget* row(int section, int r) { return table->rowWidget({section, r}); }
    // The colour the list shows near the top right of the row.
    QColor shade(QWidget* row) { return host.grab().toImage().pixelColor(row->mapTo(&host, QPoint(200, 5))); }
    void tap(int section, int r) { QTest::mouseClick(row(section, r), Qt::LeftButton); }
    // A notch of the wheel, at that time of the window system's clock.
    void wheel(int delta, ulong time = 0) {
        // A positive delta turns up toward the top, which pulls to refresh there. A negative delta
        // turns down, and 120 is one notch.
        QWheelEvent event(QPointF(100, 100), table->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The timestamp lets tests space notches closer or further apart than kWheelPauseMs.
        event.setTimestamp(time);
        // Sent synchronously to the viewport, so the effects are visible on the next line.
        QCoreApplication::sendEvent(table->viewport(), &event);
    }
    // A quick drag up the list, as a mouse or a finger makes it, and the glide after it to its end.
    void flickUp() {
        // Drags from near the bottom (y 390) to near the top (y 10) of the 400-high viewport.
        dragAsAMouseWould(table->viewport(), QPoint(160, 390), QPoint(160, 10));
        // Waits for the glide after the release, so callers see its final effects.
        EXPECT_TRUE(pumpUntil([this] { return !uikit::DragFollower::of(table)->isScrolling(); }));
    }
    void drag(QWidget* on, QPoint from, QPoint by) {
        // Press, a move halfway, a move to the end point, then a release there. A drag by (0, 90)
        // passes through 45 on the way to 90.
        QTest::mousePress(on, Qt::LeftButton, {}, from);
        QTest::mouseMove(on, from + by / 2);
        QTest::mouseMove(on, from + by);
        QTest::mouseRelease(on, Qt::LeftButton, {}, from + by);
    }
    void makeLong() {
        // One untitled section of 30 rows is 30 × 44 = 1320 high, far taller than the 400-high
        // table, so the list scrolls.
        lister.sections = {{QString(), names(30)}};
        table->reloadData();
    }

    QWidget host;
    TableView* table;
    Lister lister;
};

struct TableViewFixture : ::testing::Test, Harness {};

TEST_F(TableViewFixture, SectionsStandInOrderUnderTheirHeadersWithTheRowsHeights) {
    // Row 0:1 becomes 80 high; the reload makes the table read the new height.
    lister.tallRows = {1};
    table->reloadData();
    ASSERT_EQ(table->numberOfSections(), 2);
    struct Case {
        IndexPath row;
        int y;
        int height;
    };
    // Header of 22, rows of 44 (the second one 80), the next section's header of 22.
    for (const Case& c : {Case{{0, 0}, 22, 44}, Case{{0, 1}, 66, 80}, Case{{1, 0}, 168, 44}}) {
        SCOPED_TRACE(text(c.row));
        EXPECT_EQ(table->rectForRowAtIndexPath(c.row), QRect(0, c.y, table->viewport()->width(), c.height));
        // The table names each row widget "cell section row".
        EXPECT_EQ(table->rowWidget(c.row)->objectName(), QStringLiteral("cell %1 %2").arg(c.row.section).arg(c.row.row));
    }
    auto* header = table->findChild<QLabel*>(QStringLiteral("header 1"));
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->text().contains(QStringLiteral("上海")));
    // Section 1's header follows section 0's header and rows: 22 + 44 + 80 = 146. Its first row
    // then sits at 146 + 22 = 168.
    EXPECT_EQ(header->geometry().y(), 146);
    saveScreenshot(&host, QStringLiteral("TableView-sections"));
}

TEST_F(TableViewFixture, ATapSelectsTheRowAndKeepsItHighlightedUntilDeselected) {
    tap(0, 1);
    EXPECT_EQ(lister.heard, std::vector<std::string>{"select 0:1"});
    ASSERT_TRUE(table->indexPathForSelectedRow());
    EXPECT_EQ(*table->indexPathForSelectedRow(), (IndexPath{0, 1}));
    // Selection turns the row's pixel at (200, 5) to grey 217. It stays grey until the row is
    // deselected, and is white afterwards.
    EXPECT_EQ(shade(row(0, 1)), QColor(217, 217, 217));
    saveScreenshot(&host, QStringLiteral("TableView-selected"));
    table->deselectRowAtIndexPath({0, 1}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_EQ(shade(row(0, 1)), QColor(Qt::white));
}

TEST_F(TableViewFixture, ATapOnARowsTextSelectsTheRowEvenWhereTheTextWasMadeCopyable) {
    // With copyable texts, both the value label in row 0:1 and the name label in row 1:0 are
    // copyable labels, yet each click must still select its row.
    lister.copyableTexts = true;
    table->reloadData();
    auto* value = row(0, 1)->findChild<QLabel*>(QStringLiteral("value"));
    ASSERT_NE(value, nullptr);
    clickAsAMouseWould(value);
    clickAsAMouseWould(row(1, 0), QPoint(40, 22));
    EXPECT_EQ(lister.heard, (std::vector<std::string>{"select 0:1", "select 1:0"}));
}

// The app's scroll bars are a phone's indicators: a long list's rows keep the table's whole width,
// and a click at their right edge, where a desktop's scroll bar would stand, taps the row, while
// the list scrolls and after.
// A screen fills its table while it is still hidden, sized for where it will show: the rows are
// built once, at that width, and showing the table builds none again.
TEST(HiddenTable, BuildsItsRowsOnceAtTheWidthItWasGivenBeforeItShows) {
    // Runs with a short list that fits and with 30 rows that overflow the 400-high view.
    for (const int rows : {3, 30}) {
        SCOPED_TRACE(rows);
        QWidget host;
        host.resize(320, 400);
        auto* table = new TableView(&host);
        Lister lister;
        lister.sections = {{QString(), names(rows)}};
        table->setDataSource(&lister);
        table->setDelegate(&lister);
        // The table is 300 wide, narrower than the 320 host, so a row width of 300 shows that the
        // rows follow the table's geometry.
        table->setGeometry(0, 0, 300, 400);
        table->reloadData();
        // Every row is built on this reload, including those below the visible area when there are
        // 30.
        ASSERT_EQ(lister.built, rows);
        EXPECT_EQ(table->rowWidget({0, 0})->width(), 300);

        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        pumpPending();
        EXPECT_EQ(lister.built, rows) << "built again as it showed";
        EXPECT_EQ(table->rowWidget({0, 0})->width(), 300);
        EXPECT_EQ(table->rowWidget({0, rows - 1})->width(), 300);
    }
}

TEST_F(TableViewFixture, ALongListsRowsKeepTheWholeWidthAndTheirRightEdgeTaps) {
    makeLong();
    // The viewport is as wide as the table, so no scroll bar takes room from the rows.
    EXPECT_EQ(table->viewport()->width(), table->width());
    EXPECT_EQ(row(0, 0)->width(), table->width());
    // Clicks 3 points from the right edge, first at rest and then after a wheel notch has scrolled
    // the list. Both clicks must select.
    clickAsAMouseWould(row(0, 0), QPoint(row(0, 0)->width() - 3, 22));
    wheel(-120);
    ASSERT_GT(table->verticalScrollBar()->value(), 0);
    clickAsAMouseWould(table, QPoint(table->width() - 3, 60));
    ASSERT_EQ(lister.heard.size(), 2u);
    EXPECT_EQ(lister.heard[0], "select 0:0");
    // rfind at position 0 tests only the prefix, because which row lies under y 60 depends on how
    // far the notch scrolled.
    EXPECT_EQ(lister.heard[1].rfind("select 0:", 0), 0u) << lister.heard[1];
    saveScreenshot(&host, QStringLiteral("TableView-scrolling"));
}

TEST_F(TableViewFixture, WhatWillSelectAnswersDecidesTheSelection) {
    struct Case {
        const char* name;
        bool refuse;
        std::optional<IndexPath> redirect;
        std::vector<std::string> heard;
    };
    // The cases share one fixture and all tap 1:0. A redirect to 0:9, past the two rows of section
    // 0, selects nothing.
    for (const Case& c : {Case{"kept", false, std::nullopt, {"select 1:0"}},
                          Case{"refused", true, std::nullopt, {}},
                          Case{"redirected", false, IndexPath{0, 0}, {"select 0:0"}},
                          Case{"redirected past the end", false, IndexPath{0, 9}, {}}}) {
        SCOPED_TRACE(c.name);
        lister.heard.clear();
        lister.refuseSelection = c.refuse;
        lister.redirect = c.redirect;
        tap(1, 0);
        EXPECT_EQ(lister.heard, c.heard);
    }
}

TEST_F(TableViewFixture, APressReleasedOutsideTheRowOrDraggedAwaySelectsNothing) {
    // The release at y 60 falls outside the 44-high row. The drag after it stays inside the row
    // (20 to 40) but is movement, not a tap.
    QTest::mousePress(row(0, 0), Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseRelease(row(0, 0), Qt::LeftButton, {}, QPoint(100, 60));
    drag(row(0, 0), QPoint(100, 20), QPoint(0, 20));
    EXPECT_TRUE(lister.heard.empty());
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableViewFixture, TheScreenMayReloadTheTableFromInsideTheTap) {
    lister.reloadOnSelect = true;
    tap(0, 0);
    pumpPending();
    // After the reload, section 0 holds its two rows plus the appended one.
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    // The new cell is a plain label with no label children, unlike the copyable-text rows.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->findChild<QLabel*>() ? 1 : 0, 0);
    EXPECT_EQ(qobject_cast<QLabel*>(table->cellForRowAtIndexPath({0, 2}))->text(), QStringLiteral("新的"));
    // The selected row still exists after the reload and stays selected.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 0}));
}

TEST_F(TableViewFixture, ArrowKeysMoveTheSelectionAcrossSectionsAndReturnSelects) {
    table->setFocus();
    // Starting with nothing selected, three Downs go 0:0, 0:1, then across the section boundary to
    // 1:0.
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_TRUE(lister.heard.empty()) << "moving is not choosing";
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 0}));
    QTest::keyClick(table, Qt::Key_Up);
    // Up goes back to 0:1, and Return reports it as the one selection.
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(lister.heard, std::vector<std::string>{"select 0:1"});
}

TEST_F(TableViewFixture, RowActionsComeWithASwipeARightClickOrTheMenuKeyAndReportTheRow) {
    lister.actions = {QStringLiteral("删除")};
    // Swiping 80 left from x 250 reveals the row's action buttons, named "editAction" with their
    // index.
    drag(row(0, 1), QPoint(250, 20), QPoint(-80, 0));
    EXPECT_TRUE(lister.heard.empty()) << "a swipe is no tap";
    auto* remove = row(0, 1)->findChild<QPushButton*>(QStringLiteral("editAction 0"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("删除"));
    saveScreenshot(&host, QStringLiteral("TableView-rowActions"));
    QTest::mouseClick(remove, Qt::LeftButton);
    pumpPending();
    // The click reports action 0 on row 0:1 and puts the actions away.
    EXPECT_EQ(lister.heard, std::vector<std::string>{"action 0 0:1"});
    EXPECT_FALSE(table->indexPathShowingEditActions());

    // A right click opens the actions on the clicked row, and Escape closes them.
    QTest::mouseClick(row(1, 0), Qt::RightButton);
    EXPECT_EQ(table->indexPathShowingEditActions(), (IndexPath{1, 0}));
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_FALSE(table->indexPathShowingEditActions());

    table->selectRowAtIndexPath({0, 0});
    // The Menu key opens the actions on the selected row.
    QTest::keyClick(table, Qt::Key_Menu);
    EXPECT_EQ(table->indexPathShowingEditActions(), (IndexPath{0, 0}));
    // A tap elsewhere only puts the actions away.
    tap(1, 0);
    EXPECT_FALSE(table->indexPathShowingEditActions());
    // heard still holds only the earlier action, so the tap did not select 1:0.
    EXPECT_EQ(lister.heard.size(), 1u);
}

TEST_F(TableViewFixture, ARowWithoutActionsShowsNoneWhenSwiped) {
    // lister.actions is empty here, so a swipe reveals no buttons.
    drag(row(0, 0), QPoint(250, 20), QPoint(-80, 0));
    EXPECT_FALSE(table->indexPathShowingEditActions());
    EXPECT_EQ(row(0, 0)->findChild<QPushButton*>(), nullptr);
}

TEST_F(TableViewFixture, PullingDownAtTheTopRefreshesOnceUntilEnded) {
    struct Case {
        const char* name;
        std::function<void(Harness&)> pull;
        bool refreshes;
    };
    // Two notches pass the pull threshold where one does not, and a 90-point drag passes it where
    // a 30-point one does not. F5 refreshes at once.
    const std::vector<Case> cases = {
        {"two wheel notches", [](Harness& f) { f.wheel(120); f.wheel(120); }, true},
        {"one wheel notch", [](Harness& f) { f.wheel(120); }, false},
        {"a long drag", [](Harness& f) { f.drag(f.row(0, 0), {100, 10}, {0, 90}); }, true},
        {"a short drag", [](Harness& f) { f.drag(f.row(0, 0), {100, 10}, {0, 30}); }, false},
        {"F5", [](Harness& f) { QTest::keyClick(f.table, Qt::Key_F5); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Harness for each case, so refresh state left by one pull cannot carry into the
        // next.
        Harness f;
        f.table->setRefreshEnabled(true);
        c.pull(f);
        EXPECT_EQ(f.lister.heard, c.refreshes ? std::vector<std::string>{"refresh"} : std::vector<std::string>{});
        // A pull that starts on row 0:0 must not also count as a tap on it.
        EXPECT_TRUE(f.lister.heard.empty() || f.lister.heard[0] != "select 0:0");
        EXPECT_EQ(f.table->isRefreshing(), c.refreshes);
    }
}

// The wheel has no release: notches without a pause are one pull, though its refresh ends between
// them; a pause, or a turn down, ends the pull.
TEST_F(TableViewFixture, TheWheelPastTheTopRefreshesOncePerRunOfNotches) {
    table->setRefreshEnabled(true);
    ulong time = 1000;
    const auto notches = [&](int count, int delta, ulong apart) {
        for (int i = 0; i < count; ++i) {
            time += apart;
            wheel(delta, time);
            // Ending the refresh after every notch shows that the run of notches, not the running
            // refresh, is what holds asks to one.
            table->endRefreshing();
        }
    };
    const auto refreshes = [&] { return std::count(lister.heard.begin(), lister.heard.end(), "refresh"); };
    // Two notches pull the list past the threshold.
    notches(40, 120, 50);
    EXPECT_EQ(refreshes(), 1);
    // Each run starts more than kWheelPauseMs after the previous notch, so three runs add three
    // refreshes: 1 + 3 = 4.
    for (int run = 0; run < 3; ++run) {
        notches(1, 120, TableView::kWheelPauseMs + 1);
        notches(9, 120, 50);
    }
    EXPECT_EQ(refreshes(), 4) << "each run after a pause is a pull of its own";
    // A notch downward ends the run without any pause, so the notches after it make the fifth
    // refresh.
    notches(1, -120, 50);
    notches(9, 120, 50);
    EXPECT_EQ(refreshes(), 5) << "a turn down ends the pull";
}

TEST_F(TableViewFixture, ARefreshShowsItsStripAndAsksNoMoreUntilEnded) {
    // The strip's text changes when the second notch starts the refresh. Further notches and F5
    // then ask nothing until endRefreshing, after which the strip hides and the first row is back
    // at 22, under its header.
    table->setRefreshEnabled(true);
    wheel(120);
    auto* strip = table->findChild<QLabel*>(QStringLiteral("refreshHeader"));
    EXPECT_EQ(strip->text(), QStringLiteral("下拉刷新"));
    wheel(120);
    EXPECT_EQ(strip->text(), QStringLiteral("正在刷新"));
    EXPECT_TRUE(strip->isVisible());
    saveScreenshot(&host, QStringLiteral("TableView-refreshing"));
    wheel(120);
    QTest::keyClick(table, Qt::Key_F5);
    EXPECT_EQ(lister.heard.size(), 1u);
    table->endRefreshing();
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 22);
}

TEST_F(TableViewFixture, PullingDoesNothingWhenRefreshIsOffOrTheListIsScrolled) {
    // Refresh is off here, so 240 of wheel asks nothing.
    wheel(240);
    EXPECT_TRUE(lister.heard.empty());
    makeLong();
    table->setRefreshEnabled(true);
    // Once the list is scrolled to 200, a notch up scrolls instead of pulling, even with refresh
    // on.
    table->verticalScrollBar()->setValue(200);
    wheel(120);
    EXPECT_TRUE(lister.heard.empty());
    EXPECT_LT(table->verticalScrollBar()->value(), 200) << "the wheel scrolls up instead";
}

TEST_F(TableViewFixture, ReachingTheEndOfALongListLoadsMoreOnceUntilEnded) {
    struct Case {
        const char* name;
        std::function<void(Harness&)> reach;
    };
    // Five ways to reach the end of the 30-row list. After each one a single load must be running,
    // with its footer shown and the list scrolled to the maximum.
    const std::vector<Case> cases = {
        {"the wheel", [](Harness& f) { for (int i = 0; i < 40; ++i) f.wheel(-120); }},
        {"the End key", [](Harness& f) { QTest::keyClick(f.table, Qt::Key_End); }},
        {"the scroll bar", [](Harness& f) { f.table->verticalScrollBar()->setValue(f.table->verticalScrollBar()->maximum()); }},
        {"the Down key", [](Harness& f) { for (int i = 0; i < 40; ++i) QTest::keyClick(f.table, Qt::Key_Down); }},
        {"a drag and its glide", [](Harness& f) { f.flickUp(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness f;
        f.makeLong();
        f.table->setLoadMoreEnabled(true);
        c.reach(f);
        // One more notch past the end must not ask a second time while the load runs.
        f.wheel(-120);
        EXPECT_EQ(f.lister.heard, std::vector<std::string>{"more"});
        EXPECT_TRUE(f.table->isLoadingMore());
        EXPECT_TRUE(f.table->findChild<QWidget*>(QStringLiteral("loadMoreFooter"))->isVisible());
        const QScrollBar* bar = f.table->verticalScrollBar();
        EXPECT_EQ(bar->value(), bar->maximum()) << "the spinner's strip below the last row is out of sight";
        f.table->endLoadingMore();
        // The timestamp kWheelPauseMs + 1 leaves a pause after the earlier notches at time 0. This
        // notch therefore starts a new run and, since the load has ended, asks again.
        f.wheel(-120, TableView::kWheelPauseMs + 1);
        EXPECT_EQ(f.lister.heard.size(), 2u) << "asked again once the last load ended";
    }
}

// The wheel and a drag at the end ask as they pull at the top: a run of notches, or one drag with
// its glide, asks once, though its load ends between notches or moves; a pause, a turn up or a new
// drag asks again, and so does the same run once the load brought rows.
TEST_F(TableViewFixture, TheEndAsksOncePerRunOfNotchesAndOncePerDrag) {
    // Ends the load after every notch, so only the run rule can stop more asks.
    const auto notches = [](Harness& f, ulong& time, int count, int delta, ulong apart) {
        for (int i = 0; i < count; ++i) {
            time += apart;
            f.wheel(delta, time);
            f.table->endLoadingMore();
        }
    };
    // From a little above the end: presses near the bottom and moves up past the end, then down and
    // up again over it.
    const auto dragBackAndForth = [](Harness& f) {
        f.table->verticalScrollBar()->setValue(f.table->verticalScrollBar()->maximum() - 100);
        QWidget* viewport = f.table->viewport();
        const QPoint from(100, viewport->height() - 20);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // A move of -30, then moves alternating between -150 and -50, pushes past the end three
        // times within one drag. Ending the load between moves must not let that drag ask again.
        for (const int y : {-30, -150, -50, -150, -50, -150}) {
            QTest::mouseMove(viewport, from + QPoint(0, y), 20);
            f.table->endLoadingMore();
        }
        // The last arguments of mouseMove and mouseRelease are QTest delays in milliseconds.
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(0, -150), 300);
        ASSERT_TRUE(pumpUntil([&] { return !uikit::DragFollower::of(f.table)->isScrolling(); }));
        f.table->endLoadingMore();
    };
    struct Case {
        const char* name;
        std::function<void(Harness&, ulong&)> gesture;
        int rowsPerLoad;  // rows each load appends
        long asks;        // at least this many when the loads bring rows
    };
    const std::vector<Case> cases = {
        {"a run of notches past the end", [&](Harness& f, ulong& t) { notches(f, t, 60, -120, 50); }, 0, 1},
        {"three runs apart", [&](Harness& f, ulong& t) {
             for (int run = 0; run < 3; ++run) {
                 notches(f, t, 1, -120, TableView::kWheelPauseMs + 1);
                 notches(f, t, 39, -120, 50);
             }
         }, 0, 3},
        {"a turn up ends the run", [&](Harness& f, ulong& t) {
             notches(f, t, 40, -120, 50);
             notches(f, t, 1, 120, 50);
             notches(f, t, 5, -120, 50);
         }, 0, 2},
        {"one drag back and forth", [&](Harness& f, ulong&) { dragBackAndForth(f); }, 0, 1},
        {"two drags", [&](Harness& f, ulong&) {
             dragBackAndForth(f);
             dragBackAndForth(f);
         }, 0, 2},
        {"a run whose load brought rows", [&](Harness& f, ulong& t) { notches(f, t, 60, -120, 50); }, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness f;
        f.makeLong();
        f.table->setLoadMoreEnabled(true);
        f.lister.rowsPerLoad = c.rowsPerLoad;
        ulong time = 1000;
        c.gesture(f, time);
        const long asks = std::count(f.lister.heard.begin(), f.lister.heard.end(), "more");
        // An exact count holds only when the loads bring no rows.
        if (c.rowsPerLoad > 0) {
            EXPECT_GE(asks, c.asks);
        } else {
            EXPECT_EQ(asks, c.asks);
        }
    }
}

// A load that brings nothing ends at the end of the list, at once from inside the call (nothing
// left to load) or later (an empty page): the table asks again only when the user scrolls on.
TEST_F(TableViewFixture, ALoadEndedAtTheEndAsksAgainOnlyWhenTheUserScrollsOn) {
    struct On {
        const char* name;
        std::function<void(Harness&)> scroll;
    };
    const std::vector<On> ons = {
        {"the wheel", [](Harness& f) { f.wheel(-120); }},
        {"a drag", [](Harness& f) { f.flickUp(); }},
    };
    for (const On& on : ons) {
        // The load ends either inside the callback (endLoadInside) or just after it, from the
        // test.
        for (const bool inside : {true, false}) {
            SCOPED_TRACE(std::string(on.name) + (inside ? ", ended inside the call" : ", ended later"));
            Harness f;
            f.makeLong();
            f.table->setLoadMoreEnabled(true);
            f.lister.endLoadInside = inside;
            // End jumps straight to the end of the list, which asks once.
            QTest::keyClick(f.table, Qt::Key_End);
            ASSERT_EQ(f.lister.heard, std::vector<std::string>{"more"});
            f.table->endLoadingMore();
            EXPECT_FALSE(f.table->isLoadingMore());
            // Pumping shows that no further ask arrives on its own after a load has ended at the
            // end.
            pumpPending();
            EXPECT_EQ(f.lister.heard.size(), 1u);
            on.scroll(f);
            EXPECT_EQ(f.lister.heard.size(), 2u) << "the next scroll past the end asks again";
        }
    }
}

TEST_F(TableViewFixture, AListShorterThanTheTableNeverLoadsMore) {
    // Three rows of 44 plus two headers fit in the 400-high table. So the wheel, End and a flick
    // find no end to load past.
    table->setLoadMoreEnabled(true);
    for (int i = 0; i < 5; ++i) {
        wheel(-120);
    }
    QTest::keyClick(table, Qt::Key_End);
    flickUp();
    EXPECT_TRUE(lister.heard.empty());
}

TEST_F(TableViewFixture, AnEmptyListShowsItsEmptyTextAndAListWithRowsDoesNot) {
    table->setEmptyText(QStringLiteral("暂无数据"));
    auto* empty = table->findChild<QLabel*>(QStringLiteral("emptyState"));
    EXPECT_FALSE(empty->isVisible());
    // A section with a title but no rows still counts as empty.
    lister.sections = {{QStringLiteral("北京"), {}}};
    table->reloadData();
    EXPECT_TRUE(table->isShowingEmptyState());
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("暂无数据"));
    saveScreenshot(&host, QStringLiteral("TableView-empty"));
}

TEST_F(TableViewFixture, HeaderFooterAndFixedHeaderViewsTakeTheirRoom) {
    auto* header = new QWidget;
    header->resize(10, 50);
    table->setTableHeaderView(header);
    // A 50-high header view pushes the first row down to 50 + 22 = 72.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 72);
    QWidget fixed(&host);
    fixed.resize(320, 30);
    // A fixed 30-high header moves the viewport's top to 30 rather than scrolling with the rows.
    // Passing nullptr returns the top to 0.
    table->setFixedTableHeaderView(&fixed);
    EXPECT_EQ(table->viewport()->geometry().top(), 30);
    table->setFixedTableHeaderView(nullptr);
    EXPECT_EQ(table->viewport()->geometry().top(), 0);
}

}  // namespace
}  // namespace briarton::test
