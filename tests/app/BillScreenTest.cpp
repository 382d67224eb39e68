// The bill query against the demo community: the first certified house and the current month are
// chosen at once, another house comes from the house picker and another month from the month
// picker, and a query shows the month's totals and items, an empty month or the server's refusal.
#include <ostream>
#include <string>
#include <vector>

#include <QDate>
#include <QLabel>
#include <QScrollArea>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "ViewController/Account/AccountListRootViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Tenement/Bill/BillRootViewController.h"
#include "ViewController/Tenement/Bill/MonthPickerSheet.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// The server action the bill query posts to; the tests count its requests and read the fields of
// the last one.
constexpr const char* kBillPath = "/ws/customerbillimport/findSelfCustomerBillImport";

// Fixture putting the bill screen over the signed-in owner's navigation, with helpers that find
// its widgets by object name inside the table's content widget and drive the month picker and the
// query button.
class BillScreen : public OwnerNavigationTest {
protected:
    BillScreen() {
        bill = new BillRootViewController;
        bill->setTitle(QStringLiteral("物业账单"));
        navigation->pushViewController(bill, false);
        // Waits until the screen holds a house dictionary, so every test starts with a house
        // chosen and its label filled; pumpPending then delivers whatever that arrival set off
        // before the test reads a label.
        pumpUntil([&] { return bill->query().houseDic().has_value(); });
        pumpPending();
    }

    QString text(const char* name) const {
        auto* label = bill->tableView()->widget()->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Collects the texts of all labels named itemValue in the order findChildren returns them; the
    // first test compares them as an ordered list of three.
    QStringList items() const {
        QStringList lines;
        for (auto* label : bill->tableView()->widget()->findChildren<QLabel*>(QStringLiteral("itemValue"))) {
            lines << label->text();
        }
        return lines;
    }
    // Counts the bill requests before the tap so that waitForRequests waits for exactly one more,
    // then waits for the progress overlay to leave, meaning the reply has been handled. An ASSERT
    // failing here ends only this helper, not the calling test.
    void query() {
        const std::size_t before = server.countOf(kBillPath);
        QTest::mouseClick(bill->tableView()->widget()->findChild<QPushButton*>(QStringLiteral("queryButton")),
                          Qt::LeftButton);
        ASSERT_TRUE(server.waitForRequests(kBillPath, before + 1));
        ASSERT_TRUE(pumpUntil([&] { return !uikit::ProgressOverlay::of(navigation); }));
        pumpPending();
    }
    // Opens the picker from the month row, turns it to the first of the given month and confirms
    // with OK; the day does not matter because the label shows only yyyy-MM.
    void chooseMonth(int year, int month) {
        QTest::mouseClick(bill->tableView()->widget()->findChild<QWidget*>(QStringLiteral("month")), Qt::LeftButton);
        MonthPickerSheet* picker = bill->monthPicker();
        ASSERT_TRUE(picker->isShown());
        picker->setDate(QDate(year, month, 1));
        QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    }
    // An alert that is missing or hidden reads as an empty message, so a dismissed alert counts as
    // no alert.
    QString alertMessage() const {
        auto* message = window.findChild<QLabel*>(QStringLiteral("alertMessage"));
        return message && message->isVisible() ? message->text() : QString();
    }

    BillRootViewController* bill = nullptr;
};

// The screen chooses the first house and the current month by itself; the test then turns to
// 2026-10 and checks both the request sent and what the reply shows.
TEST_F(BillScreen, TheFirstHouseAndThisMonthAreQueriedAndTheBillShows) {
    EXPECT_EQ(text("houseLabel"), QStringLiteral("1栋1单元101"));
    EXPECT_EQ(text("monthLabel"), QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    chooseMonth(2026, 10);
    EXPECT_EQ(text("monthLabel"), QStringLiteral("2026-10"));
    query();
    // back() is the request that query() just waited for.
    const auto sent = server.requestsTo(kBillPath).back();
    EXPECT_EQ(sent.field("propertyId"), "H001");
    EXPECT_EQ(sent.field("monthImport"), "2026-10");
    EXPECT_EQ(text("wyfy"), QStringLiteral("12.50元"));
    EXPECT_EQ(text("byfy"), QStringLiteral("203.50元"));
    // The expected values agree with each other: the items 120.00 + 31.40 + 52.10 = 203.50 make up
    // byfy, and byfyhj is byfy less wyfy, 203.50 - 12.50 = 191.00, shown without the currency
    // sign.
    EXPECT_EQ(text("byfyhj"), QStringLiteral("191.00"));
    EXPECT_EQ(items(), (QStringList{QStringLiteral("120.00元"), QStringLiteral("31.40元"), QStringLiteral("52.10元")}));
    // The content grows by 23 per item row: a height of 345 with no items plus 3 × 23 for the
    // three items here.
    EXPECT_EQ(bill->tableView()->widget()->height(), 345 + 3 * 23);
    saveScreenshot(&window, QStringLiteral("bill-query"));
}

TEST_F(BillScreen, AHousePickedInThePickerIsQueriedAndStaysWhenOtherListsArrive) {
    QTest::mouseClick(bill->tableView()->widget()->findChild<QWidget*>(QStringLiteral("house")), Qt::LeftButton);
    AccountListRootViewController* picker = nullptr;
    // Waits until the account list is on top with both of the owner's houses listed, so that row 1
    // exists before it is selected.
    ASSERT_TRUE(pumpUntil([&] {
        picker = qobject_cast<AccountListRootViewController*>(navigation->topViewController());
        return picker && picker->numberOfRows() == 2;
    }));
    pumpPending();
    // Row 1 is the second house, the one the query later sends as H004.
    picker->didSelectRow(1);
    // The selection returns to the bill screen; the labels are read only once it is back on top.
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == bill; }));
    pumpPending();
    EXPECT_EQ(text("houseLabel"), QStringLiteral("2栋2单元201"));
    // A month chosen after the house change must not reset the house, which the propertyId of the
    // next request checks.
    chooseMonth(2026, 12);
    query();
    EXPECT_EQ(server.requestsTo(kBillPath).back().field("propertyId"), "H004");
    EXPECT_EQ(text("byfy"), QStringLiteral("124.40元"));
}

TEST_F(BillScreen, AnEmptyMonthShowsNoAmountsAndARefusalShowsTheServersText) {
    chooseMonth(2026, 7);
    query();
    EXPECT_EQ(text("wyfy"), QString());
    EXPECT_EQ(text("byfyhj"), QString());
    EXPECT_TRUE(items().isEmpty());
    saveScreenshot(&window, QStringLiteral("bill-empty-month"));

    // October is queried first so that a bill is on screen when the refusal comes.
    chooseMonth(2026, 10);
    query();
    // Scripted only after the October query, so just the next query, the one for November, gets
    // the refusal envelope.
    server.scriptReply(kBillPath, ScriptedReply{200, Envelope::failure("1", "账单尚未生成").body});
    chooseMonth(2026, 11);
    query();
    EXPECT_EQ(alertMessage(), QStringLiteral("账单尚未生成"));
    // After the refusal the bill from October stays on screen instead of being cleared.
    EXPECT_EQ(text("wyfy"), QStringLiteral("12.50元")) << "the bill shown stays";
}

TEST_F(BillScreen, AFailedQueryPutsBackTheHouseAndMonthOfTheBillShown) {
    chooseMonth(2026, 12);
    query();
    ASSERT_EQ(text("byfy"), QStringLiteral("295.00元"));
    const QString house = text("houseLabel");
    // One pass per failure kind: a refusal that carries the given text, and a bare 500 status.
    for (const ServerFailure& failure : serverFailures("账单尚未生成")) {
        SCOPED_TRACE(failure.name);
        server.scriptReply(kBillPath, failure.reply);
        chooseMonth(2026, 11);
        // The label shows the picked month before the query, so the later check proves the failed
        // query put it back.
        ASSERT_EQ(text("monthLabel"), QStringLiteral("2026-11"));
        query();
        EXPECT_FALSE(alertMessage().isEmpty());
        EXPECT_EQ(text("byfy"), QStringLiteral("295.00元")) << "the bill shown stays";
        EXPECT_EQ(text("monthLabel"), QStringLiteral("2026-12")) << "over the month it is for";
        EXPECT_EQ(text("houseLabel"), house);
        saveScreenshot(&window, QStringLiteral("bill-failed-query"));
        // Dismisses the alert so the next pass starts with no alert shown.
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("alertButton0")), Qt::LeftButton);
        pumpPending();
    }
    // The picker opens on the month shown.
    QTest::mouseClick(bill->tableView()->widget()->findChild<QWidget*>(QStringLiteral("month")), Qt::LeftButton);
    // Reopening the picker after the failures shows it on December, the month of the bill on
    // screen, not the November last picked.
    EXPECT_EQ(bill->monthPicker()->date().month(), 12);
}

TEST_F(BillScreen, CancelKeepsTheMonthAndThePickerGoesAwayWithItsScreen) {
    const QString month = text("monthLabel");
    QTest::mouseClick(bill->tableView()->widget()->findChild<QWidget*>(QStringLiteral("month")), Qt::LeftButton);
    // A QPointer, so the end of the test can see the picker being deleted.
    QPointer<MonthPickerSheet> picker = bill->monthPicker();
    picker->setDate(QDate(2001, 1, 1));
    // Lets the sheet finish sliding in before the screenshot is taken.
    QTest::qWait(250);  // the slide in
    saveScreenshot(&window, QStringLiteral("bill-month-picker"));
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    EXPECT_EQ(text("monthLabel"), month);
    QTest::mouseClick(bill->tableView()->widget()->findChild<QWidget*>(QStringLiteral("month")), Qt::LeftButton);
    // A second tap on the month row shows the same picker object again.
    ASSERT_TRUE(picker->isShown());
    // Another screen pushed over the bill leaves the picker above it; the bill's going takes it.
    navigation->popToRootViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return picker.isNull(); }));
}

// The month picker lies over the bill in the kit's covering layer and answers the keys as a dialog
// does: its wheels turn under the arrows at once, Return takes the month turned to, Escape keeps the
// month shown, and Return on a button reached by Tab presses that button.
struct MonthKeysCase {
    // Suffix of the generated test name and what PrintTo shows.
    const char* name;
    // Keys pressed one after another in the active window.
    std::vector<Qt::Key> keys;
    // Whether the month label should end on the month turned to rather than the month shown
    // before.
    bool taken;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const MonthKeysCase& c, std::ostream* out) { *out << c.name; }

// Every case starts with Down so that a wheel has turned before the closing key decides the month.
const MonthKeysCase kMonthKeysCases[] = {
    {"ReturnTakesTheMonthTurnedTo", {Qt::Key_Down, Qt::Key_Return}, true},
    {"EscapeKeepsTheMonthShown", {Qt::Key_Down, Qt::Key_Escape}, false},
    {"ReturnOnCancelReachedByTab", {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Return}, false},
};

class MonthKeys : public BillScreen, public ::testing::WithParamInterface<MonthKeysCase> {};

TEST_P(MonthKeys, AnswerThePickerAndLeaveTheBillAlone) {
    const MonthKeysCase& c = GetParam();
    // Key clicks go to the active window, so the test waits until the window is really active
    // first.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QString shown = text("monthLabel");
    QTest::mouseClick(bill->tableView()->widget()->findChild<QWidget*>(QStringLiteral("month")), Qt::LeftButton);
    MonthPickerSheet* picker = bill->monthPicker();
    ASSERT_TRUE(picker->isShown());
    pumpPending();
    // The request count before any key, so the end can tell whether a key reached the query button
    // beneath.
    const std::size_t asked = server.countOf(kBillPath);
    for (Qt::Key key : c.keys) {
        // Just before the last key, the month must already differ from the one shown; otherwise
        // "taken" and "kept" would look the same.
        if (key == c.keys.back()) {
            ASSERT_NE(picker->date().toString(QStringLiteral("yyyy-MM")), shown) << "the arrows turned no wheel";
        }
        // Sent to the window handle, so the key travels the normal focus path rather than straight
        // to a widget.
        QTest::keyClick(window.windowHandle(), key);
        pumpPending();
    }
    // Read after the keys; it is compared only when the case takes the month.
    const QString turned = picker->date().toString(QStringLiteral("yyyy-MM"));
    ASSERT_TRUE(pumpUntil([&] { return !picker->isShown(); })) << "the picker stayed";
    EXPECT_EQ(text("monthLabel"), c.taken ? turned : shown);
    EXPECT_EQ(server.countOf(kBillPath), asked) << "a key queried the bill beneath";
}

// The test name suffix is the case's name.
INSTANTIATE_TEST_SUITE_P(BillScreen, MonthKeys, ::testing::ValuesIn(kMonthKeysCases),
                         [](const ::testing::TestParamInfo<MonthKeysCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton::test
