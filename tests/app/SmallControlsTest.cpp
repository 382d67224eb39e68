/*
 * Tests for small common-view controls, each built as a Qt widget, driven with QTest mouse, key or
 * context-menu events, then checked through its signal or delegate and saved with saveScreenshot.
 * The button, alert and long-press recognizer each carry a std::any set through setMyValue and
 * read back with myValue from the object that fired, so a handler finds its record without looking
 * it up elsewhere. The page control and picker row are checked by geometry, fonts, emitted pages
 * and grabbed pixels rather than by a carried value.
 */
#include <any>
#include <string>
#include <vector>

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/CommonView/CMTAltertValue.h"
#include "ViewController/CommonView/CMTButtonValue.h"
#include "ViewController/CommonView/CMTGestureRecognizer.h"
#include "ViewController/CommonView/GenderView.h"
#include "ViewController/CommonView/UserPageControl.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

// The expectation {"H2", "H1"} only holds if each button keeps the Dict it was given apart from
// rows, because rows is reassigned and shrunk before either click.
TEST(CMTButtonValue, EachButtonFiresWithTheRecordItWasGivenAfterItsListWasReplaced) {
    QWidget list;
    std::vector<Dict> rows = {{{"houseId", "H1"}}, {{"houseId", "H2"}}};
    std::vector<std::string> called;
    std::vector<CMTButtonValue*> buttons;
    list.resize(160, 50);
    for (const Dict& row : rows) {
        auto* button = new CMTButtonValue(&list);
        // Buttons sit at x 10 and 85, so the second ends at 145 and both fit in the 160-wide list.
        button->setGeometry(10 + 75 * int(buttons.size()), 10, 60, 30);
        button->setText(QStringLiteral("拨打"));
        button->setTitleColor(QColor(255, 135, 49));
        button->setMyValue(row);
        // The handler reads the value from the button that fired rather than from rows; any_cast
        // to const Dict& throws std::bad_any_cast if something other than a Dict was stored.
        QObject::connect(button, &QAbstractButton::clicked, [button, &called] {
            called.push_back(std::any_cast<const Dict&>(button->myValue()).value("houseId", ""));
        });
        buttons.push_back(button);
    }
    list.show();
    saveScreenshot(&list, QStringLiteral("CMTButtonValue"));
    // The screen's next reply replaces its rows while the buttons still show.
    rows = {{{"houseId", "H9"}}};
    // Releasing the old capacity means nothing can still be read from the earlier two rows, so the
    // clicks can only see what each button kept.
    rows.shrink_to_fit();
    // Clicked in reverse order, so the result also shows each button answers with its own row and
    // not with its position.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(called, (std::vector<std::string>{"H2", "H1"}));
    // The float set with setValue is a separate slot from myValue, and setting it leaves myValue2
    // empty.
    buttons[0]->setValue(2.5f);
    EXPECT_EQ(buttons[0]->Value(), 2.5f);
    EXPECT_FALSE(buttons[0]->myValue2().has_value());
}

TEST(CMTAltertValue, TheAnswerComesWithTheObjectItConcerns) {
    struct Asker : uikit::AlertViewDelegate {
        std::string heard;
        void alertViewClickedButtonAtIndex(uikit::AlertView* alert, int index) override {
            // The static_cast relies on this delegate only being given CMTAltertValue instances;
            // index 1 is the first of the other buttons, after the cancel button at 0.
            heard = std::any_cast<std::string>(static_cast<CMTAltertValue*>(alert)->myValue()) + ":" +
                    std::to_string(index);
        }
    } asker;
    uikit::Window window;
    window.makeKeyAndVisible();
    auto* alert = new CMTAltertValue(QString(), QStringLiteral("删除这条记录吗？"), &asker, QStringLiteral("取消"),
                                     {QStringLiteral("确定")});
    {
        std::string record = "R7";
        alert->setMyValue(record);
    }
    alert->show();
    saveScreenshot(&window, QStringLiteral("CMTAltertValue"));
    auto* confirm = window.findChild<QWidget*>(QStringLiteral("alertButton1"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    // Pending events are processed before the check so an answer delivered after the click still
    // counts.
    pumpPending();
    EXPECT_EQ(asker.heard, "R7:1");
}

TEST(CMTGestureRecognizer, AHeldPressOrARightClickIsALongPressAndAShortOrMovedOneIsNot) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> press;
        bool recognized;
    };
    // Each pointer case waits the same 650 ms, so only holding in place separates the recognized
    // press from the short and moved ones; the two context-menu events come from a right click and
    // from the keyboard.
    const std::vector<Case> cases = {
        {"held", [](QWidget* w) { QTest::mousePress(w, Qt::LeftButton, {}, {20, 20}); QTest::qWait(650); QTest::mouseRelease(w, Qt::LeftButton, {}, {20, 20}); }, true},
        {"short", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, {20, 20}); QTest::qWait(650); }, false},
        {"moved away", [](QWidget* w) { QTest::mousePress(w, Qt::LeftButton, {}, {20, 20}); QTest::mouseMove(w, {60, 20}); QTest::qWait(650); QTest::mouseRelease(w, Qt::LeftButton, {}, {60, 20}); }, false},
        {"right click", [](QWidget* w) { QContextMenuEvent event(QContextMenuEvent::Mouse, {20, 20}, w->mapToGlobal(QPoint(20, 20))); QCoreApplication::sendEvent(w, &event); }, true},
        {"menu key", [](QWidget* w) { QContextMenuEvent event(QContextMenuEvent::Keyboard, {20, 20}, w->mapToGlobal(QPoint(20, 20))); QCoreApplication::sendEvent(w, &event); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget tile;
        tile.resize(100, 100);
        tile.show();
        // Parented to the tile, the recognizer is destroyed with it at the end of each iteration,
        // so no connection carries over to the next case.
        auto* longPress = new CMTGestureRecognizer(&tile);
        longPress->setMyValue(std::string("C002"));
        std::vector<std::string> heard;
        QObject::connect(longPress, &CMTGestureRecognizer::recognized, [&](CMTGestureRecognizer* r) {
            heard.push_back(std::any_cast<std::string>(r->myValue()));
        });
        c.press(&tile);
        EXPECT_EQ(heard, c.recognized ? std::vector<std::string>{"C002"} : std::vector<std::string>{});
    }
}

TEST(UserPageControl, AClickBesideTheCurrentDotOrAnArrowKeyMovesOnePage) {
    QWidget carousel;
    carousel.resize(320, 120);
    carousel.setStyleSheet(QStringLiteral("background: rgb(60, 110, 160);"));
    auto* dots = new UserPageControl(&carousel);
    dots->setGeometry(0, 84, 320, 36);
    dots->setNumberOfPages(4);
    dots->setActiveImage(QPixmap(8, 8));
    carousel.show();
    std::vector<int> pages;
    QObject::connect(dots, &UserPageControl::valueChanged, [&](int page) { pages.push_back(page); });
    // Clicks beside a dot step one page toward the click: right of 0 gives 1, right of 1 gives 2,
    // left of 2 gives 1; the first Left key gives 0 and the second, already at 0, emits nothing,
    // hence {1, 2, 1, 0}.
    QTest::mouseClick(dots, Qt::LeftButton, {}, dots->dotCentre(0) + QPoint(30, 0));
    QTest::mouseClick(dots, Qt::LeftButton, {}, dots->dotCentre(1) + QPoint(30, 0));
    QTest::mouseClick(dots, Qt::LeftButton, {}, dots->dotCentre(2) - QPoint(30, 0));
    QTest::keyClick(dots, Qt::Key_Left);
    QTest::keyClick(dots, Qt::Key_Left);
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 1, 0}));
    EXPECT_EQ(dots->currentPage(), 0);
    dots->setCurrentPage(3);
    // The current dot is solid white, the others paler, whatever images were set.
    const QImage image = carousel.grab().toImage();
    EXPECT_EQ(image.pixelColor(dots->mapTo(&carousel, dots->dotCentre(3))), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(dots->mapTo(&carousel, dots->dotCentre(0))), QColor(Qt::white));
    saveScreenshot(&carousel, QStringLiteral("UserPageControl"));
    // Cutting to 2 pages moves page 3 back to 1, the last one left.
    dots->setNumberOfPages(2);
    EXPECT_EQ(dots->currentPage(), 1) << "never past the last page";
}

TEST(GenderView, IsAPickerRowWhateverSizeItIsGivenAndShrinksThenCutsALongTitle) {
    QWidget host;
    host.resize(220, 100);
    host.setStyleSheet(QStringLiteral("background: white;"));
    QPixmap picture(20, 20);
    picture.fill(QColor(255, 135, 49));
    struct Case {
        QString title;
        int points;
        bool cut;
    };
    int y = 0;
    for (const Case& c : {Case{QStringLiteral("男"), 18, false},
                          Case{QStringLiteral("这是一个很长很长很长很长的标题"), 16, true}}) {
        auto* row = new GenderView(&host);
        // The row is asked for 320 by 10 but must report 200 by 44 either way; rows are stacked 50
        // apart so both show in the screenshot.
        row->setGeometry(0, y, 320, 10);
        row->setImage(picture);
        row->setTitle(c.title);
        EXPECT_EQ(row->size(), QSize(200, 44));
        EXPECT_EQ(row->accessibleName(), c.title);
        // The one-character title keeps 18-pixel text; the long one drops to 16 and, still too
        // long, is elided, so shownTitle differs from the title while accessibleName keeps it
        // whole.
        EXPECT_EQ(row->titleFont().pixelSize(), c.points);
        EXPECT_EQ(row->shownTitle() != c.title, c.cut);
        y += 50;
    }
    host.show();
    saveScreenshot(&host, QStringLiteral("GenderView"));
}

}  // namespace
}  // namespace briarton::test
