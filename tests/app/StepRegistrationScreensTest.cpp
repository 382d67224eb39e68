// The step-by-step registration driven through its three screens against the demo community: the
// house, the owner check, then the account with a code sent under the check's token.
#include <QAbstractButton>
#include <QLineEdit>

#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/VerificationCodeButton.h"
#include "ViewController/Account/RegiterForFirstViewController.h"
#include "ViewController/Account/RegiterForSecondViewController.h"
#include "ViewController/Account/RegiterForThridViewController.h"
#include "app/AccountScreenTest.h"

namespace briarton::test {
namespace {

constexpr const char* kOwnerPath = "/ws/register/checkOwner";
constexpr const char* kStepCodePath = "/ws/register/sendCheckCode";
constexpr const char* kStepRegisterPath = "/ws/register/registerUser";
constexpr const char* kStepNewNumber = "13900000456";

class StepRegistration : public BusinessScreenTest {
protected:
    StepRegistration() {
        first = new RegiterForFirstViewController;
        navigation = new CMTNavigationController(first);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        pumpPending();
    }
    template <typename Screen>
    Screen* top() const {
        return qobject_cast<Screen*>(navigation->topViewController());
    }
    ::testing::AssertionResult waitForTop(uikit::ViewController* screen) {
        if (pumpUntil([&] { return navigation->topViewController() == screen; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "alert: " << probe.alertMessage().toStdString();
    }
    // The first two steps done for the demo owner's house, as the owner.
    RegiterForThridViewController* reachTheAccountStep(int identity) {
        first->setHouseInfo(Dict{{"communityName", "翠湖花园"}, {"buildingName", "1栋"}, {"roomName", "1单元101"},
                                 {"roomId", "H001"}});
        first->onActionClicked();
        pumpPending();
        auto* second = top<RegiterForSecondViewController>();
        EXPECT_NE(second, nullptr);
        if (!second) {
            return nullptr;
        }
        typeInto(second->accountField(), QString::fromLatin1(kDemoOwner));
        QTest::mouseClick(second->identityBox(identity), Qt::LeftButton);
        second->onActionClicked();
        EXPECT_TRUE(pumpUntil([&] { return top<RegiterForThridViewController>() != nullptr; }))
            << probe.alertMessage().toStdString();
        pumpPending();
        return top<RegiterForThridViewController>();
    }

    WindowProbe probe{&window};
    RegiterForFirstViewController* first = nullptr;
    CMTNavigationController* navigation = nullptr;
};

TEST_F(StepRegistration, TheFirstStepNamesTheFirstMissingPartOfTheHouse) {
    const struct {
        Dict house;
        const char* message;
    } cases[] = {
        {Dict::object(), "请选择小区"},
        {Dict{{"communityName", "翠湖花园"}}, "请选择楼栋"},
        {Dict{{"communityName", "翠湖花园"}, {"buildingName", "1栋"}, {"roomName", "101"}}, "请选择房号"},
    };
    for (const auto& c : cases) {
        first->setHouseInfo(c.house);
        first->onActionClicked();
        EXPECT_EQ(probe.alertTitle(), QStringLiteral("提示"));
        EXPECT_EQ(probe.alertMessage(), QString::fromUtf8(c.message));
        probe.answerAlert();
        EXPECT_EQ(navigation->topViewController(), first);
    }
    saveScreenshot(&window, QStringLiteral("step-registration-house"));
}

TEST_F(StepRegistration, AnOwnerRegistersThroughTheThreeSteps) {
    RegiterForThridViewController* third = reachTheAccountStep(1);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(server.requestsTo(kOwnerPath).back().field("propertyId"), "H001");
    EXPECT_EQ(third->verifyInfo().value("identityType", ""), "1");
    // The owner's number is the one checked, and stays so.
    EXPECT_EQ(third->telField()->text(), QString::fromLatin1(kDemoOwner));
    EXPECT_TRUE(third->telField()->isReadOnly());
}

TEST_F(StepRegistration, ATenantRegistersANewNumberUnderTheOwnerChecksToken) {
    RegiterForThridViewController* third = reachTheAccountStep(3);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->telField()->isReadOnly());
    third->telField()->clear();
    typeInto(third->telField(), QString::fromLatin1(kStepNewNumber));
    QTest::mouseClick(third->form()->codeButton(), Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests(kStepCodePath, 1));
    const std::string token = third->verifyInfo().value("token", "");
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(server.requestsTo(kStepCodePath).back().field("token"), token);
    // The code comes with its reply: until then the form waits behind the overlay, keys and all.
    ASSERT_TRUE(pumpUntil([&] { return !uikit::ProgressOverlay::of(navigation); }));
    typeInto(third->codeField(), QString::fromLatin1(ActionSupport::kFixedCheckCode));
    typeInto(third->nickNameField(), QStringLiteral("小李"));
    typeInto(third->passWdField(), QStringLiteral("pass123"));
    typeInto(third->rePassWdField(), QStringLiteral("pass123"));
    settle();
    saveScreenshot(&window, QStringLiteral("step-registration-account"));
    third->onActionClicked();
    ASSERT_TRUE(pumpUntil([&] { return !probe.alertMessage().isEmpty(); }));
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("恭喜,注册成功!"));
    const auto registered = server.requestsTo(kStepRegisterPath);
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered.front().field("checkedType"), "3");
    EXPECT_EQ(registered.front().field("nickName"), "小李");
    EXPECT_EQ(registered.front().field("token"), token);
    const Dict* account = nullptr;
    const Dict data = server.data();
    for (const Dict& a : data["accounts"]) {
        if (a.value("mobileNo", "") == kStepNewNumber) {
            account = &a;
        }
    }
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->value("checkType", ""), "03");
    EXPECT_EQ(account->value("communityId", ""), "C001");
}

TEST_F(StepRegistration, AWrongOwnerNumberIsRefusedWithTheServersText) {
    first->setHouseInfo(Dict{{"communityName", "翠湖花园"}, {"buildingName", "1栋"}, {"roomId", "H001"}});
    first->onActionClicked();
    pumpPending();
    auto* second = top<RegiterForSecondViewController>();
    ASSERT_NE(second, nullptr);
    typeInto(second->accountField(), QStringLiteral("13800000009"));
    second->onActionClicked();
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("请选择注册身份"));
    probe.answerAlert();
    QTest::mouseClick(second->identityBox(2), Qt::LeftButton);
    QTest::mouseClick(second->identityBox(1), Qt::LeftButton);
    EXPECT_EQ(second->identityType(), 1);
    EXPECT_FALSE(second->identityBox(2)->isChecked());
    settle();
    saveScreenshot(&window, QStringLiteral("step-registration-identity"));
    second->onActionClicked();
    ASSERT_TRUE(pumpUntil([&] { return !probe.alertMessage().isEmpty(); }));
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("业主手机号与房屋不符"));
    EXPECT_EQ(navigation->topViewController(), second);
}

}  // namespace
}  // namespace briarton::test
