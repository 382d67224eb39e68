// Lists and scroll views follow a drag of the mouse or a finger, as a phone's do: real mouse events
// through the window, a press, moves and a release, reach whatever lies under the pointer.
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/DragFollower.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/ScreenViews.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

using uikit::DragFollower;
using uikit::IndexPath;
using uikit::TableView;

constexpr int kRows = 30;
constexpr int kRowHeight = 44;

// Thirty rows, and the taps they heard.
struct Rows : uikit::TableViewDataSource, uikit::TableViewDelegate {
    int numberOfRowsInSection(TableView*, int) override { return kRows; }
    QWidget* cellForRowAtIndexPath(TableView*, const IndexPath& p) override {
        return new uikit::Label(QStringLiteral("第%1行").arg(p.row + 1));
    }
    void didSelectRowAtIndexPath(TableView*, const IndexPath& p) override { tapped.push_back(p.row); }
    std::vector<int> tapped;
};

// A scroll view of thirty rows in a shown window, and what its rows heard.
struct Scrolling {
    virtual ~Scrolling() = default;
    virtual QAbstractScrollArea* area() const = 0;
    // The rows tapped so far, in order.
    virtual std::vector<int> tapped() const = 0;
    DragFollower* follower() const { return DragFollower::of(area()); }
    int value() const { return area()->verticalScrollBar()->value(); }
    QWidget host;
};

struct KitTable : Scrolling {
    KitTable() {
        host.resize(320, 400);
        table = new TableView(&host);
        table->setGeometry(host.rect());
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        host.show();
        table->reloadData();
    }
    QAbstractScrollArea* area() const override { return table; }
    std::vector<int> tapped() const override { return rows.tapped; }
    Rows rows;
    TableView* table;
};

// A screen's own list of buttons in the plain scroll view screens lay their rows out in.
struct PlainList : Scrolling {
    PlainList() {
        host.resize(320, 400);
        scroll = addTableView(&host, Qt::white);
        auto* content = new QWidget;
        content->resize(320, kRows * kRowHeight);
        for (int i = 0; i < kRows; ++i) {
            auto* button = new QPushButton(QStringLiteral("第%1行").arg(i + 1), content);
            button->setGeometry(0, i * kRowHeight, 320, kRowHeight);
            QObject::connect(button, &QPushButton::clicked, [this, i] { clicked.push_back(i); });
        }
        scroll->setWidget(content);
        host.show();
    }
    QAbstractScrollArea* area() const override { return scroll; }
    std::vector<int> tapped() const override { return clicked; }
    QScrollArea* scroll;
    std::vector<int> clicked;
};

struct View {
    const char* name;
    std::function<std::unique_ptr<Scrolling>()> make;
};

const std::vector<View>& views() {
    static const std::vector<View> all = {
        {"the kit's table", [] { return std::make_unique<KitTable>(); }},
        {"a screen's plain list", [] { return std::make_unique<PlainList>(); }},
    };
    return all;
}

TEST(DragFollowing, AScrollViewFollowsADragAndTapsNothingUnderIt) {
    for (const View& v : views()) {
        SCOPED_TRACE(v.name);
        const auto view = v.make();
        QWidget* viewport = view->area()->viewport();
        dragAsAMouseWould(viewport, QPoint(160, 300), QPoint(160, 100));
        EXPECT_GE(view->value(), 200) << "the content moved with the pointer";
        ASSERT_TRUE(pumpUntil([&] { return !view->follower()->isScrolling(); }));
        EXPECT_TRUE(view->tapped().empty()) << "the row the drag began on was tapped";

        // And back down, past the top: the list stops at its top.
        dragAsAMouseWould(viewport, QPoint(160, 20), QPoint(160, 380));
        ASSERT_TRUE(pumpUntil([&] { return !view->follower()->isScrolling(); }));
        EXPECT_EQ(view->value(), 0);
        EXPECT_TRUE(view->tapped().empty());
    }
}

TEST(DragFollowing, APressThatHardlyMovesTapsTheRowUnderIt) {
    // Within the slop of a tap along each axis: the list and the row measure it alike.
    const QPoint moves[] = {QPoint(3, DragFollower::kTapSlop / 2), QPoint(DragFollower::kTapSlop, 0),
                            QPoint(DragFollower::kTapSlop - 1, DragFollower::kTapSlop - 1)};
    for (const View& v : views()) {
        for (const QPoint& moved : moves) {
            SCOPED_TRACE(testing::Message() << v.name << ", moved " << moved.x() << "," << moved.y());
            const auto view = v.make();
            QWindow* window = view->host.windowHandle();
            const QPoint at = window->mapFromGlobal(view->area()->viewport()->mapToGlobal(QPoint(160, 2 * kRowHeight + 20)));
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
            const QPoint still = at + moved;
            QTest::mouseMove(window, still);
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, still);
            EXPECT_EQ(view->tapped(), std::vector<int>{2});
            EXPECT_EQ(view->value(), 0);
        }
    }
}

// A press that stops a glide taps nothing, and the second press of a double click made of it
// leaves nothing held down.
TEST(DragFollowing, ADoubleClickThatStopsAGlideLeavesNothingPressed) {
    PlainList view;
    QWidget* viewport = view.scroll->viewport();
    dragAsAMouseWould(viewport, QPoint(160, 300), QPoint(160, 200));
    ASSERT_TRUE(view.follower()->isScrolling());
    QWindow* window = view.host.windowHandle();
    const QPoint local(160, 100);
    const QPoint at = window->mapFromGlobal(viewport->mapToGlobal(local));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(view.follower()->isScrolling());
    auto* button = qobject_cast<QPushButton*>(viewport->childAt(local));
    ASSERT_NE(button, nullptr);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, button->mapFrom(viewport, QPointF(local)),
                            viewport->mapToGlobal(QPointF(local)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &doubleClick);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_FALSE(button->isDown()) << "the row stayed held down";
    EXPECT_TRUE(view.tapped().empty());
}

// A drag in a text box inside a list selects its text: the list stays where it is.
TEST(DragFollowing, ADragInATextBoxSelectsItsTextAndMovesNoList) {
    PlainList view;
    auto* text = new QPlainTextEdit(view.scroll->widget());
    text->setPlainText(QStringLiteral("第一行\n第二行\n第三行\n第四行\n第五行"));
    text->setGeometry(10, 10, 300, 150);
    text->show();
    pumpPending();
    dragAsAMouseWould(text->viewport(), QPoint(20, 130), QPoint(60, 10));
    pumpPending();
    EXPECT_EQ(view.value(), 0) << "the list followed a drag in the text box";
    EXPECT_TRUE(text->textCursor().hasSelection()) << "the drag selected nothing";
}

TEST(DragFollowing, AQuickReleaseGlidesOnUntilTheContentComesToRest) {
    KitTable view;
    dragAsAMouseWould(view.table->viewport(), QPoint(160, 300), QPoint(160, 200));
    const int released = view.value();
    EXPECT_TRUE(view.follower()->isScrolling()) << "no glide after a quick release";
    ASSERT_TRUE(pumpUntil([&] { return !view.follower()->isScrolling(); }));
    EXPECT_GT(view.value(), released);
    EXPECT_TRUE(view.rows.tapped.empty());
}

// Sideways, a row's swipe is the row's: the list does not take it.
TEST(DragFollowing, ASidewaysDragIsLeftToTheRow) {
    struct Swiping : Rows {
        QStringList editActionsForRowAtIndexPath(TableView*, const IndexPath&) override { return {QStringLiteral("删除")}; }
    } rows;
    KitTable view;
    view.table->setDataSource(&rows);
    view.table->setDelegate(&rows);
    view.table->reloadData();
    dragAsAMouseWould(view.table->viewport(), QPoint(250, 20), QPoint(150, 24));
    EXPECT_EQ(view.table->indexPathShowingEditActions(), (IndexPath{0, 0}));
    EXPECT_EQ(view.value(), 0);
    EXPECT_TRUE(rows.tapped.empty());
}

}  // namespace
}  // namespace briarton::test
