// The multi-level dictionary picker over dictionaries the demo community server replies with, and
// over stored copies that are malformed; and the multi-table view it stands on.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Platform/Qt/UIKit/ViewAnimation.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/MultiTablesViewController.h"
#include "app/BusinessScreenTest.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

using uikit::IndexPath;
using uikit::TableView;

// Turns view animations off for the holder's lifetime and back on in its destructor, so the
// positions read right after a tap or a push are the final ones. As a fixture member it is built
// before the fixture constructor's body shows the window.
struct AnimationsOff {
    AnimationsOff() { uikit::ViewAnimation::setAnimationsEnabled(false); }
    ~AnimationsOff() { uikit::ViewAnimation::setAnimationsEnabled(true); }
};

// The form that opens the picker and keeps what it was given.
class Form : public BaseViewController, public SelectTypewDelegate {
public:
    // Every entry the picker hands back, in order; empty means nothing was picked.
    std::vector<Dict> picked;
    void selectType(const Dict& entry) override { picked.push_back(entry); }
};

// Reads a row of section 0 whose cell is a QLabel. A null table, a missing cell or a non-label
// gives "<no row>", so a missing row can't pass for an empty label.
QString rowText(TableView* table, int row) {
    QWidget* cell = table ? table->cellForRowAtIndexPath({0, row}) : nullptr;
    auto* label = qobject_cast<QLabel*>(cell);
    return label ? label->text() : QStringLiteral("<no row>");
}

class DictionaryPicker : public BusinessScreenTest {
protected:
    // Signs the demo owner into the demo community, then shows the form at the root of a
    // navigation controller, so each open() pushes the picker over the form.
    DictionaryPicker() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        form = new Form;
        navigation = new CMTNavigationController(form);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
    }

    // Opens the picker as a form does, and waits for what the store and the server give it.
    void open(std::optional<std::string> type, size_t entries) {
        // A fresh picker for each open; picker is a QPointer, so it reads null once the controller
        // has been deleted.
        picker = new MultiTablesViewController;
        picker->setHidesBottomBarWhenPushed(true);
        picker->setSelectTypeDelegate(form);
        // The type picks the stored copy and the server dictionary the picker reads; with
        // std::nullopt it reads nothing.
        picker->setDicType(std::move(type));
        picker->setTitle(QStringLiteral("请选择区域"));
        navigation->pushViewController(picker, false);
        // Queued work runs first; the wait then covers the stored copy or the server's reply
        // arriving, and on timeout it prints what the picker holds.
        pumpPending();
        ASSERT_TRUE(pumpUntil([&] { return picker->objectArray().size() == entries; }))
            << picker->objectArray().dump();
    }
    // Stores a copy of a dictionary as a reply once left it.
    void store(const std::string& type, const std::string& value) {
        // An existing row for the key is updated in place, and only a missing one is inserted;
        // both paths end in save so the picker finds the value stored.
        SystemConfigManager& configs = business.systemConfigManager();
        auto row = configs.systemConfigWithKey(type);
        const bool fresh = !row;
        if (fresh) {
            row = configs.newSystemConfig();
        }
        row->setKey(type);
        row->setValue(value);
        // The row belongs to the signed-in owner and community, the same session the fixture
        // opened.
        row->setSystemAccountID(std::string(kDemoOwner));
        row->setCommunityID(std::string(kDemoCommunity));
        if (fresh) {
            ASSERT_TRUE(configs.insertSystemConfig(row));
        }
        ASSERT_TRUE(configs.save());
    }
    TableView* level(int index) const { return picker->multiTablesView()->tableViewAtIndex(index); }
    // Asserting the row widget first makes a missing row fail with its level and row instead of
    // clicking a null widget; pumpPending then lets the push or the pick finish.
    void tap(int levelIndex, int row) {
        TableView* table = level(levelIndex);
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->rowWidget({0, row}), nullptr) << "level " << levelIndex << " row " << row;
        QTest::mouseClick(table->rowWidget({0, row}), Qt::LeftButton);
        pumpPending();
    }
    int current() const { return picker->multiTablesView()->currentTableViewIndex(); }
    // A leaf pick pops the picker, so this turning false is how the tests see that a pick closed
    // it.
    bool pickerShows() const { return navigation->topViewController() == picker; }

    AnimationsOff animationsOff;
    Form* form = nullptr;
    CMTNavigationController* navigation = nullptr;
    QPointer<MultiTablesViewController> picker;
};

TEST_F(DictionaryPicker, WalksThreeLevelsOfTheServersDictionaryToALeaf) {
    open("10011", 3);
    EXPECT_EQ(rowText(level(0), 0), QStringLiteral("天河区"));
    // Each pushed level rests a third of the picker's width right of the one below: for a width of
    // 360 the gap is 120, level 1 rests at 120 and level 2 at 240.
    const int gap = picker->width() / 3;

    tap(0, 0);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(level(1)->x(), gap);
    EXPECT_EQ(rowText(level(1), 1), QStringLiteral("五山街道"));
    tap(1, 0);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(level(2)->x(), 2 * gap);
    EXPECT_EQ(rowText(level(2), 1), QStringLiteral("龙口西"));
    // The two taps that push levels pick nothing; only the tap on a leaf reports to the form.
    EXPECT_TRUE(form->picked.empty());
    saveScreenshot(&window, QStringLiteral("MultiTablesViewController"));

    tap(2, 1);
    ASSERT_EQ(form->picked.size(), 1u);
    // The pick carries the entry's code and value, plus the picker's own type.
    EXPECT_EQ(form->picked[0], (Dict{{"code", "4401060102"}, {"value", "龙口西"}, {"type", "10011"}}));
    EXPECT_FALSE(pickerShows());
}

TEST_F(DictionaryPicker, ALeafOnTheFirstLevelIsReturnedAtOnceAndWithoutTypeWhenThereIsNone) {
    open("10011", 3);
    // The third entry of the first level has no children, so one tap returns it with type "10011"
    // added, without pushing a level.
    tap(0, 2);
    ASSERT_EQ(form->picked.size(), 1u);
    EXPECT_EQ(form->picked[0], (Dict{{"code", "00"}, {"value", "不限"}, {"type", "10011"}}));

    // A picker without a type reads nothing; a stored row stands in to have something to pick.
    pumpPending();
    // With no type the wait expects zero entries, which holds at once, and the picker stays empty.
    open(std::nullopt, 0);
    EXPECT_EQ(picker->objectArray().size(), 0u);
}

TEST_F(DictionaryPicker, ADragTakesTheTopLevelAwayAndTheFirstLevelSpringsBack) {
    open("10011", 3);
    tap(0, 0);
    tap(1, 0);
    ASSERT_EQ(current(), 2);
    // Level 2 rests at two thirds of the width: any drag to the right takes it away.
    QWidget* row = level(2)->rowWidget({0, 0});
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(row, QPoint(45, 21));
    QTest::qWait(150);
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(45, 21));
    pumpPending();
    EXPECT_EQ(current(), 1);
    // Taken away means pushed past the picker's right edge, with level 1 becoming the current
    // level again.
    EXPECT_GE(level(2)->x(), picker->width());
    EXPECT_TRUE(form->picked.empty()) << "a drag is no tap";

    // Escape pops the current level 1, leaving level 0 current and the picker still on top.
    QTest::keyClick(picker->multiTablesView(), Qt::Key_Escape);
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(pickerShows());

    row = level(0)->rowWidget({0, 1});
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(20, 20));
    // Level 0 has nothing below it to go back to: it follows the 180-pixel drag while the button
    // is down and returns to x 0 on release, still current.
    QTest::mouseMove(row, QPoint(200, 22));
    EXPECT_GT(level(0)->x(), 100) << "the first level follows the drag";
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(200, 22));
    EXPECT_EQ(level(0)->x(), 0);
    EXPECT_EQ(current(), 0);
}

TEST_F(DictionaryPicker, MalformedStoredCopiesReadAsMissingAndMalformedEntriesPickNothing) {
    struct Case {
        const char* name;
        const char* stored;
        size_t entries;
    };
    // No shape but the last gives entries; the last gives four entries that are not objects, which
    // show as empty labels and pick nothing when tapped.
    const std::vector<Case> cases = {
        {"not JSON", "{\"data\": {\"newDataList\": [", 0},
        {"data missing", R"({"error": "0"})", 0},
        {"data a number", R"({"data": 5})", 0},
        {"data a list", R"({"data": [{"newDataList": []}]})", 0},
        {"newDataList an object", R"({"data": {"newDataList": {"code": "01"}}})", 0},
        {"newDataList a text", R"({"data": {"newDataList": "01"}})", 0},
        {"entries not objects", R"({"data": {"newDataList": ["x", 5, null, [{"code": "01"}]]}})", 4},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new type per case (T1, T2 and so on), so no case reads the row stored by the one
        // before.
        const std::string type = "T" + std::to_string(++serial);
        store(type, c.stored);
        open(type, c.entries);
        for (int row = 0; row < int(c.entries); ++row) {
            EXPECT_EQ(rowText(level(0), row), QString());
            tap(0, row);
        }
        EXPECT_TRUE(form->picked.empty());
        ASSERT_TRUE(pickerShows());
        EXPECT_EQ(current(), 0);
        // Popping without animation returns to the form, so the next case's open() pushes onto it
        // again.
        navigation->popViewController(false);
        pumpPending();
    }
}

TEST_F(DictionaryPicker, ChildListsDecideWhereATapLeads) {
    // Three first-level entries: an empty childList, a childList that is text, and a chain four
    // levels deep while the picker shows only three.
    store("T1", R"({"data": {"newDataList": [
        {"code": "1", "value": "空的", "childList": []},
        {"code": "2", "value": "不是列表", "childList": "abc"},
        {"code": "3", "value": "三层", "childList": [
            {"code": "31", "value": "第二层", "childList": [
                {"code": "311", "value": "还有下层", "childList": [{"code": "3111", "value": "第四层"}]}]}]}]}})");
    open("T1", 3);

    // An empty childList opens an empty level.
    tap(0, 0);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(level(1)->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(form->picked.empty());
    QTest::keyClick(picker->multiTablesView(), Qt::Key_Escape);
    ASSERT_EQ(current(), 0);

    // On the last level an entry with children picks nothing and the picker stays where it is.
    tap(0, 2);
    tap(1, 0);
    ASSERT_EQ(current(), 2);
    tap(2, 0);
    // On level 2 a tap on an entry with children neither pushes nor picks.
    EXPECT_EQ(current(), 2);
    EXPECT_TRUE(form->picked.empty());
    EXPECT_TRUE(pickerShows());
    EXPECT_EQ(picker->objectArray4().size(), 1u);

    // A childList that is no list counts as none: the entry is a leaf.
    QTest::keyClick(picker->multiTablesView(), Qt::Key_Escape);
    QTest::keyClick(picker->multiTablesView(), Qt::Key_Escape);
    tap(0, 1);
    ASSERT_EQ(form->picked.size(), 1u);
    // The text childList counts as no children, so the tap picks entry "2" at once.
    EXPECT_EQ(form->picked[0].value("code", ""), "2");
}

TEST_F(DictionaryPicker, ANewerDictionaryOfAnyTypeWhoeverAskedMakesItReadItsOwnAgain) {
    store("T1", R"({"data": {"newDataList": [{"code": "1", "value": "一"}]}})");
    open("T1", 1);
    // The newer copy of T1 is stored but not yet read; the picker keeps showing one row until a
    // reply makes it read again.
    store("T1", R"({"data": {"newDataList": [{"code": "1", "value": "一"}, {"code": "2", "value": "二"}]}})");
    // Another type's newer copy, which the picker must never show as its own.
    store("T2", R"({"data": {"newDataList": [{"code": "7", "value": "七"}, {"code": "8", "value": "八"},
        {"code": "9", "value": "九"}]}})");
    // The id of the picker's latest dictionary request; own + 1000 stands for a request of another
    // screen.
    const RequestIdentity::Id own = picker->replies().latestRequest(ConfigAnnouncements::kDictionary);
    struct Case {
        const char* name;
        RequestIdentity::Id request;  // the picker's own request, another screen's, or nobody's
        Dict reply;
        std::vector<QString> rows;
    };
    const std::vector<QString> before{QStringLiteral("一")};
    const std::vector<QString> after{QStringLiteral("一"), QStringLiteral("二")};
    // Failed replies and a current one leave the single row. Only a successful newer reply makes
    // the picker read its own type T1 again, even when another screen asked and the reply names
    // T2, and it then shows T1's two rows, never T2's three.
    for (const Case& c : {Case{"failed", own, {{"ResultCode", "10004"}, {"isNew", "1"}}, before},
                          Case{"current", own, {{"ResultCode", "0"}, {"isNew", "0"}}, before},
                          Case{"failed, asked by another screen", own + 1000, {{"ResultCode", "-1"}, {"isNew", "1"}}, before},
                          Case{"newer of another type, asked by another screen", own + 1000,
                               {{"ResultCode", "0"}, {"isNew", "1"}, {"dataType", "T2"}}, after}}) {
        SCOPED_TRACE(c.name);
        // Posted under the UI name of the dictionary announcement, with the reply shared and the
        // id of the request it answers.
        defaultNotificationCenter().post(
            Notification{ConfigAnnouncements::kDictionary.ui(), std::make_shared<const Dict>(c.reply), c.request});
        pumpPending();
        EXPECT_EQ(picker->objectArray().size(), c.rows.size());
        ASSERT_EQ(level(0)->numberOfRowsInSection(0), int(c.rows.size()));
        for (int row = 0; row < int(c.rows.size()); ++row) {
            EXPECT_EQ(rowText(level(0), row), c.rows[size_t(row)]);
        }
    }
}

// A data source with a number of levels of named rows.
struct Levels : MultiTablesViewDataSource, MultiTablesViewDelegate {
    // Read on each reload, so the test can lower it to 2 and reload.
    int levels = 3;
    // Each level the view reports reaching, in order.
    std::vector<int> changes;
    QWidget* fixed = nullptr;
    int numberOfLevelsInMultiTablesView(MultiTablesView*) override { return levels; }
    int numberOfSectionsAtLevel(MultiTablesView*, int) override { return 1; }
    // Each row's cell is a label reading level-row, such as "1-0".
    int numberOfRowsInSection(MultiTablesView*, int, int) override { return 4; }
    QWidget* cellForRowAtIndexPath(MultiTablesView*, int level, const IndexPath& p) override {
        return new QLabel(QStringLiteral("%1-%2").arg(level).arg(p.row));
    }
    void levelDidChange(MultiTablesView*, int level) override { changes.push_back(level); }
    QWidget* fixedTableHeaderViewAtLevel(MultiTablesView*, int level) override {
        if (level != 1) {
            return nullptr;
        }
        // Kept so the test can check it moves with its table; its 30-pixel height is where that
        // table's viewport begins.
        fixed = new QLabel(QStringLiteral("固定"));
        fixed->resize(100, 30);
        return fixed;
    }
};

TEST(MultiTablesView, KeepsOneTablePerLevelAndRestsEachPushedLevelAGapRightOfTheOneBelow) {
    AnimationsOff animationsOff;
    Levels levels;
    MultiTablesView view;
    view.resize(300, 400);
    view.show();
    view.setDataSource(&levels);
    view.setDelegate(&levels);
    // The gap is 44. Before any push the deeper levels rest at 320, beyond the 300-wide view's
    // right edge, and each push rests the new level 44 right of the one below: level 1 at 44,
    // level 2 at 88.
    EXPECT_EQ(view.nextTableViewHorizontalGap(), 44);
    ASSERT_EQ(view.numberOfLevels(), 3);
    struct Case {
        int level;
        int x;
    };
    // Before any push every deeper level waits beyond the right edge.
    for (const Case& c : {Case{0, 0}, Case{1, 320}, Case{2, 320}}) {
        EXPECT_EQ(view.tableViewAtIndex(c.level)->x(), c.x) << c.level;
    }
    ASSERT_NE(view.fixedTableHeaderViewAtLevel(1), nullptr);
    EXPECT_EQ(view.tableViewAtIndex(1)->viewport()->geometry().top(), 30);

    QTest::mouseClick(view.tableViewAtIndex(0)->rowWidget({0, 3}), Qt::LeftButton);
    QTest::mouseClick(view.tableViewAtIndex(1)->rowWidget({0, 0}), Qt::LeftButton);
    for (const Case& c : {Case{0, 0}, Case{1, 44}, Case{2, 88}}) {
        EXPECT_EQ(view.tableViewAtIndex(c.level)->x(), c.x) << c.level;
    }
    // The header's centre lies at 194: its table's x, 44, plus 150, half the view's 300 width.
    EXPECT_EQ(levels.fixed->x() + levels.fixed->width() / 2, 44 + 150) << "the fixed header follows its table";
    // One change for each push, to level 1 and then to level 2; the later tap on the last level
    // adds none.
    EXPECT_EQ(levels.changes, (std::vector<int>{1, 2}));
    // The last level pushes nothing.
    QTest::mouseClick(view.tableViewAtIndex(2)->rowWidget({0, 0}), Qt::LeftButton);
    EXPECT_EQ(view.currentTableViewIndex(), 2);
    EXPECT_NE(view.currentTableView(), nullptr);

    // Reloading with two levels drops the third table, and the current index, 2 before, is clamped
    // to the new last level, 1.
    levels.levels = 2;
    view.reloadData();
    pumpPending();
    EXPECT_EQ(view.numberOfLevels(), 2);
    EXPECT_EQ(view.findChildren<TableView*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    EXPECT_EQ(view.tableViewAtIndex(2), nullptr);
    EXPECT_EQ(view.currentTableViewIndex(), 1) << "never past the last level";
    EXPECT_NE(view.currentTableView(), nullptr);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(view.currentTableViewIndex(), 0);
    // At level 0 a pop leaves the index at 0.
    view.popCurrentTableViewAnimated(false);
    EXPECT_EQ(view.currentTableViewIndex(), 0);
}

}  // namespace
}  // namespace briarton::test
