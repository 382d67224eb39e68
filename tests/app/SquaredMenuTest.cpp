/*
 * Tests SquaredMenuScrollView and its items: how items are placed in rows and columns for a line
 * count and margins, when an item's badge shows, how taps, long presses and delete taps reach the
 * delegate, and how an item draws its selected images while pressed. The items come from iconItems
 * with plain coloured icons. Recorder turns each delegate call into one line, so a test compares
 * the whole sequence at once.
 */
#include <string>
#include <vector>

#include <QLabel>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/ImageButton.h"
#include "ScreenTestSupport.h"
#include "ViewController/CommonView/SquaredMenuScrollView.h"

namespace briarton::test {
namespace {

// A pixmap of one colour, so a grabbed pixel shows which image was drawn there.
QPixmap filled(QSize size, QColor color) {
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

// Hues step by 40, so neighbouring icons differ; titles run from 服务1, and each tag equals the
// item's index in the list.
QList<SquaredMenuItemView*> iconItems(int count) {
    QList<SquaredMenuItemView*> items;
    for (int i = 0; i < count; ++i) {
        items.append(SquaredMenuItemView::initWithIconImage(filled({60, 60}, QColor::fromHsv(i * 40, 160, 220)),
                                                           QStringLiteral("服务%1").arg(i + 1), i));
    }
    return items;
}

// Records each delegate call as its kind and the item's tag; for example, a tap on the item tagged
// 8 gives "click 8".
struct Recorder : SquaredMenuScrollViewDelegate {
    void squaredMenuScrollViewSquaredMenuItemViewClicked(SquaredMenuScrollView*, SquaredMenuItemView* item) override {
        calls.push_back("click " + std::to_string(item->tag()));
    }
    void squaredMenuScrollViewSquaredMenuItemViewLongPress(SquaredMenuScrollView*, SquaredMenuItemView* item) override {
        calls.push_back("long " + std::to_string(item->tag()));
    }
    void squaredMenuScrollViewSquaredMenuItemViewDelete(SquaredMenuScrollView*, SquaredMenuItemView* item) override {
        calls.push_back("delete " + std::to_string(item->tag()));
    }
    std::vector<std::string> calls;
};

// Each case sets the grid's size, its line count (items per row), its top and left margins and how
// many items it gets, then gives the frames and content height expected.
struct MenuLayoutCase {
    const char* name;
    int items;
    int lineCount;
    int top;
    int left;
    QSize grid;
    // Frames of some items, by index; content height.
    std::vector<std::pair<int, QRect>> frames;
    int contentHeight;
};

// With no left margin, an item is 320 / 3 = 106 wide and columns step by 106. With margins of 10
// and four a row, an item is (320 - 5 × 10) / 4 = 67 wide, columns step by 77 and rows by 84 + 10.
// A short row keeps the full row's width (320 / 5 = 64). The content height is the larger of the
// last item's bottom and the grid height plus one: 306 in a grid 200 high, 401 in one 400 high.
TEST(SquaredMenuGrid, PlacesItemsInRowsAndColumns) {
    // Items are 60 x 84 (icon 60 high plus 24 for the title).
    const MenuLayoutCase cases[] = {
        {"seven in rows of three that fit", 7, 3, 18, 0, {320, 400},
         {{0, {0, 18, 106, 84}}, {2, {212, 18, 106, 84}}, {3, {0, 120, 106, 84}}, {6, {0, 222, 106, 84}}}, 401},
        {"seven that overflow a short grid", 7, 3, 18, 0, {320, 200}, {{6, {0, 222, 106, 84}}}, 306},
        {"four a row with margins", 5, 4, 10, 10, {320, 400},
         {{0, {10, 10, 67, 84}}, {3, {241, 10, 67, 84}}, {4, {10, 104, 67, 84}}}, 401},
        {"fewer items than a row", 2, 5, 18, 0, {320, 100}, {{1, {64, 18, 64, 84}}}, 102},
        {"no item", 0, 3, 18, 0, {320, 300}, {}, 301},
        {"a line count of 0 shows nothing", 4, 0, 18, 0, {320, 300}, {}, 301},
    };
    for (const MenuLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        SquaredMenuScrollView grid;
        grid.resize(c.grid);
        grid.show();
        grid.setLineCount(c.lineCount);
        grid.setMenuItemTopMargin(c.top, c.left);
        grid.setMenuItems(iconItems(c.items));
        for (const auto& [index, frame] : c.frames) {
            EXPECT_EQ(grid.menuItemWithIndex(index)->frame(), frame) << "item " << index;
        }
        EXPECT_EQ(grid.contentSize(), QSize(c.grid.width(), c.contentHeight));
        // A line count of 0 places nothing, so every item must be hidden.
        if (c.lineCount == 0) {
            for (int i = 0; i < c.items; ++i) {
                EXPECT_FALSE(grid.menuItemWithIndex(i)->isVisible());
            }
        }
    }
}

TEST(SquaredMenuGrid, ShowsABadgeOnlyForACountOtherThanZero) {
    const struct {
        QString value;
        bool shown;
        QString text;
    } cases[] = {
        {QStringLiteral("5"), true, QStringLiteral("5")},
        {QStringLiteral("12"), true, QStringLiteral("12")},
        {QStringLiteral("0"), false, QString()},
        {QString(), false, QString()},
    };
    QWidget host;
    auto* item = SquaredMenuItemView::initWithIconImage(filled({60, 60}, Qt::darkCyan), QStringLiteral("报修"), 1, &host);
    host.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // Setting 9 first shows the badge, so the test proves that 0 and an empty value hide a
        // shown badge and clear its text.
        item->setBadgeValue(QStringLiteral("9"));
        item->setBadgeValue(c.value);
        EXPECT_EQ(item->findChild<QWidget*>(QStringLiteral("badge"))->isVisible(), c.shown);
        EXPECT_EQ(item->findChild<QLabel*>(QStringLiteral("badgeLabel"))->text(), c.text);
    }
}

TEST(SquaredMenuGrid, ReportsClicksLongPressesAndDeletesOfItsItems) {
    SquaredMenuScrollView grid;
    grid.resize(320, 400);
    grid.show();
    Recorder recorder;
    grid.setSquaredMenuScrollViewDelegate(&recorder);
    auto* deletable = SquaredMenuItemView::initForDeleteWithIconImage(filled({60, 60}, Qt::darkGreen),
                                                                      QStringLiteral("门禁"), 7);
    auto* plain = SquaredMenuItemView::initWithIconImage(filled({60, 60}, Qt::darkBlue), QStringLiteral("通知"), 8);
    grid.setMenuItems({deletable, plain});
    // Makes the deletable item's btnDelete visible, so it can be clicked below.
    grid.showDeleteButton();

    auto* action = plain->findChild<uikit::ImageButton*>(QStringLiteral("btnAction"));
    QTest::mouseClick(action, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"click 8"});

    recorder.calls.clear();
    auto* remove = deletable->findChild<uikit::ImageButton*>(QStringLiteral("btnDelete"));
    ASSERT_TRUE(remove->isVisible());
    QTest::mouseClick(remove, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"delete 7"});

    // Holding reports a long press and no click when the finger lifts.
    recorder.calls.clear();
    auto* held = deletable->findChild<uikit::ImageButton*>(QStringLiteral("btnAction"));
    QTest::mousePress(held, Qt::LeftButton, {}, QPoint(30, 50));
    // The long press is reported while the button is still down.
    EXPECT_TRUE(pumpUntil([&] { return !recorder.calls.empty(); }));
    QTest::mouseRelease(held, Qt::LeftButton, {}, QPoint(30, 50));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"long 7"});

    // An item without the long press reports the click however long it is held.
    recorder.calls.clear();
    QTest::mousePress(action, Qt::LeftButton, {}, QPoint(30, 30));
    // The item is held 100 ms past the long-press time, so a long-press timer would have fired by
    // now.
    QTest::qWait(SquaredMenuItemView::kLongPressMs + 100);
    QTest::mouseRelease(action, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"click 8"});
}

TEST(SquaredMenuGrid, ShowsTheSelectedBackgroundWhileTouched) {
    QWidget host;
    host.resize(200, 200);
    auto* item = SquaredMenuItemView::initWithIconImage(
        filled({40, 40}, Qt::white), filled({40, 40}, Qt::yellow), filled({90, 90}, QColor(200, 40, 40)),
        filled({90, 90}, QColor(40, 40, 200)), Qt::black, QStringLiteral("缴费"), 3, &host);
    host.show();
    // The frame takes its size from the 90 x 90 background, not from the 40 x 40 icon.
    EXPECT_EQ(item->frame().size(), QSize(90, 90));
    // Points are given in frame coordinates, and the grabbed widget starts kTopOverhang above the
    // frame.
    const auto colorAt = [&](QPoint point) {
        return item->grab().toImage().pixelColor(point + QPoint(0, SquaredMenuItemView::kTopOverhang));
    };
    auto* action = item->findChild<uikit::ImageButton*>(QStringLiteral("btnAction"));
    // The point (4, 4) lies on the background outside the icon: it is red at rest, blue while
    // pressed and red again after release.
    EXPECT_EQ(colorAt({4, 4}), QColor(200, 40, 40));
    QTest::mousePress(action, Qt::LeftButton, {}, QPoint(45, 45));
    EXPECT_EQ(colorAt({4, 4}), QColor(40, 40, 200));
    EXPECT_EQ(colorAt({45, 30}), QColor(Qt::yellow));
    QTest::mouseRelease(action, Qt::LeftButton, {}, QPoint(45, 45));
    EXPECT_EQ(colorAt({4, 4}), QColor(200, 40, 40));
}

TEST(SquaredMenuGrid, Screenshot) {
    QWidget screen;
    screen.resize(320, 420);
    screen.setStyleSheet(QStringLiteral("background: white;"));
    auto* grid = new SquaredMenuScrollView(&screen);
    grid->setGeometry(0, 0, 320, 420);
    screen.show();
    QList<SquaredMenuItemView*> items = iconItems(4);
    auto* redPoint = SquaredMenuItemView::initForRedPointWithIconImage(filled({60, 60}, QColor(80, 140, 200)),
                                                                      QStringLiteral("社区活动"), 4);
    redPoint->showRedPoint();
    auto* deletable = SquaredMenuItemView::initForDeleteWithIconImage(filled({60, 60}, QColor(220, 150, 60)),
                                                                      QStringLiteral("我的报修记录很长的名字"), 5);
    // Items 0 to 3 are plain, 4 has a red point, 5 can be deleted and has a long title, and 6 is
    // circled; badges go on items 1 and 6.
    items << redPoint << deletable
          << SquaredMenuItemView::initForCircleWithIconImage(filled({60, 60}, QColor(120, 180, 90)),
                                                             QStringLiteral("租房"), 6);
    grid->setMenuItems(items);
    grid->showDeleteButton();
    grid->menuItemWithIndex(1)->setBadgeValue(QStringLiteral("3"));
    grid->menuItemWithIndex(6)->setBadgeValue(QStringLiteral("12"));
    saveScreenshot(&screen, QStringLiteral("squared-menu-grid"));
}

}  // namespace
}  // namespace briarton::test
