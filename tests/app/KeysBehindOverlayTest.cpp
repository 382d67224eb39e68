// No key reaches anything behind an overlay. Each kind of overlay (the navigation's waiting overlay,
// the door-opening overlay, alerts, action sheets, bottom sheets, the first-run guide, the start-up
// advertisement, the photo chooser, a usage tip, the rental filters' drop-downs, the bill's month
// picker) keeps keys, typed text, Tab and shortcuts from what it covers, and gives the focus back
// when it goes; an alert and an action sheet answer their keys as a desktop dialog does (Escape, Return, Tab round their buttons); screens against a server
// that holds its reply: while the overlay shows, the keys a resident presses open, close and send
// nothing (a list's Return opened the chosen row's screen under the overlay, twice with Space), and
// after the reply they work again where the resident left off; and screens under an alert, an
// action sheet or a picker: the keys change nothing beneath (Space on the focused button asked
// again, Tab walked the covered form) while a picker's own keys still turn it; and each picker of the
// screens cancels when Return is pressed on its 取消 reached by Tab.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/ActionSheet.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/BottomSheet.h"
#include "Platform/Qt/UIKit/OverlayBackdrop.h"
#include "Platform/Qt/UIKit/PictureOverlay.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Account/AccountDetailViewController.h"
#include "ViewController/Account/PersonalInformationRootViewController.h"
#include "ViewController/Account/SettingRootViewController.h"
#include "ViewController/Account/UserHouseListViewController.h"
#include "ViewController/CommonView/CommonPickerView.h"
#include "ViewController/CommonView/DatePickerView.h"
#include "ViewController/CommonView/PhotoIntake.h"
#include "ViewController/Guide/IphoneGuideViewController.h"
#include "ViewController/Home/AdvertisingViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalDetailViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalListViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalNewViewController.h"
#include "ViewController/Home/HouseRental/MyHouseListViewController.h"
#include "ViewController/Home/ServiceAppointment/NewComplainViewController.h"
#include "ViewController/Home/ServiceAppointment/NewReportViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"
#include "ViewController/Home/visitor/VisitorRootViewController.h"
#include "ViewController/Tenement/Bill/MonthPickerSheet.h"
#include "app/AccountScreenTest.h"

namespace briarton::test {
namespace {

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// What a resident presses at a screen that seems stuck: a row chosen and opened, twice, arrows,
// fields left by Tab, the screen left by Escape and by Alt+Left.
const Key kKeys[] = {{Qt::Key_Down},   {Qt::Key_Return}, {Qt::Key_Space},  {Qt::Key_Up},
                     {Qt::Key_Left},   {Qt::Key_Right},  {Qt::Key_Escape}, {Qt::Key_Left, Qt::AltModifier},
                     {Qt::Key_Tab},    {Qt::Key_Return}, {Qt::Key_Space},  {Qt::Key_Backtab, Qt::ShiftModifier},
                     {Qt::Key_Return}, {Qt::Key_Space}};

// What a resident presses at an alert or an action sheet that it leaves unanswered: arrows, the
// screen left by Alt+Left, its buttons walked by Tab both ways and arrows, a letter.
const std::vector<Key> kChoiceKeys = {{Qt::Key_Down}, {Qt::Key_Up},  {Qt::Key_Left},  {Qt::Key_Right},
                                      {Qt::Key_Left, Qt::AltModifier}, {Qt::Key_F5}, {Qt::Key_Tab},
                                      {Qt::Key_Down}, {Qt::Key_Tab}, {Qt::Key_Backtab, Qt::ShiftModifier},
                                      {Qt::Key_Up},   {Qt::Key_Tab}, {Qt::Key_Tab},   {Qt::Key_Tab},
                                      {Qt::Key_X}};

// A key as the keyboard sends it: to the window's focus, through the shortcuts first.
void press(QWidget& window, const Key& key) { QTest::keyClick(window.windowHandle(), key.key, key.modifiers); }

void pressEach(QWidget& window, const std::vector<Key>& keys) {
    for (const Key& key : keys) {
        press(window, key);
    }
}

void pressAll(QWidget& window) {
    for (const Key& key : kKeys) {
        press(window, key);
    }
}

// Each key sent straight to the widget, as if the focus had stayed on it.
void pressAllAt(QWidget* widget) {
    for (const Key& key : kKeys) {
        QTest::keyClick(widget, key.key, key.modifiers);
    }
}

int shownLayers(const QWidget& window) {
    int shown = 0;
    for (const auto* layer : window.findChildren<uikit::OverlayBackdrop*>()) {
        shown += layer->isVisible();
    }
    return shown;
}

::testing::AssertionResult activate(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window) ? ::testing::AssertionSuccess()
                                                : ::testing::AssertionFailure() << "the window never became active";
}

// ---- the kinds of overlay, on a screen with a field, a shortcut of its own and one of the window

struct OverlayKind {
    const char* name;
    // Puts the overlay over the window's screen; returns the layer, or the part of it that hides it.
    std::function<QWidget*(uikit::Window&, QWidget& screen)> show;
    std::function<void(QWidget* layer)> hide;
    // What the resident presses at it: every key of kKeys and a letter, or those it leaves unanswered.
    std::vector<Key> keys;
    // The screen it comes over, when not a plain one.
    std::function<BaseViewController*()> screen{};
};

void PrintTo(const OverlayKind& kind, std::ostream* out) { *out << kind.name; }

std::vector<Key> typed(std::vector<Key> keys) {
    keys.push_back({Qt::Key_X});
    return keys;
}
const std::vector<Key> kEveryKey = typed({std::begin(kKeys), std::end(kKeys)});

// At the first-run guide, as on its first page: digits and letters of the login's fields, Return
// that logged in, Tab and Space that opened 重置密码, arrows; Tab reaches its own button, which
// Return or Space would press.
const std::vector<Key> kGuideKeys = {{Qt::Key_1},    {Qt::Key_3},     {Qt::Key_8},  {Qt::Key_Return},
                                     {Qt::Key_Space}, {Qt::Key_Escape}, {Qt::Key_Down}, {Qt::Key_Up},
                                     {Qt::Key_Left}, {Qt::Key_Right}, {Qt::Key_Left, Qt::AltModifier},
                                     {Qt::Key_Tab},  {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Tab},
                                     {Qt::Key_X},    {Qt::Key_Down}};

// At the photo chooser: arrows and Tab round all of its parts, and a letter into its name field.
// Return and Escape answer it.
std::vector<Key> chooserKeys() {
    std::vector<Key> keys = {{Qt::Key_Down}, {Qt::Key_Up}};
    keys.insert(keys.end(), 14, Key{Qt::Key_Tab});
    keys.insert(keys.end(), 3, Key{Qt::Key_Backtab, Qt::ShiftModifier});
    keys.push_back({Qt::Key_X});
    return keys;
}

int libraryButton() { return PhotoIntake::cameraAvailable() ? 1 : 0; }

// At a rental filter's drop-down: its rows walked by the arrows, Tab both ways, F5, the screen left by
// Alt+Left, a letter. Return and Space choose a row, Escape closes it.
const std::vector<Key> kDropDownKeys = {{Qt::Key_Down}, {Qt::Key_Down},  {Qt::Key_Up},  {Qt::Key_Left},
                                        {Qt::Key_Right}, {Qt::Key_Tab}, {Qt::Key_Backtab, Qt::ShiftModifier},
                                        {Qt::Key_F5},   {Qt::Key_Left, Qt::AltModifier}, {Qt::Key_X}};

// At the bill's month wheels: turned, Tab round its buttons both ways and the arrows on them, a letter.
// Return and Escape answer it, and Space its focused button.
const std::vector<Key> kMonthKeys = {{Qt::Key_Down}, {Qt::Key_Right}, {Qt::Key_Up}, {Qt::Key_Tab},
                                     {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Tab}, {Qt::Key_Tab},
                                     {Qt::Key_Left}, {Qt::Key_Left, Qt::AltModifier}, {Qt::Key_X}};

// A rental filter's drop-down, opened over the listing as its filter button opens it.
OverlayKind dropDownKind(const char* name, void (HouseRentalListViewController::*open)(),
                         RentalDropDownList* (*dropDown)(const HouseRentalListViewController&)) {
    return {name,
            [open, dropDown](uikit::Window&, QWidget& screen) -> QWidget* {
                auto& list = static_cast<HouseRentalListViewController&>(screen);
                (list.*open)();
                RentalDropDownList* shown = dropDown(list);
                return shown ? shown->parentWidget() : nullptr;
            },
            // A tap on the filter bar, above the list, closes it.
            [](QWidget* layer) { QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(10, 10)); }, kDropDownKeys,
            [] { return new HouseRentalListViewController; }};
}

const OverlayKind kKinds[] = {
    {"Waiting", [](uikit::Window&, QWidget& screen) -> QWidget* { return uikit::ProgressOverlay::hold(&screen); },
     [](QWidget* layer) { qobject_cast<uikit::ProgressOverlay*>(layer)->release(); }, kEveryKey},
    {"DoorOpening",
     [](uikit::Window& window, QWidget&) -> QWidget* {
         auto* layer = new uikit::PictureOverlay(&window, Qt::black);
         window.addOverlay(layer);
         return layer;
     },
     [](QWidget* layer) {
         layer->hide();
         layer->deleteLater();
     },
     kEveryKey},
    {"Alert",
     [](uikit::Window& window, QWidget&) -> QWidget* {
         auto* alert = new uikit::AlertView(QString(), QStringLiteral("您确定退出吗？"), nullptr, QStringLiteral("取消"),
                                            {QStringLiteral("确定")});
         alert->showIn(&window);
         return alert->overlay();
     },
     [](QWidget* layer) { layer->findChild<uikit::ChoiceOverlay*>()->dismissWithClickedButtonIndex(0); }, kChoiceKeys},
    {"ActionSheet",
     [](uikit::Window&, QWidget& screen) -> QWidget* {
         auto* sheet = new uikit::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                              {QStringLiteral("拍照"), QStringLiteral("相册")});
         sheet->showInView(&screen);
         return sheet->overlay();
     },
     [](QWidget* layer) { layer->findChild<uikit::ChoiceOverlay*>()->dismissWithClickedButtonIndex(2); }, kChoiceKeys},
    // A panel with buttons of its own, which Tab reaches.
    {"BottomSheet",
     [](uikit::Window&, QWidget& screen) -> QWidget* {
         auto* panel = new QWidget(&screen);
         panel->setObjectName(QStringLiteral("panel"));
         panel->resize(320, 100);
         new QPushButton(QStringLiteral("取消"), panel);
         (new QPushButton(QStringLiteral("确认"), panel))->move(200, 0);
         uikit::BottomSheet::present(panel, &screen);
         return panel->parentWidget();
     },
     [](QWidget* layer) { uikit::BottomSheet::dismiss(layer->findChild<QWidget*>(QStringLiteral("panel"))); },
     kEveryKey},
    // Laid over the login at the first start.
    {"FirstRunGuide",
     [](uikit::Window&, QWidget& screen) -> QWidget* {
         auto* guide = new IphoneGuideViewController;
         guide->showOverView(&screen);
         return guide;
     },
     [](QWidget* guide) { qobject_cast<IphoneGuideViewController*>(guide)->startServiceBtn(nullptr); }, kGuideKeys},
    // Over the window for a while after a login; it answers no key.
    {"StartUpAdvertisement",
     [](uikit::Window&, QWidget& screen) -> QWidget* {
         auto* advertisement = new AdvertisingViewController;
         advertisement->setRunningTime(QStringLiteral("600"));
         advertisement->showOverWindowOf(&screen);
         return advertisement;
     },
     [](QWidget* advertisement) { qobject_cast<AdvertisingViewController*>(advertisement)->removeTheView(); },
     kEveryKey},
    // The kept file chooser, from the photo sheet's 相册: the sheet goes as the chooser comes.
    {"PhotoChooser",
     [](uikit::Window& window, QWidget& screen) -> QWidget* {
         auto* intake = new PhotoIntake(qobject_cast<BaseViewController*>(&screen));
         intake->offer();
         pumpPending();
         // The sheet opens once the camera's worker has said whether there is a camera.
         pumpUntil([&window] { return window.findChild<QAbstractButton*>(QStringLiteral("actionSheetButton0")) != nullptr; });
         auto* library = window.findChild<QAbstractButton*>(QStringLiteral("actionSheetButton%1").arg(libraryButton()));
         if (!library) {
             return nullptr;
         }
         QTest::mouseClick(library, Qt::LeftButton);
         pumpPending();
         return intake->fileDialog();
     },
     [](QWidget* chooser) { qobject_cast<QFileDialog*>(chooser)->reject(); }, chooserKeys()},
    dropDownKind("RentalPriceDropDown", &HouseRentalListViewController::priceAction,
                 [](const HouseRentalListViewController& list) -> RentalDropDownList* { return list.priceDropDown(); }),
    dropDownKind("RentalRoomDropDown", &HouseRentalListViewController::houseTypeAction_clicked,
                 [](const HouseRentalListViewController& list) -> RentalDropDownList* { return list.roomDropDown(); }),
    // The bill's month picker, as its month row opens it; its 取消 takes it away.
    {"BillMonthPicker",
     [](uikit::Window&, QWidget& screen) -> QWidget* {
         auto* picker = new MonthPickerSheet(&screen);
         QObject::connect(picker, &MonthPickerSheet::cancelled, picker, &MonthPickerSheet::hideSheet);
         picker->showSheet();
         return picker->isShown() ? picker->parentWidget() : nullptr;
     },
     [](QWidget* layer) { QTest::mouseClick(layer->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton); },
     kMonthKeys},
    // 使用提示 over an empty report list: the first key takes it away and goes no further.
    {"UsageTip",
     [](uikit::Window&, QWidget& screen) -> QWidget* {
         auto* list = new ReportListViewController;
         list->setParent(&screen);
         list->loadViewIfNeeded();
         return list->guideBg();
     },
     [](QWidget* tip) {
         if (tip && tip->isVisible()) {
             QTest::mouseClick(tip, Qt::LeftButton);
         }
     },
     {{Qt::Key_Space}}},
};

class CoveredScreen : public ::testing::Test {
protected:
    explicit CoveredScreen(BaseViewController* made = nullptr) {
        screen = made ? made : new BaseViewController;
        field = new QLineEdit(screen);
        field->setGeometry(20, 100, 200, 30);
        next = new QLineEdit(screen);
        next->setGeometry(20, 150, 200, 30);
        auto* save = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), screen);
        QObject::connect(save, &QShortcut::activated, [this] { ++saved; });
        auto* back = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
        QObject::connect(back, &QShortcut::activated, [this] { ++wentBack; });
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
    }

    uikit::Window window;
    BaseViewController* screen;
    QLineEdit* field;
    QLineEdit* next;
    int saved = 0;
    int wentBack = 0;
};

class CoveredKeys : public CoveredScreen, public ::testing::WithParamInterface<OverlayKind> {
protected:
    CoveredKeys() : CoveredScreen(GetParam().screen ? GetParam().screen() : nullptr) {}
};

TEST_P(CoveredKeys, TakeTheKeyboardWhileShownAndGiveTheFocusBack) {
    ASSERT_TRUE(activate(window));
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, QStringLiteral("ab"));
    field->setCursorPosition(1);

    QPointer<QWidget> layer = GetParam().show(window, *screen);
    ASSERT_TRUE(layer) << "no layer came";
    pumpPending();
    EXPECT_NE(QApplication::focusWidget(), field) << "the covered field keeps the focus";
    pressAllAt(field);
    QTest::keyClicks(field, QStringLiteral("x"));
    press(window, {Qt::Key_S, Qt::ControlModifier});
    pressEach(window, GetParam().keys);
    pumpPending();
    EXPECT_EQ(field->text(), QStringLiteral("ab")) << "typed under the overlay";
    EXPECT_EQ(field->cursorPosition(), 1);
    EXPECT_EQ(saved, 0) << "the screen's shortcut answered under the overlay";
    EXPECT_EQ(wentBack, 0) << "the window's Escape answered under the overlay";
    EXPECT_FALSE(next->hasFocus()) << "Tab led out of the overlay";
    saveScreenshot(&window, QStringLiteral("keys-covered-%1").arg(QString::fromLatin1(GetParam().name)));

    GetParam().hide(layer);
    pumpPending();
    EXPECT_EQ(QApplication::focusWidget(), field) << "the focus did not come back";
    EXPECT_FALSE(field->hasSelectedText());
    press(window, {Qt::Key_X});
    press(window, {Qt::Key_S, Qt::ControlModifier});
    press(window, {Qt::Key_Escape});
    EXPECT_EQ(field->text(), QStringLiteral("axb")) << "typing goes on where it stopped";
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(wentBack, 1);
    press(window, {Qt::Key_Tab});
    EXPECT_TRUE(next->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Overlays, CoveredKeys, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<OverlayKind>& info) { return std::string(info.param.name); });

// ---- an alert and an action sheet answer the keys as a desktop dialog does

// The layers as the screens ask: a question (取消 0, 确定 1, side by side), a message (确定 0) and
// the photo sheet (拍照 0, 相册 1, 取消 2).
uikit::ChoiceOverlay* askQuestion(uikit::Window& window) {
    auto* alert = new uikit::AlertView(QString(), QStringLiteral("您确定退出吗？"), nullptr, QStringLiteral("取消"),
                                       {QStringLiteral("确定")});
    alert->showIn(&window);
    return alert;
}

uikit::ChoiceOverlay* sayMessage(uikit::Window& window) {
    auto* alert = new uikit::AlertView(QString(), QStringLiteral("提交成功"), nullptr, QStringLiteral("确定"));
    alert->showIn(&window);
    return alert;
}

uikit::ChoiceOverlay* offerPhotoSources(uikit::Window&, QWidget& screen) {
    auto* sheet = new uikit::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                         {QStringLiteral("拍照"), QStringLiteral("相册")});
    sheet->showInView(&screen);
    return sheet;
}

struct ChoiceCase {
    const char* name;
    std::function<uikit::ChoiceOverlay*(uikit::Window&, QWidget& screen)> show;
    std::vector<Key> keys;
    // The button the keys answer.
    int answer;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

const Key kTab{Qt::Key_Tab};
const Key kBacktab{Qt::Key_Backtab, Qt::ShiftModifier};
const Key kSpace{Qt::Key_Space};
const Key kReturn{Qt::Key_Return};
const Key kEscape{Qt::Key_Escape};

auto alertOf(uikit::ChoiceOverlay* (*show)(uikit::Window&)) {
    return [show](uikit::Window& window, QWidget&) { return show(window); };
}

const ChoiceCase kChoices[] = {
    {"QuestionEscapeCancels", alertOf(askQuestion), {kEscape}, 0},
    {"QuestionReturnConfirms", alertOf(askQuestion), {kReturn}, 1},
    {"QuestionKeypadEnterConfirms", alertOf(askQuestion), {{Qt::Key_Enter, Qt::KeypadModifier}}, 1},
    {"QuestionTabReachesCancelFirst", alertOf(askQuestion), {kTab, kSpace}, 0},
    {"QuestionTabThenConfirm", alertOf(askQuestion), {kTab, kTab, kSpace}, 1},
    {"QuestionReturnAnswersTheFocusedButton", alertOf(askQuestion), {kTab, kReturn}, 0},
    {"QuestionTabGoesRound", alertOf(askQuestion), {kTab, kTab, kTab, kReturn}, 0},
    {"QuestionShiftTabFromTheLast", alertOf(askQuestion), {kBacktab, kSpace}, 1},
    {"QuestionShiftTabGoesBack", alertOf(askQuestion), {kTab, kTab, kBacktab, kReturn}, 0},
    {"QuestionEscapeCancelsFromConfirm", alertOf(askQuestion), {kTab, kTab, kEscape}, 0},
    {"MessageEscapeTakesItsButton", alertOf(sayMessage), {kEscape}, 0},
    {"MessageReturnTakesItsButton", alertOf(sayMessage), {kReturn}, 0},
    {"MessageTabStaysOnItsButton", alertOf(sayMessage), {kTab, kTab, kSpace}, 0},
    {"SheetEscapeCancels", offerPhotoSources, {kEscape}, 2},
    {"SheetTabReachesTheFirstItem", offerPhotoSources, {kTab, kReturn}, 0},
    {"SheetTabThenTheNext", offerPhotoSources, {kTab, kTab, kSpace}, 1},
    {"SheetShiftTabReachesCancel", offerPhotoSources, {kBacktab, kReturn}, 2},
    {"SheetTabGoesRound", offerPhotoSources, {kTab, kTab, kTab, kTab, kReturn}, 0},
};

class ChoiceKeys : public CoveredScreen, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceKeys, AnswerTheButtonAsADialogDoes) {
    const ChoiceCase& c = GetParam();
    ASSERT_TRUE(activate(window));
    field->setFocus(Qt::MouseFocusReason);
    QPointer<uikit::ChoiceOverlay> choice = c.show(window, *screen);
    QPointer<QWidget> layer = choice->overlay();
    std::vector<int> answers;
    QObject::connect(choice.data(), &uikit::ChoiceOverlay::clickedButtonAtIndex, [&](int index) { answers.push_back(index); });
    pumpPending();

    for (std::size_t i = 0; i + 1 < c.keys.size(); ++i) {
        press(window, c.keys[i]);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(layer && focus && (focus == layer || layer->isAncestorOf(focus)))
            << "the focus left the layer at key " << i;
        EXPECT_TRUE(answers.empty()) << "answered before the last key";
    }
    if (c.keys.size() > 1) {
        saveScreenshot(&window, QStringLiteral("keys-choice-%1").arg(QString::fromLatin1(c.name)));
    }
    press(window, c.keys.back());
    pumpPending();
    EXPECT_EQ(answers, std::vector<int>{c.answer});
    EXPECT_TRUE(!layer || !layer->isVisible()) << "the layer stayed";
    EXPECT_EQ(QApplication::focusWidget(), field) << "the focus did not come back";
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(wentBack, 0) << "the window's Escape answered too";
}

INSTANTIATE_TEST_SUITE_P(Layers, ChoiceKeys, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// An alert over a picker: the alert holds the keys, the picker's too (Tab goes round the alert's own
// button), and when it goes the focus is back on the picker's button, where Tab goes round the picker.
TEST_F(CoveredScreen, AnAlertOverAPickerHoldsTheKeysAndGivesThemBackToThePicker) {
    ASSERT_TRUE(activate(window));
    field->setFocus(Qt::MouseFocusReason);
    auto* panel = new QWidget(screen);
    panel->resize(320, 100);
    auto* cancel = new QPushButton(QStringLiteral("取消"), panel);
    auto* done = new QPushButton(QStringLiteral("确认"), panel);
    done->move(200, 0);
    int pressed = 0;
    for (QPushButton* button : {cancel, done}) {
        QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    }
    uikit::BottomSheet::present(panel, screen);
    pumpPending();
    press(window, {Qt::Key_Tab});
    ASSERT_EQ(QApplication::focusWidget(), cancel);

    auto* alert = new uikit::AlertView(QString(), QStringLiteral("开始时间不能晚于结束时间"), nullptr, QStringLiteral("确定"), {});
    alert->showIn(&window);
    QPointer<QWidget> layer = alert->overlay();
    pumpPending();
    EXPECT_EQ(QApplication::focusWidget(), layer.data());
    pressEach(window, kChoiceKeys);
    pressAllAt(cancel);
    press(window, {Qt::Key_X});
    pumpPending();
    EXPECT_EQ(pressed, 0) << "a key pressed the picker's button under the alert";
    EXPECT_EQ(field->text(), QString());
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(layer && focus && (focus == layer || layer->isAncestorOf(focus))) << "the focus left the alert";

    alert->dismissWithClickedButtonIndex(0);
    pumpPending();
    EXPECT_EQ(QApplication::focusWidget(), cancel) << "the focus did not come back to the picker";
    press(window, {Qt::Key_Tab});
    EXPECT_EQ(QApplication::focusWidget(), done);
    press(window, {Qt::Key_Tab});
    EXPECT_EQ(QApplication::focusWidget(), cancel) << "Tab led out of the picker";
    press(window, {Qt::Key_Space});
    EXPECT_EQ(pressed, 1) << "the picker's button does not answer its key";
    uikit::BottomSheet::dismiss(panel);
    pumpPending();
    EXPECT_EQ(QApplication::focusWidget(), field);
}

// Keys into a screen presented over the one that waits are that screen's, and so are its shortcuts.
TEST_F(CoveredScreen, TheWaitingOverlayLeavesTheKeysOfAScreenAboveIt) {
    ASSERT_TRUE(activate(window));
    field->setFocus(Qt::MouseFocusReason);
    QPointer<uikit::ProgressOverlay> layer = uikit::ProgressOverlay::hold(screen);
    auto* above = new BaseViewController;
    auto* box = new QLineEdit(above);
    auto* find = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), above);
    int found = 0;
    QObject::connect(find, &QShortcut::activated, [&] { ++found; });
    screen->presentViewController(above, false);
    pumpPending();
    box->setFocus(Qt::MouseFocusReason);
    press(window, {Qt::Key_Y});
    press(window, {Qt::Key_F, Qt::ControlModifier});
    EXPECT_EQ(box->text(), QStringLiteral("y"));
    EXPECT_EQ(found, 1);
    layer->release();
    pumpPending();
    EXPECT_EQ(QApplication::focusWidget(), box) << "the overlay took a focus that was not under it";
}

// ---- screens, each with a request held

template <class Screen>
Screen& as(BaseViewController& screen) {
    return *qobject_cast<Screen*>(&screen);
}

struct ScreenCase {
    const char* name;
    // The request held while the keys are pressed.
    const char* path;
    std::function<BaseViewController*()> make;
    std::function<bool(BaseViewController&)> ready;
    // Where the resident's keys go, given the focus (and a row chosen) before the request.
    std::function<QWidget*(BaseViewController&)> typing;
    // Sends the request, as the resident does.
    std::function<void(BaseViewController&, QWidget& window)> act;
    // After the reply, the keys do what they do there; the focus is back on `typing` or, when
    // given, on what the act left it on.
    std::function<bool(BaseViewController&, QWidget& window)> keysWork;
    std::function<QWidget*(BaseViewController&)> focusAfter{};
    // What the keys would change on the screen itself (nothing: nothing to read).
    std::function<QString(BaseViewController&)> content{};
    // The held reply refuses, for a form that stays.
    bool refused = false;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

template <class Screen>
std::function<bool(BaseViewController&, QWidget&)> returnOpens(int row) {
    return [row](BaseViewController& s, QWidget& window) {
        auto* table = s.findChild<uikit::TableView*>();
        table->selectRowAtIndexPath({0, row});
        press(window, {Qt::Key_Return});
        return waitForTopScreen<Screen>(s.navigationController()) != nullptr;
    };
}

std::function<QWidget*(BaseViewController&)> tableWithRow(int row) {
    return [row](BaseViewController& s) -> QWidget* {
        auto* table = s.findChild<uikit::TableView*>();
        table->setFocus(Qt::MouseFocusReason);
        if (row >= 0) {
            table->selectRowAtIndexPath({0, row});
        }
        return table;
    };
}

// Swipes the row open and taps its delete action, as a resident does.
void deleteRow(uikit::TableView* table, const uikit::IndexPath& row) {
    table->showEditActionsForRowAtIndexPath(row);
    pumpPending();
    for (auto* action : table->findChildren<QAbstractButton*>(QStringLiteral("editAction 0"))) {
        if (action->isVisible()) {
            QTest::mouseClick(action, Qt::LeftButton);
        }
    }
    pumpPending();
}

const ScreenCase kScreens[] = {
    // 房下账号: the third account removed, the first chosen.
    {"HouseAccountRemoval", "/ws/completeInfo/deleteUserAccount", [] { return new UserHouseListViewController; },
     [](BaseViewController& s) { return as<UserHouseListViewController>(s).tableView()->numberOfRowsInSection(0) == 3; },
     tableWithRow(0),
     [](BaseViewController& s, QWidget&) { deleteRow(as<UserHouseListViewController>(s).tableView(), {0, 2}); },
     returnOpens<AccountDetailViewController>(1)},
    // 个人信息: the sex saved from its picker.
    {"ProfileSave", "/ws/completeInfo/savePersonalInfo", [] { return new PersonalInformationRootViewController; },
     [](BaseViewController& s) { return as<PersonalInformationRootViewController>(s).valueOfRow(5) == QStringLiteral("男"); },
     tableWithRow(-1),
     [](BaseViewController& s, QWidget&) {
         auto& profile = as<PersonalInformationRootViewController>(s);
         profile.didSelectRow(5);
         profile.sexPicker()->configContentArray({QStringLiteral("男"), QStringLiteral("女")}, 1);
         profile.sexPicker()->btnOKClick();
     },
     [](BaseViewController&, QWidget& window) {
         press(window, {Qt::Key_Down});
         press(window, {Qt::Key_Return});
         return pumpUntil([&] { return shownLayers(window) == 1; });
     }},
    // 我的发布: a refresh asked by F5.
    {"MyListingsRefresh", "/ws/rent/findSelfRentHouseList", [] { return new MyHouseListViewController; },
     [](BaseViewController& s) { return as<MyHouseListViewController>(s).list().objectArray().size() == 3; },
     tableWithRow(0), [](BaseViewController&, QWidget& window) { press(window, {Qt::Key_F5}); },
     returnOpens<HouseRentalDetailViewController>(0)},
    // A complaint typed and sent with 提交; the server refuses it, so the form stays.
    {"ComplaintSubmit", "/ws/matter/createPublicCustomerMatter", [] { return new NewComplainViewController; }, nullptr,
     [](BaseViewController& s) -> QWidget* {
         auto& form = as<NewComplainViewController>(s);
         form.selectType({{"code", "100001"}, {"value", "公共设施"}, {"type", "10001"}});
         form.descTv()->setFocus(Qt::MouseFocusReason);
         form.descTv()->setPlainText(QStringLiteral("路灯不亮"));
         form.descTv()->moveCursor(QTextCursor::End);
         return form.descTv();
     },
     [](BaseViewController& s, QWidget&) {
         QTest::mouseClick(as<NewComplainViewController>(s).submitButton(), Qt::LeftButton);
     },
     [](BaseViewController& s, QWidget& window) {
         auto& form = as<NewComplainViewController>(s);
         QTest::mouseClick(form.descTv()->viewport(), Qt::LeftButton);
         form.descTv()->moveCursor(QTextCursor::End);
         press(window, {Qt::Key_A});
         return form.descTv()->toPlainText() == QStringLiteral("路灯不亮a");
     },
     [](BaseViewController& s) -> QWidget* { return as<NewComplainViewController>(s).submitButton(); },
     [](BaseViewController& s) { return as<NewComplainViewController>(s).descTv()->toPlainText(); }, true},
};

class ScreenKeys : public SignedInScreenTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenKeys, OpenCloseAndSendNothingWhileTheOverlayShowsAndWorkAgainAfterTheReply) {
    const ScreenCase& c = GetParam();
    ASSERT_TRUE(activate(window));
    QPointer<BaseViewController> screen = open(c.make());
    if (c.ready) {
        ASSERT_TRUE(pumpUntil([&] { return screen && c.ready(*screen); })) << "the screen never got ready";
    }
    settle();
    server.clearRequests();
    QPointer<QWidget> typing = c.typing(*screen);
    pumpPending();
    ASSERT_EQ(QApplication::focusWidget(), typing);
    if (c.refused) {
        server.scriptReply(c.path, {200, Envelope::success({{"createResult", "1"}, {"createDescript", "暂停受理"}}).body});
    }
    server.holdReplies(c.path);
    c.act(*screen, window);
    ASSERT_TRUE(server.waitForRequests(c.path, 1)) << "the request never went";
    pumpPending();
    ASSERT_TRUE(overlayShown());
    const QPointer<QWidget> focusAtTheOverlay = c.focusAfter ? c.focusAfter(*screen) : typing.data();
    const QList<uikit::ViewController*> stack = navigation->viewControllers();
    const int layers = shownLayers(window);
    const QString content = c.content ? c.content(*screen) : QString();
    const std::size_t requests = server.requests().size();

    pressAll(window);
    pressAllAt(typing);
    QTest::qWait(300);
    pumpPending();
    EXPECT_EQ(navigation->viewControllers(), stack) << "a key opened or closed a screen under the overlay";
    EXPECT_EQ(shownLayers(window), layers) << "a key brought up a sheet or an alert under the overlay";
    EXPECT_EQ(server.requests().size(), requests) << "a key sent a request under the overlay";
    if (c.content) {
        EXPECT_EQ(c.content(*screen), content) << "a key changed the screen under the overlay";
    }
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(QApplication::focusWidget(), uikit::ProgressOverlay::of(navigation)) << "the focus left the overlay";
    saveScreenshot(&window, QStringLiteral("keys-waiting-%1").arg(QString::fromLatin1(c.name)));

    server.releaseReplies(c.path);
    ASSERT_TRUE(pumpUntil([&] { return !overlayShown(); })) << "the overlay stayed after the reply";
    settle();
    EXPECT_EQ(server.countOf(c.path), 1u);
    if (c.refused) {
        EXPECT_TRUE(probe.answerAlert()) << "the refusal did not show";
    }
    ASSERT_TRUE(screen);
    EXPECT_EQ(QApplication::focusWidget(), focusAtTheOverlay) << "the focus did not come back";
    EXPECT_TRUE(c.keysWork(*screen, window)) << "the keys do not work after the reply";
    saveScreenshot(&window, QStringLiteral("keys-after-%1").arg(QString::fromLatin1(c.name)));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenKeys, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// ---- screens under an alert, an action sheet or a picker

// What a resident presses at a picker: the wheels turned (a year on, a month back), its buttons
// reached by Tab both ways and by arrows, the screen left by Alt+Left. Return and Escape answer the
// picker, and Space its focused button.
const std::vector<Key> kPickerKeys = {{Qt::Key_Down}, {Qt::Key_Right}, {Qt::Key_Up},  {Qt::Key_Tab},
                                      {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Up}, {Qt::Key_Tab},
                                      {Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Left, Qt::AltModifier},
                                      {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Left}, {Qt::Key_Down}};

struct LayerCase {
    const char* name;
    std::function<BaseViewController*()> make;
    // Where the resident's keys go before the layer comes.
    std::function<QWidget*(BaseViewController&)> typing;
    // Brings the layer up, as the resident does.
    std::function<void(BaseViewController&, QWidget& window)> open;
    // The keys pressed while it shows: those an alert or a sheet leaves unanswered, or a picker's own.
    std::vector<Key> keys;
    // Takes the layer away, as the resident does; false when that did not do what it does.
    std::function<bool(BaseViewController&, QWidget& window)> close;
    // What the keys would change on the screen beneath.
    std::function<QString(BaseViewController&)> content;
    // What the layer's own keys change (nothing: it has no keys of its own).
    std::function<QString(BaseViewController&)> layerState{};
};

void PrintTo(const LayerCase& c, std::ostream* out) { *out << c.name; }

QString chosenRow(BaseViewController& s) {
    const auto row = s.findChild<uikit::TableView*>()->indexPathForSelectedRow();
    return row ? QString::number(row->row) : QStringLiteral("none");
}

QString startTime(BaseViewController& s) {
    auto* label = s.findChild<QLabel*>(QStringLiteral("startTimeLab"));
    return label ? label->text() : QString();
}

QString pickedTime(BaseViewController& s) {
    return as<NewReportViewController>(s).datePickerView()->selectDate().toString(
        QString::fromLatin1(NewReportForm::kTimeFormat));
}

// Taps the action sheet's cancel button.
bool cancelSheet(QWidget& window) {
    auto* sheet = window.findChild<uikit::ActionSheet*>();
    return sheet && WindowProbe{&window}.tap(qPrintable(QStringLiteral("actionSheetButton%1").arg(sheet->cancelButtonIndex())));
}

const LayerCase kLayers[] = {
    // 设置: 退出当前登陆, reached by Tab and pressed with Space, asks first.
    {"SignOutQuestion", [] { return new SettingRootViewController; },
     [](BaseViewController& s) -> QWidget* {
         auto* logout = s.findChild<QPushButton*>(QStringLiteral("logoutButton"));
         logout->setFocus(Qt::TabFocusReason);
         return logout;
     },
     [](BaseViewController&, QWidget& window) { press(window, {Qt::Key_Space}); }, kChoiceKeys,
     [](BaseViewController&, QWidget& window) { return WindowProbe{&window}.answerAlert(0); }, chosenRow},
    // 个人信息: 头像 chosen with Return offers its photo sources.
    // The sheet opens once the camera's worker has said whether there is a camera; on a busy
    // machine its waiting sign comes first.
    {"PortraitSources", [] { return new PersonalInformationRootViewController; }, tableWithRow(0),
     [](BaseViewController&, QWidget& window) {
         press(window, {Qt::Key_Return});
         pumpUntil([&window] { return window.findChild<uikit::ActionSheet*>(QStringLiteral("photoSheet")) != nullptr; });
     },
     kChoiceKeys,
     [](BaseViewController&, QWidget& window) { return cancelSheet(window); }, chosenRow},
    // 报修: the visit's time from its wheels, taken with 确认.
    {"ReportTimePicker", [] { return new NewReportViewController; },
     [](BaseViewController& s) -> QWidget* {
         auto* form = as<NewReportViewController>(s).tableView();
         form->setFocus(Qt::MouseFocusReason);
         return form;
     },
     [](BaseViewController& s, QWidget&) { clickAsAMouseWould(s.findChild<QWidget*>(QStringLiteral("timeRow"))); },
     kPickerKeys,
     [](BaseViewController& s, QWidget& window) {
         const QString shown = pickedTime(s);
         return WindowProbe{&window}.tap("doneButton") && pumpUntil([&] { return startTime(s) == shown; });
     },
     startTime, pickedTime},
    // 访客通行: the pass's last day from its wheels, which take the keys as they come, with no Tab first.
    {"VisitorEndDatePicker", [] { return new VisitorRootViewController; },
     [](BaseViewController& s) -> QWidget* {
         auto* form = s.findChild<QWidget*>(QStringLiteral("tableView"));
         form->setFocus(Qt::MouseFocusReason);
         return form;
     },
     [](BaseViewController& s, QWidget&) { clickAsAMouseWould(s.findChild<QWidget*>(QStringLiteral("endTimeLab"))); },
     kPickerKeys,
     [](BaseViewController& s, QWidget& window) {
         return WindowProbe{&window}.tap("cancelButton") &&
                pumpUntil([&] { return !as<VisitorRootViewController>(s).datePickerShown(); });
     },
     [](BaseViewController& s) {
         auto* label = s.findChild<QLabel*>(QStringLiteral("endTimeLab"));
         return label ? label->text() : QString();
     },
     [](BaseViewController& s) {
         return as<VisitorRootViewController>(s).datePickerView()->selectDate().toString(Qt::ISODate);
     }},
};

class LayerKeys : public SignedInScreenTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerKeys, ChangeNothingBeneathAndGiveTheFocusBackWhenTheLayerGoes) {
    const LayerCase& c = GetParam();
    ASSERT_TRUE(activate(window));
    QPointer<BaseViewController> screen = open(c.make());
    settle();
    QPointer<QWidget> typing = c.typing(*screen);
    pumpPending();
    ASSERT_EQ(QApplication::focusWidget(), typing);
    c.open(*screen, window);
    ASSERT_TRUE(pumpUntil([&] { return shownLayers(window) == 1; })) << "the layer did not come";
    settle();
    server.clearRequests();
    const QList<uikit::ViewController*> stack = navigation->viewControllers();
    const QString content = c.content(*screen);
    const QString layerState = c.layerState ? c.layerState(*screen) : QString();

    QPointer<uikit::OverlayBackdrop> layer;
    for (auto* shown : window.findChildren<uikit::OverlayBackdrop*>()) {
        layer = shown->isVisible() ? shown : layer.data();
    }
    ASSERT_TRUE(layer);
    // The focus after each key: a key that leads it out of the layer hands the next ones to the screen.
    std::string focusLeft;
    auto pressEach = [&](const auto& keys) {
        for (const Key& key : keys) {
            press(window, key);
            QWidget* focus = QApplication::focusWidget();
            if (focusLeft.empty() && layer && !(focus && (focus == layer || layer->isAncestorOf(focus)))) {
                focusLeft = QKeySequence(key.key | key.modifiers).toString().toStdString() + " led it to " +
                            (focus ? focus->metaObject()->className() : "nothing");
            }
        }
    };
    pressEach(c.keys);
    pressAllAt(typing);
    QTest::qWait(300);
    pumpPending();
    EXPECT_EQ(navigation->viewControllers(), stack) << "a key opened or closed a screen under the layer";
    EXPECT_EQ(shownLayers(window), 1) << "a key brought up another layer or took this one";
    EXPECT_TRUE(server.requests().empty()) << "a key sent a request under the layer";
    EXPECT_EQ(c.content(*screen), content) << "a key changed the screen under the layer";
    EXPECT_EQ(focusLeft, "") << "the focus left the layer";
    if (c.layerState) {
        EXPECT_NE(c.layerState(*screen), layerState) << "the layer's own keys did nothing: " << layerState.toStdString();
    }
    saveScreenshot(&window, QStringLiteral("keys-layer-%1").arg(QString::fromLatin1(c.name)));

    EXPECT_TRUE(c.close(*screen, window));
    ASSERT_TRUE(pumpUntil([&] { return shownLayers(window) == 0; })) << "the layer stayed";
    pumpPending();
    ASSERT_TRUE(screen);
    EXPECT_EQ(QApplication::focusWidget(), typing) << "the focus did not come back";
}

INSTANTIATE_TEST_SUITE_P(Screens, LayerKeys, ::testing::ValuesIn(kLayers),
                         [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

// ---- Return on a picker's 取消 reached by Tab

// Each picker of the app, as its screen opens it: Return on its 取消, reached by Tab after the wheel
// was turned, cancels as the button does, instead of taking the value turned to (性别 saved the other
// sex to the server).
struct PickerCase {
    const char* name;
    std::function<BaseViewController*()> make;
    // The screen is there to be used: what opens the picker, and the value it shows.
    std::function<bool(BaseViewController&)> ready;
    // Brings the picker up, as the resident does.
    std::function<void(BaseViewController&)> open;
    // The value the screen shows, which only 确认 changes.
    std::function<QString(BaseViewController&)> shown;
};

void PrintTo(const PickerCase& c, std::ostream* out) { *out << c.name; }

PickerPanel* shownPicker(const QWidget& window) {
    for (auto* panel : window.findChildren<PickerPanel*>()) {
        if (panel->isVisible()) {
            return panel;
        }
    }
    return nullptr;
}

// What the picker's wheel or list stands at.
QString turnedTo(const PickerPanel* panel) {
    if (const auto* dates = qobject_cast<const DatePickerView*>(panel)) {
        return dates->selectDate().toString(Qt::ISODate);
    }
    const auto* choices = qobject_cast<const CommonPickerView*>(panel);
    return choices ? choices->selectString() : QString();
}

QString labelText(BaseViewController& s, const char* name) {
    auto* label = s.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

std::function<bool(BaseViewController&)> has(const char* name) {
    return [name](BaseViewController& s) { return s.findChild<QWidget*>(QString::fromLatin1(name)) != nullptr; };
}

std::function<void(BaseViewController&)> clickOn(const char* name) {
    return [name](BaseViewController& s) { clickAsAMouseWould(s.findChild<QWidget*>(QString::fromLatin1(name))); };
}

std::function<QString(BaseViewController&)> shownIn(const char* label) {
    return [label](BaseViewController& s) { return labelText(s, label); };
}

std::function<QString(BaseViewController&)> profileRow(int row) {
    return [row](BaseViewController& s) { return as<PersonalInformationRootViewController>(s).valueOfRow(row); };
}

const PickerCase kPickers[] = {
    // 报修: 上门时段.
    {"ReportVisitTime", [] { return new NewReportViewController; }, has("timeRow"), clickOn("timeRow"),
     shownIn("startTimeLab")},
    // 访客通行: the pass's first and last day.
    {"VisitorStartDate", [] { return new VisitorRootViewController; }, has("startTimeLab"), clickOn("startTimeLab"),
     shownIn("startTimeLab")},
    {"VisitorEndDate", [] { return new VisitorRootViewController; }, has("endTimeLab"), clickOn("endTimeLab"),
     shownIn("endTimeLab")},
    // 个人信息: 性别 and 生日, each saved to the server when 确认 changes it.
    {"ProfileSex", [] { return new PersonalInformationRootViewController; },
     [](BaseViewController& s) { return as<PersonalInformationRootViewController>(s).valueOfRow(5) == QStringLiteral("男"); },
     [](BaseViewController& s) { as<PersonalInformationRootViewController>(s).didSelectRow(5); }, profileRow(5)},
    {"ProfileBirthday", [] { return new PersonalInformationRootViewController; },
     [](BaseViewController& s) { return !as<PersonalInformationRootViewController>(s).valueOfRow(7).isEmpty(); },
     [](BaseViewController& s) { as<PersonalInformationRootViewController>(s).didSelectRow(7); }, profileRow(7)},
    // 发布房源: 性别要求.
    {"RentalSexRequirement", [] { return new HouseRentalNewViewController; },
     [](BaseViewController& s) { return as<HouseRentalNewViewController>(s).form().facilities().size() == 8; },
     [](BaseViewController& s) { as<HouseRentalNewViewController>(s).openPicker(HouseRentalNewViewController::Row::Sex); },
     [](BaseViewController& s) { return QString::fromStdString(as<HouseRentalNewViewController>(s).form().sexStr); }},
};

class PickerCancelKeys : public SignedInScreenTest, public ::testing::WithParamInterface<PickerCase> {};

TEST_P(PickerCancelKeys, ReturnOnCancelReachedByTabCancelsAndTakesNothing) {
    const PickerCase& c = GetParam();
    ASSERT_TRUE(activate(window));
    QPointer<BaseViewController> screen = open(c.make());
    ASSERT_TRUE(pumpUntil([&] { return screen && c.ready(*screen); })) << "the screen never got ready";
    settle();
    c.open(*screen);
    ASSERT_TRUE(pumpUntil([&] { return shownPicker(window) != nullptr; })) << "the picker did not come";
    QPointer<PickerPanel> picker = shownPicker(window);
    pumpPending();
    server.clearRequests();
    const QString shown = c.shown(*screen);
    const QString before = turnedTo(picker);

    press(window, {Qt::Key_Down});
    ASSERT_NE(turnedTo(picker), before) << "the arrows turned nothing";
    press(window, {Qt::Key_Tab});
    ASSERT_EQ(QApplication::focusWidget(), picker->toolbar()->cancelButton()) << "Tab did not reach 取消";
    saveScreenshot(&window, QStringLiteral("keys-picker-cancel-%1").arg(QString::fromLatin1(c.name)));
    press(window, {Qt::Key_Return});

    // Taken, a value may be refused with an alert over the picker, which then stays.
    ASSERT_TRUE(pumpUntil([&] { return !picker || !picker->isVisible() || shownLayers(window) > 1; }));
    EXPECT_FALSE(overlayShown()) << "a request went as if 确认 had been pressed";
    EXPECT_EQ(c.shown(*screen).toStdString(), shown.toStdString()) << "the value turned to was taken";
    EXPECT_EQ(shownLayers(window), 0) << "the picker stayed, or another layer came";
    EXPECT_EQ(navigation->topViewController(), screen.data());
    EXPECT_TRUE(server.requests().empty()) << "a request went to the server";
}

INSTANTIATE_TEST_SUITE_P(Screens, PickerCancelKeys, ::testing::ValuesIn(kPickers),
                         [](const ::testing::TestParamInfo<PickerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton::test
