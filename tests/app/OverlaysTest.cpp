/*
 * Tests the Qt overlays that behave like alert views and action sheets, the progress overlay, and
 * the image button. A fixture makes an Answering screen the root of a visible window. That screen
 * records each delegate callback it receives as a string, so the tests check the exact order of
 * clicks and dismissals. The tests find overlays by object name inside the window, so those names
 * are part of what is tested. A parameterised suite checks wrapping, scrolling and button
 * placement for alerts of growing length.
 */
#include <functional>
#include <string>
#include <vector>

#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/ActionSheet.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "Platform/Qt/UIKit/Window.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

using uikit::ActionSheet;
using uikit::AlertView;

// A screen that answers alerts and sheets as their delegate and writes down what it heard.
class Answering : public BaseViewController, public uikit::AlertViewDelegate, public uikit::ActionSheetDelegate {
public:
    // Entries are "clicked tag:index", "dismissed tag:index" or "sheet index", in the order the
    // calls arrive.
    std::vector<std::string> heard;
    void alertViewClickedButtonAtIndex(AlertView* alert, int index) override {
        heard.push_back("clicked " + std::to_string(alert->tag()) + ":" + std::to_string(index));
    }
    void alertViewDidDismissWithButtonIndex(AlertView* alert, int index) override {
        heard.push_back("dismissed " + std::to_string(alert->tag()) + ":" + std::to_string(index));
    }
    void actionSheetClickedButtonAtIndex(ActionSheet*, int index) override {
        heard.push_back("sheet " + std::to_string(index));
    }
};

// Makes the Answering screen the root of a shown window; find looks up a window child by object
// name and returns null when there is none.
struct OverlayFixture : ::testing::Test {
    OverlayFixture() {
        screen = new Answering;
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
    }
    template <typename T>
    T* find(const char* name) {
        return window.findChild<T*>(QString::fromLatin1(name));
    }

    // Declared before screen, so the window exists when the constructor installs the screen.
    uikit::Window window;
    Answering* screen;
};

// The cancel button takes index 0 and the others follow it. The message is shown as plain text, so
// the bold tags stay visible. A click calls the delegate's clicked and then dismissed methods with
// the alert's tag.
TEST_F(OverlayFixture, AlertAnswersThroughItsDelegateWithoutBlockingAndShowsMarkupAsText) {
    auto* alert = new AlertView(QString(), QStringLiteral("<b>此功能需要注册，现在注册吗？</b>"), screen,
                                QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->setTag(102);
    QPointer<AlertView> alive = alert;
    alert->show();  // returns at once
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    auto* message = find<QLabel>("alertMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(find<QLabel>("alertTitle"), nullptr) << "an empty title shows no title line";
    saveScreenshot(&window, QStringLiteral("alert"));

    auto* confirm = find<QPushButton>("alertButton1");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("确定"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"clicked 102:1", "dismissed 102:1"}));
    // The alert deletes itself only once the event loop runs, and the QPointer turns null then.
    ASSERT_TRUE(pumpUntil([&] { return alive.isNull(); }));
}

// Deleting the delegate before the click must not break the alert; the signal still reports index
// 0, its only button.
TEST_F(OverlayFixture, AlertForgetsADelegateThatIsGone) {
    auto* other = new Answering;
    auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("请选择小区"), other, QStringLiteral("确定"));
    int dismissedWith = -1;
    QObject::connect(alert, &AlertView::didDismissWithButtonIndex, [&](int index) { dismissedWith = index; });
    alert->show();
    delete other;
    QTest::mouseClick(find<QPushButton>("alertButton0"), Qt::LeftButton);
    EXPECT_EQ(dismissedWith, 0);
}

TEST_F(OverlayFixture, AlertsStayAboveScreensPresentedAfterThem) {
    auto* alert = new AlertView(QString(), QStringLiteral("网络请求失败，请重试"), nullptr, QStringLiteral("确定"));
    alert->show();
    screen->presentViewController(new BaseViewController, false);
    QWidget* overlay = alert->overlay();
    ASSERT_NE(overlay, nullptr);
    // 160,284 is the centre of the 320x568 window. After the later presentation, the widget there
    // still belongs to the alert's overlay.
    EXPECT_EQ(window.childAt(160, 284)->window(), &window);
    EXPECT_TRUE(overlay->isAncestorOf(window.childAt(160, 284)) || window.childAt(160, 284) == overlay);
}

// An alert with a message of some length and some buttons, in the phone's 320x568 window.
struct LongAlertCase {
    const char* name;
    // The number of times the sample sentence is repeated in the message.
    int sentences;
    // The total number of buttons, including cancel; the test adds buttons - 1 others.
    int buttons;
    bool fitsWhole;  // the whole message shows at once; otherwise it scrolls within the window
};

// The overlay fixture combined with a LongAlertCase parameter.
class LongAlerts : public OverlayFixture, public ::testing::WithParamInterface<LongAlertCase> {};

TEST_P(LongAlerts, ShowTheWholeMessageWrappedAndKeepTheirButtonsInTheWindow) {
    const LongAlertCase& c = GetParam();
    QString message;
    for (int i = 0; i < c.sentences; ++i) {
        message += QStringLiteral("第%1条：您的报修单已受理，维修人员将在两个工作日内与您联系，请保持电话畅通。").arg(i + 1);
    }
    QStringList others;
    // Starts at 1 because the cancel button is index 0.
    for (int i = 1; i < c.buttons; ++i) {
        others << QStringLiteral("按钮%1").arg(i);
    }
    auto* alert = new AlertView(QStringLiteral("提示"), message, screen, QStringLiteral("取消"), others);
    alert->show();
    pumpPending();
    saveScreenshot(&window, QStringLiteral("alert-long-%1").arg(QString::fromLatin1(c.name)));

    auto* label = find<QLabel>("alertMessage");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    // The label must be at least as tall as its wrapped text needs at its width; otherwise lines
    // are clipped.
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the wrapped text is cut";
    const QRect windowRect = window.rect();
    for (int i = 0; i < c.buttons; ++i) {
        auto* button = find<QPushButton>(QStringLiteral("alertButton%1").arg(i).toLatin1().constData());
        ASSERT_NE(button, nullptr) << i;
        EXPECT_TRUE(button->isVisible()) << i;
        // Each button lies wholly inside the window, and its visible region is its whole rect, so
        // nothing covers it.
        EXPECT_TRUE(windowRect.contains(QRect(button->mapTo(&window, QPoint(0, 0)), button->size()))) << i;
        EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect()) << "button " << i << " is covered or cut";
    }

    const QRect shown = label->visibleRegion().boundingRect();
    if (c.fitsWhole) {
        EXPECT_EQ(shown, label->rect()) << "the message is cut although the window has room for it";
        return;
    }
    // Too long for the window: it scrolls, and its last line can be brought into view.
    EXPECT_LT(shown.height(), label->height());
    EXPECT_GT(shown.height(), 100) << "the message gets the room the window has";
    QAbstractScrollArea* scroller = nullptr;
    // Walks up the parents to the nearest scroll area holding the label.
    for (QWidget* up = label->parentWidget(); up && !scroller; up = up->parentWidget()) {
        scroller = qobject_cast<QAbstractScrollArea*>(up);
    }
    ASSERT_NE(scroller, nullptr) << "a message taller than the window cannot be read to its end";
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    pumpPending();
    // At the scroll maximum, the label's bottom edge is in view.
    EXPECT_EQ(label->visibleRegion().boundingRect().bottom(), label->rect().bottom());
    saveScreenshot(&window, QStringLiteral("alert-long-%1-scrolled").arg(QString::fromLatin1(c.name)));
}

// The last argument names each instance after the case's name field.
INSTANTIATE_TEST_SUITE_P(Messages, LongAlerts,
                         ::testing::Values(LongAlertCase{"OneSentence", 1, 1, true},
                                           LongAlertCase{"SixLines", 2, 2, true},
                                           LongAlertCase{"HalfAWindow", 6, 3, true},
                                           LongAlertCase{"ManyWindows", 40, 2, false},
                                           LongAlertCase{"ManyWindowsThreeButtons", 40, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no destructive title, the two other buttons take 0 and 1 and cancel comes last at 2. The
// click at (160, 40) on the sheet lands outside its buttons and reports the cancel index.
TEST_F(OverlayFixture, ActionSheetNumbersDestructiveOthersThenCancelAndAnOutsideTouchCancels) {
    auto* sheet = new ActionSheet(QString(), screen, QStringLiteral("取消"), QString(),
                                  {QStringLiteral("拍照"), QStringLiteral("相册")});
    EXPECT_EQ(sheet->numberOfButtons(), 3);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), QStringLiteral("相册"));
    sheet->showInView(screen);
    saveScreenshot(&window, QStringLiteral("action_sheet"));
    QTest::mouseClick(find<QWidget>("actionSheet"), Qt::LeftButton, {}, QPoint(160, 40));
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"sheet 2"}));

    // A sheet whose only other button takes index 0; clicking it reports 0.
    auto* second = new ActionSheet(QString(), screen, QStringLiteral("取消"), QString(), {QStringLiteral("相册")});
    second->showInView(screen);
    QTest::mouseClick(find<QPushButton>("actionSheetButton0"), Qt::LeftButton);
    EXPECT_EQ(screen->heard.back(), "sheet 0");
}

// A second showOn on the same host reuses one overlay, which is named progressOverlay and covers
// the host's rect.
TEST_F(OverlayFixture, ProgressOverlayIsOnePerHostAndTakesEveryTouch) {
    auto* button = new QPushButton(QStringLiteral("提交"), screen);
    button->setGeometry(100, 200, 120, 44);
    button->show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    uikit::ProgressOverlay::showOn(screen);
    uikit::ProgressOverlay* second = uikit::ProgressOverlay::showOn(screen, QStringLiteral("正在提交"));
    EXPECT_EQ(uikit::ProgressOverlay::of(screen), second);
    EXPECT_EQ(screen->findChildren<uikit::ProgressOverlay*>(QStringLiteral("progressOverlay")).size(), 1);
    EXPECT_EQ(second->geometry(), screen->rect());
    saveScreenshot(&window, QStringLiteral("progress_overlay"));

    // The overlay lies over the button, so the widget at the button's point is the overlay, and
    // clicking there never reaches the button.
    QWidget* under = window.childAt(button->mapTo(&window, QPoint(10, 10)));
    EXPECT_EQ(under, second) << "the overlay, not the button, receives the touch";
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&window, button->mapTo(&window, QPoint(10, 10))));
    EXPECT_EQ(clicks, 0);

    // hideFrom returns true only when an overlay was there to hide, so a second call returns
    // false.
    EXPECT_TRUE(uikit::ProgressOverlay::hideFrom(screen));
    EXPECT_FALSE(uikit::ProgressOverlay::hideFrom(screen));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(OverlayFixture, ProgressOverlayHeldByTwoStaysUntilBothLetGo) {
    // Each hold adds a holder to the one overlay; it stays visible until every holder has called
    // release.
    uikit::ProgressOverlay* first = uikit::ProgressOverlay::hold(screen);
    uikit::ProgressOverlay* second = uikit::ProgressOverlay::hold(screen);
    EXPECT_EQ(first, second) << "one overlay per host, however many wait behind it";
    EXPECT_EQ(screen->findChildren<uikit::ProgressOverlay*>(QStringLiteral("progressOverlay")).size(), 1);

    first->release();
    EXPECT_EQ(uikit::ProgressOverlay::of(screen), second) << "it went while one still held it";
    EXPECT_TRUE(second->isVisible());
    second->release();
    EXPECT_EQ(uikit::ProgressOverlay::of(screen), nullptr);
    EXPECT_FALSE(second->isVisible());

    // A hold after the last one went shows a new overlay.
    uikit::ProgressOverlay* again = uikit::ProgressOverlay::hold(screen);
    EXPECT_TRUE(again->isVisible());
    again->release();
}

// Blocks run in the order they were added for their event, and TouchDown fires before
// TouchUpInside in a click.
TEST(ImageButton, RemovingBlocksForAMaskRemovesAllOfThemAndLeavesOtherMasks) {
    uikit::ImageButton button;
    button.resize(60, 40);
    std::vector<std::string> ran;
    button.addActionCompletionBlock([&](QObject*) { ran.push_back("up-1"); }, uikit::ControlEventTouchUpInside);
    button.addActionCompletionBlock([&](QObject*) { ran.push_back("up-2"); }, uikit::ControlEventTouchUpInside);
    button.addActionCompletionBlock([&](QObject* sender) { ran.push_back(sender == &button ? "down" : "?"); },
                                    uikit::ControlEventTouchDown);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(ran, (std::vector<std::string>{"down", "up-1", "up-2"}));

    ran.clear();
    // Removing the TouchUpInside mask removes both of its blocks but keeps the TouchDown block.
    button.removeActionCompletionBlocksForControlEvents(uikit::ControlEventTouchUpInside);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(ran, (std::vector<std::string>{"down"}));
}

TEST(ImageButton, ReleaseOutsideIsNotAClick) {
    uikit::ImageButton button;
    button.resize(60, 40);
    std::vector<std::string> ran;
    button.addActionCompletionBlock([&](QObject*) { ran.push_back("inside"); }, uikit::ControlEventTouchUpInside);
    button.addActionCompletionBlock([&](QObject*) { ran.push_back("outside"); }, uikit::ControlEventTouchUpOutside);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // The release at x = 200 lies beyond the 60-wide button, so only the outside block runs.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(ran, (std::vector<std::string>{"outside"}));
}

// The title stands where its alignment and insets put it, but whole inside the button: an inset
// that moves it past an edge stops it there.
TEST(ImageButton, TheTitleStandsWholeInsideTheButtonWhereverItsInsetsMoveIt) {
    // Expected left edge as a function of the title width w. For example, take w = 34. Centred
    // gives (80-34)/2 = 23. A right inset of -10 widens the area to 90, giving (90-34)/2 = 28. An
    // inset of -80 would push the title past the right edge, so it stops at 80-34 = 46.
    const struct {
        const char* name;
        QMargins insets;
        Qt::Alignment alignment;
        std::function<int(int width)> left;  // of the title, in a button 80 wide
    } cases[] = {
        {"centred", {}, Qt::AlignHCenter, [](int w) { return (80 - w) / 2; }},
        {"moved right within the button", {0, 0, -10, 0}, Qt::AlignHCenter, [](int w) { return (90 - w) / 2; }},
        {"moved right past the edge", {0, 0, -80, 0}, Qt::AlignHCenter, [](int w) { return 80 - w; }},
        {"moved left past the edge", {-80, 0, 0, 0}, Qt::AlignHCenter, [](int) { return 0; }},
        {"right aligned past the edge", {0, 0, -20, 0}, Qt::AlignRight, [](int w) { return 80 - w; }},
        {"left aligned", {6, 0, 0, 0}, Qt::AlignLeft, [](int) { return 6; }},
    };
    for (const auto& c : cases) {
        uikit::ImageButton button;
        button.resize(80, 40);
        QFont font = button.font();
        font.setPixelSize(17);
        button.setFont(font);
        button.setText(QStringLiteral("须知"));
        button.setTitleEdgeInsets(c.insets);
        button.setContentHorizontalAlignment(c.alignment);
        // The expected width comes from the button's own metrics after the 17 px font is set, so
        // it matches whatever font is in use.
        const int width = button.fontMetrics().horizontalAdvance(button.text());
        const QRect title = button.titleRect();
        EXPECT_EQ(title.width(), width) << c.name;
        EXPECT_TRUE(button.rect().contains(title)) << c.name;
        EXPECT_EQ(title.left(), c.left(width)) << c.name;
    }
}

}  // namespace
}  // namespace briarton::test
