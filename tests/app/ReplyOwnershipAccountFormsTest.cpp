// The account forms that ask the same thing of the server, open at once: each takes only the reply
// to its own request, and of two quick requests of one form only the later one's reply.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QLineEdit>
#include <gtest/gtest.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/CustomOperationQueue.h"
#include "ViewController/Account/ForgetPasswordViewController.h"
#include "ViewController/Account/LoginRootViewController.h"
#include "ViewController/Account/ModifyTelViewController.h"
#include "ViewController/Account/RegiterForSecondViewController.h"
#include "ViewController/Account/RegiterForThridViewController.h"
#include "ViewController/Account/RegiterViewController.h"
#include "ViewController/Account/VerificationCodeButton.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// The numbers are ones the demo community refuses for that purpose, so that its own replies leave
// every form as it was and only the replies answered by hand change what a form shows.
const QString kRegistered = QString::fromLatin1(kDemoOwner);
const QString kUnregistered = QStringLiteral("13900000123");

// One form of a pair: how it is made, how it asks, and (where it shows it) whether it took a
// successful reply.
struct Form {
    std::function<BaseViewController*()> make;
    std::function<void(BaseViewController&)> ask;
    std::function<bool(BaseViewController&)> tookSuccess;
    // A submission (a check code's request too), which asks nothing more while its request runs.
    bool oneAtATime = false;
};

struct Pair {
    const char* label;
    Form first;
    Form second;
    const Announcement* announcement;
    Dict success;
};

void PrintTo(const Pair& pair, std::ostream* out) { *out << pair.label; }

template <class Screen>
Screen& as(BaseViewController& screen) {
    return *qobject_cast<Screen*>(&screen);
}

template <class Screen>
bool counting(BaseViewController& screen) {
    return as<Screen>(screen).passWordCode()->isCounting();
}

const Form kRegistrationCode{
    [] { return new RegiterViewController; },
    [](BaseViewController& screen) {
        auto& form = as<RegiterViewController>(screen);
        form.telField()->setText(kRegistered);
        form.onPassWordCodeClicked();
    },
    counting<RegiterViewController>, true};

// The account step after a family member's owner check whose token the server no longer knows.
BaseViewController* accountStep() {
    auto* step = new RegiterForThridViewController;
    step->setVerifyInfo({{"identityType", "2"}, {"token", "stale"}, {"tel", kDemoOwner}});
    return step;
}

// The account step shows only a refusal of its code: nothing to look at after a success.
const Form kAccountStepCode{accountStep,
                            [](BaseViewController& screen) { as<RegiterForThridViewController>(screen).onPassWordCodeClicked(); },
                            nullptr, true};

const Form kRegistration{[] { return new RegiterViewController; },
                         [](BaseViewController& screen) {
                             auto& form = as<RegiterViewController>(screen);
                             form.didSelectedForCommunity({{"id", kDemoCommunity}, {"name", "翠湖花园"}});
                             form.telField()->setText(kRegistered);
                             form.verifiCodeField()->setText(QStringLiteral("1"));
                             form.passWdField()->setText(QStringLiteral("p"));
                             form.onSubmitClicked();
                         },
                         nullptr, true};

const Form kAccountStep{accountStep,
                        [](BaseViewController& screen) {
                            auto& step = as<RegiterForThridViewController>(screen);
                            step.codeField()->setText(QStringLiteral("1"));
                            step.passWdField()->setText(QStringLiteral("p"));
                            step.rePassWdField()->setText(QStringLiteral("p"));
                            step.onActionClicked();
                        },
                        nullptr, true};

const Form kResetCode{[] { return new ForgetPasswordViewController; },
                      [](BaseViewController& screen) {
                          auto& form = as<ForgetPasswordViewController>(screen);
                          form.accountField()->setText(kUnregistered);
                          form.onPassWordCodeClicked();
                      },
                      counting<ForgetPasswordViewController>, true};

const Form kNumberChangeCode{[] { return new ModifyTelViewController; },
                             [](BaseViewController& screen) {
                                 auto& form = as<ModifyTelViewController>(screen);
                                 form.newTelField()->setText(kRegistered);
                                 form.onPassWordCodeClicked();
                             },
                             counting<ModifyTelViewController>, true};

const Form kOwnerCheck{[] {
                           auto* step = new RegiterForSecondViewController;
                           step->setRoomID(QStringLiteral("R001"));
                           return step;
                       },
                       [](BaseViewController& screen) {
                           auto& step = as<RegiterForSecondViewController>(screen);
                           step.accountField()->setText(kUnregistered);
                           step.identityBox(2)->click();
                           step.onActionClicked();
                       },
                       nullptr, true};

const Form kLoginScreen{[] { return new LoginRootViewController; },
                  [](BaseViewController& screen) {
                      auto& login = as<LoginRootViewController>(screen);
                      login.nameField()->setText(kRegistered);
                      login.pwdField()->setText(QStringLiteral("wrong"));
                      login.onLoginButtonClicked();
                  },
                  nullptr, true};

// A screen that logs in again with the session's account after a change on the server, as the
// house binding and the community switch do.
const Form kLoginAgain{[] {
                           auto* screen = new BaseViewController;
                           screen->replies().listen(AccountAnnouncements::kLogin, [](const Notification&) {});
                           return screen;
                       },
                       [](BaseViewController& screen) {
                           screen.replies().ask(AccountAnnouncements::kLogin, [](BusinessManager& m) {
                               m.systemAccountManager().requestLoginWithTel(std::string(kDemoOwner),
                                                                            std::string(kDemoPassword));
                           });
                       },
                       nullptr};

const Dict kCodeSent{{"ResultCode", "0"}, {"sendResult", "0"}};

const std::vector<Pair> kPairs{
    {"TwoRegistrationsAskForACode", kRegistrationCode, kRegistrationCode, &AccountAnnouncements::kVerifyCode,
     kCodeSent},
    {"TheRegistrationAndTheAccountStepAskForACode", kAccountStepCode, kRegistrationCode,
     &AccountAnnouncements::kVerifyCode, kCodeSent},
    {"TheRegistrationAndTheAccountStepRegister", kRegistration, kAccountStep, &AccountAnnouncements::kRegisterInfo,
     {{"ResultCode", "0"}, {"registerResult", "1"}, {"registerDescript", "验证码错误"}}},
    {"TwoResetsAskForACode", kResetCode, kResetCode, &AccountAnnouncements::kForgetPasswordForCode, kCodeSent},
    {"TwoNumberChangesAskForACode", kNumberChangeCode, kNumberChangeCode, &AccountAnnouncements::kAlterTelForCode,
     kCodeSent},
    {"TwoIdentityStepsCheckTheOwner", kOwnerCheck, kOwnerCheck, &AccountAnnouncements::kVerifyOwner,
     {{"ResultCode", "0"}, {"checkResult", "1"}, {"checkDescript", "业主手机号不正确"}}},
    {"TheLoginAndALoginAgain", kLoginScreen, kLoginAgain, &AccountAnnouncements::kLogin, {{"ResultCode", "-1"}}},
};

class ReplyOwnershipAccountForms : public OwnerNavigationTest, public ::testing::WithParamInterface<Pair> {
protected:
    BaseViewController* open(BaseViewController* screen) {
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
};

TEST_P(ReplyOwnershipAccountForms, EachFormTakesOnlyItsOwnLatestReply) {
    const Pair& pair = GetParam();
    const Announcement& announcement = *pair.announcement;
    BaseViewController* first = open(pair.first.make());
    BaseViewController* second = open(pair.second.make());

    // The first form asks twice before any reply, the second once; the server answers all three.
    // A submission asks only once: its second tap waits for the first one's reply.
    pair.first.ask(*first);
    const RequestIdentity::Id older = first->replies().latestRequest(announcement);
    pair.first.ask(*first);
    pair.second.ask(*second);
    ASSERT_NE(older, 0u) << "the first form asked nothing";
    if (pair.first.oneAtATime) {
        ASSERT_EQ(older, first->replies().latestRequest(announcement)) << "a second submission while one runs";
    } else {
        ASSERT_LT(older, first->replies().latestRequest(announcement));
    }
    ASSERT_NE(second->replies().latestRequest(announcement), 0u) << "the second form asked nothing";
    settle();
    const int firstHeard = first->replies().heard(announcement);
    const int secondHeard = second->replies().heard(announcement);
    EXPECT_LE(firstHeard, 1) << "the first form took the reply to its older request too";

    answerLatest(second->replies(), announcement, pair.success);
    EXPECT_EQ(second->replies().heard(announcement), secondHeard + 1);
    EXPECT_EQ(first->replies().heard(announcement), firstHeard) << "took the other form's reply";
    if (pair.second.tookSuccess) {
        EXPECT_TRUE(pair.second.tookSuccess(*second));
    }
    if (pair.first.tookSuccess) {
        EXPECT_FALSE(pair.first.tookSuccess(*first)) << "shows the other form's reply";
    }

    answerLatest(first->replies(), announcement, pair.success);
    EXPECT_EQ(first->replies().heard(announcement), firstHeard + 1);
    EXPECT_EQ(second->replies().heard(announcement), secondHeard + 1) << "took the other form's reply";
    if (pair.first.tookSuccess) {
        EXPECT_TRUE(pair.first.tookSuccess(*first));
    }

    // The reply to the first form's older request, arriving last, is dropped.
    if (!pair.first.oneAtATime) {
        defaultNotificationCenter().post(Notification{announcement.ui(), makeUserInfo(pair.success), older});
        pumpPending();
        EXPECT_EQ(first->replies().heard(announcement), firstHeard + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, ReplyOwnershipAccountForms, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<Pair>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace briarton::test
