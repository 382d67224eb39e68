/*
 * Drives the two levels of the type picker inside a navigation stack and checks what reaches the
 * screen that opened it. The fixture pushes the screens without animation, hands the second level
 * its rows and makes the opener its delegate. A tapped row either pops back to the opener, which
 * records the picked dict, or pushes a third level built from the part after the row's second '-'.
 * Tests read shown names through the label tag and wait on the top of the navigation, because the
 * pops run through the event loop.
 */
#include <string>
#include <vector>

#include <QLabel>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/ViewTag.h"
#include "ScreenTestSupport.h"
#include "ViewController/CommonView/SelectTypeListViewController.h"

namespace briarton::test {
namespace {

// A screen that opened the old type picker and keeps what it was given.
class Opener : public RecordingScreen, public SelectTypewDelegate {
public:
    using RecordingScreen::RecordingScreen;
    // Each call appends, so a test can tell one pick from a repeated one by the count.
    void selectType(const Dict& picked) override { picks.push_back(picked); }
    std::vector<Dict> picks;
};

struct SelectTypeFixture : NavigationWindowFixture {
    // root "A", then "B", the opener at position 2, a first level, and the second level on top.
    SelectTypeSecondViewController* openSecondLevel(const QStringList& rows, bool shortStack = false) {
        // With shortStack the opener is never created and stays null, so the picker sits straight
        // over the root with a null delegate.
        if (!shortStack) {
            navigation->pushViewController(screen("B"), false);
            opener = new Opener("opener", log);
            navigation->pushViewController(opener, false);
            navigation->pushViewController(screen("first level"), false);
        }
        auto* second = new SelectTypeSecondViewController;
        second->pushObject(rows);
        second->setSelectTypeViewDelegate(opener);
        navigation->pushViewController(second, false);
        // Lets what the pushes posted run, so the table has its cells before a test reads or taps
        // them.
        pumpPending();
        return second;
    }
    QString shownName(SelectTypeListViewController* list, int row) {
        auto* label = qobject_cast<QLabel*>(uikit::viewWithTag(list->tableView()->cellForRowAtIndexPath({0, row}),
                                                               SelectTypeListViewController::kLabelTag));
        return label ? label->text() : QStringLiteral("<none>");
    }
    Opener* opener = nullptr;
};

TEST_F(SelectTypeFixture, PicksARowAndGoesBackToTheScreenThatOpenedThePicker) {
    const struct {
        const char* name;
        QString row;
        QString shown;
        Dict picked;
    } cases[] = {
        {"code and name", QStringLiteral("01-水电"), QStringLiteral("水电"), {{"key", "01"}, {"value", "水电"}}},
        {"a code alone", QStringLiteral("01"), QString(), {{"key", "01"}, {"value", ""}}},
    };
    // Each case builds a fresh stack with a fresh opener, and the pop to the root at the end
    // leaves only "A" for the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* second = openSecondLevel({c.row});
        EXPECT_EQ(shownName(second, 0), c.shown);
        second->tableView()->tapRowAtIndexPath({0, 0});
        // The opener on top means the picker went back past the first level too: two screens, not
        // one.
        ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == opener; }));
        ASSERT_EQ(opener->picks.size(), 1u);
        EXPECT_EQ(opener->picks.front(), c.picked);
        navigation->popToRootViewController(false);
        pumpPending();
    }
}

TEST_F(SelectTypeFixture, OpensTheThirdLevelForTheSameOpener) {
    auto* second = openSecondLevel({QStringLiteral("02-公共区域-a|电梯?b|门禁")});
    second->tableView()->tapRowAtIndexPath({0, 0});
    SelectTypeThirdViewController* third = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        third = qobject_cast<SelectTypeThirdViewController*>(navigation->topViewController());
        return third != nullptr;
    }));
    pumpPending();
    // The third level gets the text after "02-公共区域-", split at '?', with each row keeping its
    // "code|name" form; row 1 shows only the name after '|'.
    EXPECT_EQ(third->objectArray(), (QStringList{QStringLiteral("a|电梯"), QStringLiteral("b|门禁")}));
    EXPECT_EQ(shownName(third, 1), QStringLiteral("门禁"));
    EXPECT_TRUE(opener->picks.empty());

    third->tableView()->tapRowAtIndexPath({0, 1});
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == opener; }));
    ASSERT_EQ(opener->picks.size(), 1u);
    // The pick's key and value are the two sides of the tapped third-level row's '|'.
    EXPECT_EQ(opener->picks.front(), (Dict{{"key", "b"}, {"value", "门禁"}}));
    saveScreenshot(&window, QStringLiteral("select-type-opener"));
}

TEST_F(SelectTypeFixture, OnAShortStackGoesBackOneScreen) {
    // The picker straight over the root: there is no third screen to go back to.
    auto* second = openSecondLevel({QStringLiteral("01-水电"), QStringLiteral("02-土建")}, /*shortStack=*/true);
    saveScreenshot(&window, QStringLiteral("select-type-second"));
    second->tableView()->tapRowAtIndexPath({0, 1});
    // With no opener in the stack, the tap leaves only the root.
    EXPECT_TRUE(pumpUntil([&] { return navigation->viewControllers().size() == 1; }));
}

}  // namespace
}  // namespace briarton::test
