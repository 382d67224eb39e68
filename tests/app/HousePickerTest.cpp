// The certified-house list as the house picker of the forms: the rows and their texts, one request
// until an answer succeeds, a list given by the opener shown as it is, and a tap that hands the
// house to the opener and goes back.
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/Label.h"

#include "Business/Announcements/AccountAnnouncements.h"
#include "ViewController/Account/AccountListRootViewController.h"
#include "ViewController/Account/CertifiedHouse.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Base/ScreenText.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// Checks the certified-house list used as the forms' house picker against the demo server. It
// covers how the type and status codes become texts and colours, the rows it draws, and that a tap
// hands the house to the opener and returns to it. It also checks that a list supplied by the
// opener is shown without a request, and that a failed answer is asked again on the next
// appearance while a successful one is not. Every test builds a `PickingForm` as the navigation
// root, so popping the picker lands back on the form that recorded the pick.
constexpr const char* kHouseListPath = "/ws/completeInfo/findAreadlyCheckedHouseList";

// One row of the code table: the check type gives the identity text, and the certificate status
// gives the state text and whether that text is highlighted.
struct CodeCase {
    const char* checkType;
    const char* certificateStatus;
    const char* identity;
    const char* state;
    // True expects `kHighlightColor` on the state, false expects `kSecondaryTextColor`.
    bool orange;
};

class CertifiedHouseTexts : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CertifiedHouseTexts, IdentityAndStateFollowTheCodes) {
    const CodeCase& c = GetParam();
    EXPECT_EQ(identityTextOfCheckType(QString::fromLatin1(c.checkType)), QString::fromUtf8(c.identity));
    // `bindingStateOf` returns the text and the colour together, so a single lookup is checked for
    // both.
    const BindingState state = bindingStateOf(QString::fromLatin1(c.certificateStatus));
    EXPECT_EQ(state.text, QString::fromUtf8(c.state));
    EXPECT_EQ(state.color, c.orange ? kHighlightColor : kSecondaryTextColor);
}

// Only status "02" is highlighted here. "09" and the empty code both give empty identity and state
// texts, so an unknown code and a missing code read the same.
INSTANTIATE_TEST_SUITE_P(Codes, CertifiedHouseTexts,
                         ::testing::Values(CodeCase{"01", "01", "业主", "已通过", false},
                                           CodeCase{"02", "02", "业主家属", "待审核", true},
                                           CodeCase{"03", "03", "租客", "已通过", false},
                                           CodeCase{"03", "04", "租客", "未通过", false},
                                           CodeCase{"09", "09", "", "", false},
                                           CodeCase{"", "", "", "", false}));

// A form that opens the picker and keeps what it is handed.
class PickingForm : public BaseViewController, public AccountListRootViewDelegate {
public:
    // Appends instead of overwriting, so a test can tell no pick, one pick and repeated picks
    // apart by the vector's size.
    void selectHouse(const Dict& house) override { picked.push_back(house); }
    std::vector<Dict> picked;
};

class HousePicker : public BusinessScreenTest {
protected:
    // Signs the demo owner in before any screen exists, so the picker's first request goes out
    // with a session. The recording form is the root, so a pop from the picker ends on it.
    HousePicker() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        form = new PickingForm;
        navigation = new CMTNavigationController(form);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
    }

    // With `houses` given, the list is set before the push, so the picker shows it and sends no
    // request (second test). With `picking` false, a tap picks nothing (fourth test). The push is
    // not animated, and `pumpPending` lets the first appearance and layout run before the test
    // looks.
    void openPicker(const std::optional<Dict>& houses = std::nullopt, bool picking = true) {
        picker = new AccountListRootViewController;
        picker->setHidesBottomBarWhenPushed(true);
        picker->setIsSelectHouse(picking);
        picker->setAccountListRootViewDelegate(form);
        if (houses) {
            picker->setObjectArray(*houses);
        }
        navigation->pushViewController(picker, false);
        pumpPending();
    }
    QWidget* row(int index) const {
        // Rows all live in section 0, so index is the row number.
        return picker->tableView()->rowWidget({0, index});
    }
    QString textIn(int index, const char* name) const {
        auto* label = row(index)->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }

    PickingForm* form = nullptr;
    CMTNavigationController* navigation = nullptr;
    AccountListRootViewController* picker = nullptr;
};

TEST_F(HousePicker, AsksForTheHousesAndAPickGoesToTheOpenerWhichItThenShowsAgain) {
    openPicker();
    // The demo owner has two certified houses; the extra pump lays their rows out before the
    // labels are read.
    ASSERT_TRUE(pumpUntil([&] { return picker->numberOfRows() == 2; }));
    pumpPending();
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("已认证房产"));
    EXPECT_EQ(textIn(0, "houseDetail"), QStringLiteral("1栋1单元101"));
    EXPECT_EQ(textIn(0, "checkType"), QStringLiteral("业主"));
    EXPECT_EQ(textIn(1, "houseDetail"), QStringLiteral("2栋2单元201"));
    EXPECT_EQ(textIn(1, "checkType"), QStringLiteral("租客"));
    EXPECT_EQ(textIn(1, "certificateStatus"), QStringLiteral("已通过"));
    saveScreenshot(&window, QStringLiteral("house-picker"));

    // Clicks the second house, whose ids the server gave as H004 and K102.
    QTest::mouseClick(row(1), Qt::LeftButton);
    ASSERT_EQ(form->picked.size(), 1u);
    EXPECT_EQ(form->picked[0].value("houseId", ""), "H004");
    EXPECT_EQ(form->picked[0].value("checkId", ""), "K102");
    // The pop that follows a pick may finish after the click returns, hence the wait instead of a
    // direct check.
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == form; }));
    // One request in all: the appearance sent it and the pick and pop sent none.
    EXPECT_EQ(server.countOf(kHouseListPath), 1u);
}

TEST_F(HousePicker, AListGivenByTheOpenerIsShownAsItIsAndNothingIsAsked) {
    const Dict houses = Dict::array({{{"checkId", "X1"},
                                      {"houseId", "H9"},
                                      {"houseDetail", "9栋901"},
                                      {"checkType", "02"},
                                      {"certificateStatus", "02"}},
                                     {{"checkId", "X2"}, {"houseId", "H8"}, {"houseDetail", "8栋801"}}});
    openPicker(houses);
    // No wait is needed because a list given by the opener is shown as soon as the picker is
    // pushed.
    ASSERT_EQ(picker->numberOfRows(), 2);
    EXPECT_EQ(textIn(0, "certificateStatus"), QStringLiteral("待审核"));
    // The highlight is read from the label's palette, the same colour the code table test expects
    // for status "02".
    EXPECT_EQ(row(0)->findChild<QLabel*>(QStringLiteral("certificateStatus"))->palette().color(QPalette::WindowText),
              kHighlightColor);
    // Codes outside the table leave their texts blank.
    EXPECT_EQ(textIn(1, "checkType"), QString());
    EXPECT_EQ(textIn(1, "certificateStatus"), QString());
    // A house waiting for review can be picked too.
    QTest::mouseClick(row(0), Qt::LeftButton);
    ASSERT_EQ(form->picked.size(), 1u);
    EXPECT_EQ(form->picked[0].value("houseId", ""), "H9");
    pumpPending();
    // Pumped first so that a request the appearance might queue would have been counted.
    EXPECT_EQ(server.countOf(kHouseListPath), 0u);
}

TEST_F(HousePicker, AFailedAnswerIsAskedAgainOnTheNextAppearanceAndASuccessfulOneIsNot) {
    // An HTTP 200 whose envelope reports failure: the transport succeeds and only the answer's
    // code fails.
    server.scriptReply(kHouseListPath, ScriptedReply{200, Envelope::failure("1", "系统繁忙").body});
    // Records every UI-side `kRegisterHouseList` announcement, so waiting for one proves the
    // failed answer reached the screen.
    Announcements answers{defaultNotificationCenter(), AccountAnnouncements::kRegisterHouseList.ui()};
    openPicker();
    ASSERT_TRUE(pumpUntil([&] { return answers.received.size() == 1; }));
    // After a failed answer the picker still holds no list at all, not an empty one.
    EXPECT_FALSE(picker->objectArray());

    // The user goes on to another screen and comes back.
    auto* other = new BaseViewController;
    navigation->pushViewController(other, false);
    navigation->popViewController(false);
    // Coming back to the picker sends a second request; the server's usual answer then fills the
    // two rows.
    ASSERT_TRUE(server.waitForRequests(kHouseListPath, 2));
    ASSERT_TRUE(pumpUntil([&] { return picker->numberOfRows() == 2; }));

    navigation->pushViewController(new BaseViewController, false);
    navigation->popViewController(false);
    pumpPending();
    // The third appearance follows a successful answer, so the count stays at two.
    EXPECT_EQ(server.countOf(kHouseListPath), 2u);
}

TEST_F(HousePicker, OutsidePickerModeATapPicksNothing) {
    openPicker(Dict::array({{{"houseId", "H1"}, {"houseDetail", "1栋"}}}), false);
    QTest::mouseClick(row(0), Qt::LeftButton);
    pumpPending();
    EXPECT_TRUE(form->picked.empty());
    // Outside picking mode the picker neither hands anything over nor pops.
    EXPECT_EQ(navigation->topViewController(), picker);
    EXPECT_EQ(picker->tableView()->indexPathForSelectedRow(), (uikit::IndexPath{0, 0})) << "the row stays selected";
    // Called directly; the row's selection lasts until this runs.
    picker->deselectRowDelay();
    EXPECT_FALSE(picker->tableView()->indexPathForSelectedRow());
}

TEST_F(HousePicker, ADelegateThatWentAwayIsNotCalled) {
    auto* gone = new PickingForm;
    openPicker(Dict::array({{{"houseId", "H1"}, {"houseDetail", "1栋"}}}));
    // The picker's delegate is replaced by a form that is then destroyed.
    picker->setAccountListRootViewDelegate(gone);
    delete gone;
    // Once the delegate is deleted, the picker reports no delegate, so the tap below has nothing
    // to call.
    EXPECT_EQ(picker->accountListRootViewDelegate(), nullptr);
    QTest::mouseClick(row(0), Qt::LeftButton);
    // Even with no delegate to hand the house to, a tap in picking mode still pops back to the
    // opener.
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == form; }));
}

}  // namespace
}  // namespace briarton::test
