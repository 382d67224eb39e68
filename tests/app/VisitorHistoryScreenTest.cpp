// The visitor-pass history against the demo community: the stored passes with their states, the
// first page when nothing is stored, and older passes when the list is scrolled to its end.
#include <optional>
#include <vector>

#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Home/visitor/VisitorHistoryListViewController.h"
#include "app/BusinessScreenTest.h"
#include "app/ScreenTestSupport.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton::test {
namespace {

// The history list requests its pages from this endpoint. The tests count and inspect the requests
// sent to it.
constexpr const char* kHistoryListPath = "/ws/visitor/getSelfVisitorInviteList";

class VisitorHistoryScreen : public OwnerNavigationTest {
protected:
    // Builds a fresh list on each call and pushes it without animation. Callers then wait on the
    // row count, because the first page arrives asynchronously.
    void open() {
        history = new VisitorHistoryListViewController;
        history->setTitle(QStringLiteral("查看历史"));
        navigation->pushViewController(history, false);
        pumpPending();
    }
    // Reads the state label of a visible cell. A missing cell or label yields the marker text, so
    // a comparison fails with a readable value instead of dereferencing null.
    QString stateShown(int row) const {
        QWidget* cell = history->tableView()->cellForRowAtIndexPath({0, row});
        auto* label = cell ? cell->findChild<QLabel*>(QStringLiteral("isEffect")) : nullptr;
        return label ? label->text() : QStringLiteral("<no row>");
    }

    VisitorHistoryListViewController* history = nullptr;
};

TEST_F(VisitorHistoryScreen, PagesThroughThePassesWithTheirStates) {
    open();
    ASSERT_TRUE(pumpUntil([&] { return history->objectArray().size() == 20; })) << "the first page";
    // The first page's request carries no moreTime field.
    EXPECT_EQ(server.requestsTo(kHistoryListPath).front().field("moreTime"), std::nullopt);
    for (int row = 0; row < 20; ++row) {
        const auto& pass = history->objectArray().at(row);
        // A pass whose isEffect is Y must show 关闭, and any other value 未关闭. The row number is
        // attached to each failure.
        EXPECT_EQ(stateShown(row), pass.isEffect == "Y" ? QStringLiteral("关闭") : QStringLiteral("未关闭")) << row;
    }
    EXPECT_EQ(history->objectArray().front().propertyName, "1栋1单元101");
    saveScreenshot(&window, QStringLiteral("visitor_history"));

    history->tableView()->setFocus();
    // End scrolls the table to its last row, which must fetch older passes: the 20 shown plus 5
    // more makes 25.
    QTest::keyClick(history->tableView(), Qt::Key_End);
    ASSERT_TRUE(pumpUntil([&] { return history->objectArray().size() == 25; })) << history->objectArray().size();
    // The closed count is taken only after loading has stopped, so the list is no longer changing.
    ASSERT_TRUE(pumpUntil([&] { return !history->isLoadingHistory(); }));
    int closed = 0;
    for (const auto& pass : history->objectArray()) closed += pass.isEffect == "Y" ? 1 : 0;
    EXPECT_EQ(closed, 12);
}

TEST_F(VisitorHistoryScreen, AddedPassesComeBelowWithTheLastRowAtTheBottom) {
    open();
    ASSERT_TRUE(pumpUntil([&] { return history->objectArray().size() == 20; }));
    // The added pass goes to the end of the data source, so 20 rows become 21 with it last.
    history->addHistoryNewsToDataSource({{"9栋9单元909", "2026-01-01", "2026-01-02", "1", std::string("N")}});
    ASSERT_EQ(history->objectArray().size(), 21u);
    EXPECT_EQ(history->objectArray().back().propertyName, "9栋9单元909");
    EXPECT_EQ(stateShown(20), QStringLiteral("未关闭"));
    uikit::TableView* table = history->tableView();
    const QRect lastBefore = table->rectForRowAtIndexPath({0, 19});
    // With row 19 ending at pixel 559 and a 400-pixel viewport, the value must be 559 + 1 + 28 −
    // 400 = 188. That places the content's end below the old last row at the viewport's bottom.
    EXPECT_EQ(table->verticalScrollBar()->value(), lastBefore.bottom() + 1 + 28 - table->viewport()->height());
}

TEST_F(VisitorHistoryScreen, ComingBackAsksForNewerPassesOnly) {
    open();
    ASSERT_TRUE(pumpUntil([&] { return history->objectArray().size() == 20; }));
    auto* other = new BaseViewController;
    // Pushing another screen and popping it makes the list show again, and that return sends the
    // second request.
    navigation->pushViewController(other, false);
    pumpPending();
    navigation->popViewController(false);
    // Exactly two requests are expected: the first page on open and one on the return.
    ASSERT_TRUE(pumpUntil([&] { return server.requestsTo(kHistoryListPath).size() == 2; }));
    EXPECT_TRUE(server.requestsTo(kHistoryListPath).back().field("refreshTime").has_value()) << "a refresh, not a first page";
    pumpPending();
    // The refresh brings nothing new here, so the list stays at 20.
    EXPECT_EQ(history->objectArray().size(), 20u);
}

// The passes stored by an earlier visit show whole while the server refuses, fails or keeps them
// waiting, and follow the window when it widens.
TEST_F(VisitorHistoryScreen, StoredPassesShowTheirWholeValuesWhateverTheServerDoes) {
    open();
    ASSERT_TRUE(pumpUntil([&] { return history->objectArray().size() == 20; }));
    // The first visit loads a full page and is popped. The passes it stored are what each case
    // below expects to see while the server misbehaves.
    navigation->popViewController(false);
    pumpPending();

    struct Case {
        const char* name;
        std::optional<ScriptedReply> reply;  // none: the reply is held until the check is done
    };
    std::vector<Case> cases;
    // One case for each scripted failure, then a slow case whose reply is held back.
    for (const ServerFailure& failure : serverFailures("系统繁忙")) {
        cases.push_back({failure.name, failure.reply});
    }
    cases.push_back({"slow", std::nullopt});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is taken before opening, so each case waits for its own request and not for an
        // earlier one.
        const std::size_t asked = server.countOf(kHistoryListPath);
        if (c.reply) {
            server.scriptReply(kHistoryListPath, *c.reply);
        } else {
            server.holdReplies(kHistoryListPath);
        }
        open();
        ASSERT_TRUE(server.waitForRequests(kHistoryListPath, asked + 1));
        if (c.reply) {
            // A scripted reply completes the request, so the flag clears. A held reply leaves the
            // flag set, so that wait is skipped for the slow case.
            ASSERT_TRUE(pumpUntil([&] { return !history->isRequestNewNews(); }));
        }
        pumpPending();
        ASSERT_EQ(history->objectArray().size(), 20u) << "the stored passes stay";
        const auto valueOf = [&](const char* name) {
            QWidget* cell = history->tableView()->cellForRowAtIndexPath({0, 0});
            return cell ? cell->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        };
        for (const char* name : {"propertyName", "startDate", "endDate", "canUsedTimes", "isEffect"}) {
            QLabel* value = valueOf(name);
            ASSERT_NE(value, nullptr) << name;
            // Each value label must end at the viewport's right edge and be at least as wide as
            // its text, so no value is cut off.
            EXPECT_EQ(value->x() + value->width(), history->tableView()->viewport()->width()) << name;
            EXPECT_GE(value->width(), value->fontMetrics().horizontalAdvance(value->text())) << name;
        }
        if (!c.reply) {
            saveScreenshot(&window, QStringLiteral("visitor_history-server-slow"));
            // Wider, the rows are built again at the new width.
            const QSize before = window.size();
            // Widening the window by 80 pixels must widen the viewport by the same 80 and move the
            // labels' right edges with it.
            window.setFixedSize(before.width() + 80, before.height());
            pumpPending();
            EXPECT_EQ(valueOf("propertyName")->x() + valueOf("propertyName")->width(),
                      history->tableView()->viewport()->width());
            EXPECT_EQ(history->tableView()->viewport()->width(), before.width() + 80);
            window.setFixedSize(before);
            // Releasing the held reply and waiting for it to finish means the next step starts
            // with no request in flight.
            server.releaseReplies(kHistoryListPath);
            ASSERT_TRUE(pumpUntil([&] { return !history->isRequestNewNews(); }));
        }
        navigation->popViewController(false);
        pumpPending();
    }
}

}  // namespace
}  // namespace briarton::test
