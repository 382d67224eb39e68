/*
 * Tests the silent re-login. After server.expireTokens() every request is answered with "10004",
 * and the manager then sends one login with the password it kept. Holding server replies lets a
 * test overlap expired replies, logins on their way and sign-outs, then release them and count the
 * login requests. Further tests cover password changes and resets, sign-out, sessions without a
 * kept password, and a check that the log never holds tokens, passwords or check codes.
 */
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "AccountFixture.h"
#include "Foundation/Log.h"

namespace briarton {
namespace {

using test::AccountTest;
using test::Announcements;

constexpr const char* kReloginPath = "/ws/register/checkLogin";
constexpr const char* kPhones = "/ws/register/getServicePhone";

std::string text(const UserInfo& info) {
    return info && info->contains("ResultCode") ? info->at("ResultCode").get<std::string>() : "<none>";
}

class Relogin : public AccountTest {
protected:
    // Counts the announcements already received, so it waits for exactly one more regardless of
    // earlier tests' logins.
    void logIn(const std::string& mobile, const std::string& password) {
        const std::size_t before = loginScreen.received.size();
        manager.requestLoginWithTel(mobile, password);
        ASSERT_TRUE(waitFor(loginScreen, before + 1));
        ASSERT_EQ(manager.curLoginAccountUserID(), mobile);
        // The worker marks its login as on its way until just after the announcement has gone out;
        // an expired reply before that would rightly join the finished login and start none.
        runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
    }
    // Asks for the service phones and waits for the announcement.
    UserInfo phones() {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        const std::size_t before = phoneScreen.received.size();
        manager.requestCallCenterList();
        EXPECT_TRUE(waitFor(phoneScreen, before + 1));
        return phoneScreen.received.back();
    }

    // Subscribed for the whole test, so every service-phone announcement is collected in order.
    Announcements phoneScreen{center, AccountAnnouncements::kCallCenterList.ui()};
};

// Holding both paths keeps all three phone requests in flight when they receive their "10004", and
// keeps the re-login unanswered while they arrive.
TEST_F(Relogin, ThreeExpiredRepliesAtOnceStartExactlyOneLogin) {
    logIn("13800000001", "123456");
    server.expireTokens();
    server.holdReplies(kPhones);
    server.holdReplies(kReloginPath);
    for (int i = 0; i < 3; ++i) {
        manager.requestCallCenterList();
    }
    ASSERT_TRUE(server.waitForRequests(kPhones, 3)) << "the three requests are under way together";
    server.releaseReplies(kPhones);
    ASSERT_TRUE(waitFor(phoneScreen, 3));
    for (const UserInfo& reply : phoneScreen.received) {
        EXPECT_EQ(*reply, (Dict{{"ResultCode", "10004"}}));
    }

    // Two login requests in total: the first login by hand and the single re-login the three
    // expired replies share.
    ASSERT_TRUE(server.waitForRequests(kReloginPath, 2));
    server.releaseReplies(kReloginPath);
    ASSERT_TRUE(waitFor(loginScreen, 2));
    runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(server.countOf(kReloginPath), 2u) << "the first login and one re-login";
    // The re-login sends the password kept at the first login.
    EXPECT_EQ(server.requestsTo(kReloginPath).back().field("password"), "123456");
    EXPECT_EQ(text(phones()), "0") << "the new token works";
}

// The server's stored password is changed, so a re-login with the kept password must be refused.
TEST_F(Relogin, AfterAFailedReloginNoneStartsUntilALoginSucceeds) {
    logIn("13800000001", "123456");
    server.withState([](test::CommunityState& state) { (*state.find("accounts", "mobileNo", "13800000001"))["password"] = "changed"; });
    server.expireTokens();

    EXPECT_EQ(text(phones()), "10004");
    ASSERT_TRUE(waitFor(loginScreen, 2));
    EXPECT_EQ(loginScreen.received[1]->value("loginResult", ""), "1");

    // A second expired reply after the refusal sends no new login; the count stays at the first
    // login plus the refused one.
    EXPECT_EQ(text(phones()), "10004");
    runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(server.countOf(kReloginPath), 2u) << "a refused stored password does not start a loop";

    // A successful login by hand re-arms the re-login, which then uses the new password; it is the
    // fourth announcement.
    logIn("13800000001", "changed");
    server.expireTokens();
    EXPECT_EQ(text(phones()), "10004");
    ASSERT_TRUE(waitFor(loginScreen, 4));
    EXPECT_EQ(loginScreen.received[3]->value("loginResult", ""), "0") << "re-login works again, with the new password";
}

// While a login is on its way the server may already have replaced the session's token; a
// "10004" then joins that login instead of starting one that would replace its token in turn.
TEST_F(Relogin, AnExpiredReplyWhileALoginIsOnItsWayStartsNoOtherLogin) {
    // The second login is held at the server while tokens expire. The expired phone reply joins
    // that login, so releasing it must leave the count at two.
    logIn("13800000001", "123456");
    server.holdReplies(kReloginPath);
    manager.requestLoginWithTel(std::string("13800000001"), std::string("123456"));
    ASSERT_TRUE(server.waitForRequests(kReloginPath, 2));
    server.expireTokens();

    EXPECT_EQ(text(phones()), "10004");
    server.releaseReplies(kReloginPath);
    ASSERT_TRUE(waitFor(loginScreen, 2));
    runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(server.countOf(kReloginPath), 2u);
    EXPECT_EQ(text(phones()), "0") << "the login on its way brought a working token";
}

// A successful change replaces the kept password without putting it in the announcement, and the
// next re-login sends it.
TEST_F(Relogin, AChangedPasswordIsTheOneKeptForTheNextLogin) {
    logIn("13800000001", "123456");
    Announcements changeScreen(center, AccountAnnouncements::kModifyPassword.ui());
    manager.requestModifyPassWordWithOldPassword("123456", "abc123");
    ASSERT_TRUE(waitFor(changeScreen, 1));
    EXPECT_EQ(changeScreen.received[0]->value("updateResult", ""), "0");
    EXPECT_FALSE(changeScreen.received[0]->contains("newPassword"));
    EXPECT_EQ(account("13800000001")->password(), "abc123");

    server.expireTokens();
    EXPECT_EQ(text(phones()), "10004");
    ASSERT_TRUE(waitFor(loginScreen, 2));
    EXPECT_EQ(server.requestsTo(kReloginPath).back().field("password"), "abc123");
    EXPECT_EQ(loginScreen.received[1]->value("loginResult", ""), "0");
}

// The resident changes the password and signs out before the server has answered: the new password
// is not kept for an automatic login they no longer want.
TEST_F(Relogin, APasswordChangeThatASignOutOvertookKeepsNoPassword) {
    // The change is held at the server until after the sign-out, so its success arrives for a
    // session that has already ended.
    constexpr const char* kChangePath = "/ws/register/changePassword";
    logIn("13800000001", "123456");
    Announcements changeScreen(center, AccountAnnouncements::kModifyPassword.ui());
    server.holdReplies(kChangePath);
    manager.requestModifyPassWordWithOldPassword("123456", "abc123");
    ASSERT_TRUE(server.waitForRequests(kChangePath, 1));
    EXPECT_EQ(server.requestsTo(kChangePath).back().fieldNames(),
              (std::vector<std::string>{"newPassword", "oldPassword"}));
    manager.signOut();
    server.releaseReplies(kChangePath);
    ASSERT_TRUE(waitFor(changeScreen, 1));

    EXPECT_EQ(changeScreen.received[0]->value("updateResult", ""), "0") << "the server did change it";
    EXPECT_FALSE(changeScreen.received[0]->contains("newPassword"));
    EXPECT_FALSE(changeScreen.received[0]->contains(AccountAnnouncements::kLoginGenerationKey));
    // No password is stored and none is kept in the secret store, although the server accepted the
    // change.
    EXPECT_EQ(account("13800000001")->password(), std::nullopt);
    EXPECT_TRUE(secrets.contents().empty());
}

// A session without a kept password still sends its login when its token expires: the server's
// refusal reaches the screens, which show the login screen with its text, instead of every later
// request failing with "10004" and nothing said.
TEST_F(Relogin, ASessionWithoutAKeptPasswordSendsItsLoginAndHearsTheRefusal) {
    // Two ways to reach a session with no kept password: a visit, or a login whose stored password
    // is cleared and saved.
    const struct {
        const char* name;
        std::function<void()> enter;
    } cases[] = {
        {"a visitor",
         [this] {
             manager.requestFastVisitWithCommunityId(std::string(test::kDemoCommunity));
             ASSERT_TRUE(waitFor(loginScreen, 1));
             runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
         }},
        {"an account whose password the keyring did not keep",
         [this] {
             logIn("13800000001", "123456");
             const auto stored = account("13800000001");
             stored->setPassword(std::nullopt);
             ASSERT_TRUE(manager.save());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in one fixture, so the screen and the request log are cleared before
        // each.
        loginScreen.received.clear();
        server.clearRequests();
        c.enter();
        ASSERT_EQ(loginScreen.received.size(), 1u);
        const std::string user = manager.curLoginAccountUserID().value_or("<none>");
        ASSERT_FALSE(manager.lastLoginSystemAccount()->password().has_value());
        // The logins sent so far, so the check below counts only the re-login.
        const std::size_t logins = server.countOf(kReloginPath);

        server.expireTokens();
        EXPECT_EQ(text(phones()), "10004");
        ASSERT_TRUE(waitFor(loginScreen, 2)) << "no login was sent";
        runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
        ASSERT_EQ(server.countOf(kReloginPath), logins + 1);
        // Without a password the re-login sends just mobileNo.
        EXPECT_EQ(server.requestsTo(kReloginPath).back().fieldNames(), (std::vector<std::string>{"mobileNo"}));
        EXPECT_EQ(server.requestsTo(kReloginPath).back().field("mobileNo"), user);
        const UserInfo refusal = loginScreen.received[1];
        EXPECT_EQ(refusal->value("loginResult", ""), "1");
        EXPECT_FALSE(refusal->value("ResultDesc", "").empty()) << "the refusal says why";
        // The refusal is marked as silent and still counts, since there was no sign-out; a second
        // expired reply must not start another login.
        EXPECT_EQ(refusal->value(AccountAnnouncements::kSilentReloginKey, false), true);
        EXPECT_TRUE(manager.loginStillCounts(refusal));

        EXPECT_EQ(text(phones()), "10004");
        runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(server.countOf(kReloginPath), logins + 1) << "a refused login starts no loop";
    }
}

// A login a screen asks for carries no mark of the silent re-login, which the silent one carries.
TEST_F(Relogin, OnlyTheSilentReloginIsMarkedSo) {
    // A login asked for by hand carries no silent mark; the re-login after the expired reply
    // carries true.
    logIn("13800000001", "123456");
    EXPECT_FALSE(loginScreen.received[0]->contains(AccountAnnouncements::kSilentReloginKey));
    server.expireTokens();
    EXPECT_EQ(text(phones()), "10004");
    ASSERT_TRUE(waitFor(loginScreen, 2));
    EXPECT_EQ(loginScreen.received[1]->value("loginResult", ""), "0");
    EXPECT_EQ(loginScreen.received[1]->value(AccountAnnouncements::kSilentReloginKey, false), true);
}

TEST_F(Relogin, SignOutEndsTheSessionAndForgetsThePasswordButKeepsTheRecords) {
    logIn("13800000001", "123456");
    manager.signOut();
    EXPECT_EQ(manager.curLoginAccountToken(), "");
    EXPECT_TRUE(secrets.contents().empty());
    const auto stored = account("13800000001");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->password(), std::nullopt);
    // Sign-out drops the token, the stored password and the secret, but keeps the account and its
    // two doors.
    EXPECT_EQ(allDoors().size(), 2u);
    EXPECT_EQ(text(phones()), "10004") << "the server no longer sees a login";
    runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
    // Runs the loop until it is idle, so any announcement a re-login would cause has arrived
    // before the counts are taken.
    loop.runUntilIdle();
    EXPECT_EQ(server.countOf(kReloginPath), 1u) << "nothing to log in again with";
    EXPECT_EQ(loginScreen.received.size(), 1u) << "no refused login reaches the screens";
}

// A login on its way while the resident signs out, or not: the silent re-login after an expired
// token, or a login a screen asked for (a community switch logs in again).
struct SignOutCase {
    // Name used as the gtest parameter name.
    const char* name;
    // True for the re-login after an expired token; false for a login asked for by hand.
    bool silent;
    // Whether the resident signs out while the login is held at the server.
    bool signsOut;
};

class LoginAndSignOut : public Relogin, public ::testing::WithParamInterface<SignOutCase> {};

TEST_P(LoginAndSignOut, ALoginAskedForBeforeASignOutCountsForNothing) {
    const SignOutCase& c = GetParam();
    logIn("13800000001", "123456");
    // Every following login is held unanswered until released, so a sign-out can come between
    // request and reply.
    server.holdReplies(kReloginPath);
    if (c.silent) {
        server.expireTokens();
        EXPECT_EQ(text(phones()), "10004");
    } else {
        manager.requestLoginWithTel(std::string("13800000001"), std::string("123456"));
    }
    // The first login by hand plus the held one, whichever way it was started.
    ASSERT_TRUE(server.waitForRequests(kReloginPath, 2));
    EXPECT_EQ(server.requestsTo(kReloginPath).back().fieldNames(), (std::vector<std::string>{"mobileNo", "password"}))
        << "the server gets the same form as ever";
    if (c.signsOut) {
        manager.signOut();
    }
    server.releaseReplies(kReloginPath);
    ASSERT_TRUE(waitFor(loginScreen, 2));
    runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
    const UserInfo reply = loginScreen.received[1];
    ASSERT_TRUE(reply);

    // Without a sign-out the held login becomes the session, with its token and kept password.
    if (!c.signsOut) {
        EXPECT_TRUE(manager.loginStillCounts(reply));
        EXPECT_EQ(text(reply), "0");
        EXPECT_EQ(manager.curLoginAccountToken(), reply->value("token", "<none>"));
        EXPECT_EQ(account("13800000001")->password(), "123456");
        EXPECT_EQ(text(phones()), "0");
        return;
    }
    // After a sign-out the held reply is announced as a "-1" failure with kLoginSignedOut. Its
    // token and password are removed, nothing is kept, and no further login is sent.
    EXPECT_FALSE(manager.loginStillCounts(reply));
    EXPECT_EQ(text(reply), "-1");
    EXPECT_EQ(reply->value("ResultDesc", ""), SystemAccountManager::kLoginSignedOut);
    EXPECT_FALSE(reply->contains("token"));
    EXPECT_FALSE(reply->contains("password"));
    EXPECT_EQ(manager.curLoginAccountToken(), "");
    EXPECT_EQ(account("13800000001")->password(), std::nullopt);
    EXPECT_TRUE(secrets.contents().empty()) << "the removed password is not kept again";
    EXPECT_EQ(text(phones()), "10004") << "the session stays signed out";
    runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(server.countOf(kReloginPath), 2u);

    // The resident logs in again by hand, and the silent re-login works for that login.
    logIn("13800000001", "123456");
    EXPECT_TRUE(manager.loginStillCounts(loginScreen.received.back()));
    EXPECT_FALSE(manager.curLoginAccountToken().empty());
    EXPECT_EQ(account("13800000001")->password(), "123456");
    server.expireTokens();
    EXPECT_EQ(text(phones()), "10004");
    ASSERT_TRUE(waitFor(loginScreen, 4));
    EXPECT_EQ(text(loginScreen.received[3]), "0");
    EXPECT_EQ(text(phones()), "0");
}

// All four combinations of silent or by-hand login, with or without a sign-out.
INSTANTIATE_TEST_SUITE_P(Cases, LoginAndSignOut,
                         ::testing::Values(SignOutCase{"silentReloginThenSignOut", true, true},
                                           SignOutCase{"loginFromAScreenThenSignOut", false, true},
                                           SignOutCase{"silentReloginAlone", true, false},
                                           SignOutCase{"loginFromAScreenAlone", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sends logging to a temporary directory and runs a login, a password change, a check-code request
// and a reset. It then reads every log file and requires the request and response lines to appear,
// so logging was active, while none of the token, passwords or check code do.
TEST_F(Relogin, TheLogHoldsNoTokenPasswordOrCheckCode) {
    test::TemporaryDirectory logs;
    const auto previous = spdlog::default_logger();
    ASSERT_TRUE(Log::setup(logs.path()));

    logIn("13800000001", "123456");
    const std::string token = manager.curLoginAccountToken();
    Announcements changeScreen(center, AccountAnnouncements::kModifyPassword.ui());
    manager.requestModifyPassWordWithOldPassword("123456", "secret-2");
    ASSERT_TRUE(waitFor(changeScreen, 1));
    Announcements codeScreen(center, AccountAnnouncements::kForgetPasswordForCode.ui());
    manager.requestForgetPassWordForCodeWithTel("13800000001");
    ASSERT_TRUE(waitFor(codeScreen, 1));
    Announcements resetScreen(center, AccountAnnouncements::kForgetPassword.ui());
    std::string code;
    server.withState([&](test::CommunityState& state) { code = state.data["checkCodes"]["forget:13800000001"]; });
    manager.requestForgetPassWordWithTel("13800000001", code, "secret-3");
    ASSERT_TRUE(waitFor(resetScreen, 1));
    EXPECT_EQ(resetScreen.received[0]->value("updateResult", ""), "0");
    // Flushed before the earlier logger is restored, so the files are complete when read below.
    spdlog::default_logger()->flush();
    spdlog::set_default_logger(previous);

    std::string written;
    for (const auto& file : std::filesystem::directory_iterator(logs.path())) {
        std::ifstream in(file.path());
        written += std::string(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(written.find("requestURL=" + server.baseUrl() + "/ws/register/checkLogin"), std::string::npos);
    EXPECT_NE(written.find("responseStr="), std::string::npos);
    for (const std::string& secret : {token, std::string("123456"), std::string("secret-2"),
                                      std::string("secret-3"), code}) {
        // An empty secret would be found at position 0, so each secret must be non-empty for the
        // absence check to mean anything.
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(written.find(secret), std::string::npos) << secret << " is in the log";
    }
}

}  // namespace
}  // namespace briarton
