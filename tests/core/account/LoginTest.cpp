/*
 * Exercises phone-number login through the account manager against the fixture's scripted test
 * server. Each test requests a login and waits for the announcement the login screen receives. It
 * then checks the announced dictionary, the stored account and door rows, the secret store and the
 * manager's session values. Parameterised suites script failing replies, or the door list of a
 * second login. SQLite triggers created on the store record or refuse writes to the account and
 * door tables, so a test can see exactly which statements a login issued.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Foundation/StringExtra.h"
#include "AccountFixture.h"
#include "support/StoreFaults.h"

namespace briarton {
namespace {

using test::AccountTest;
using test::execOnStore;
using test::textsOnStore;
using test::Announcements;
using test::ScriptedReply;

// Path the server's request log and reply scripts are keyed on; every login in this file goes to
// it.
constexpr const char* kLogin = "/ws/register/checkLogin";

std::string text(const UserInfo& info, const char* key) {
    return info && info->contains(key) && info->at(key).is_string() ? info->at(key).get<std::string>() : "<none>";
}

class Login : public AccountTest {};

// The default server reply lists two doors and a key term, and the test checks each of them after
// the announcement.
TEST_F(Login, StoresTheAccountAndItsDoorsThenAnnounces) {
    manager.requestLoginWithTel("13800000001", "123456");
    // ASSERT rather than EXPECT, because the lines below index received[0].
    ASSERT_TRUE(waitFor(loginScreen, 1));

    // The announcement mixes the request's own fields, such as mobileNo, with fields taken from
    // the server's reply.
    const UserInfo& reply = loginScreen.received[0];
    EXPECT_EQ(text(reply, "ResultCode"), "0");
    EXPECT_EQ(text(reply, "loginResult"), "0");
    EXPECT_EQ(text(reply, "mobileNo"), "13800000001");
    EXPECT_EQ(text(reply, "checkType"), "01");
    EXPECT_EQ(text(reply, "communityId"), "C001");
    EXPECT_EQ(text(reply, "accessTermEnd"), "2030-12-31");
    ASSERT_TRUE(reply->contains("accessArray"));
    EXPECT_EQ(reply->at("accessArray").size(), 2u);

    // Read back on the main thread, as a screen would once announced.
    const auto stored = account("13800000001");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->nickName(), "老张");
    EXPECT_EQ(stored->userType(), "01");
    EXPECT_EQ(stored->communityName(), "翠湖花园");
    // The key term is announced as a bare date but stored as the last second of that day.
    EXPECT_EQ(stored->canAccessTime(), StringExtra::dateValue("2030-12-31 23:59:59"));
    // The account hands back the password, yet the single entry in the secret store shows where it
    // is kept.
    EXPECT_EQ(stored->password(), "123456");
    EXPECT_EQ(secrets.contents().size(), 1u) << "the password lives in the secret store";
    EXPECT_EQ(allDoors().size(), 2u);

    EXPECT_EQ(manager.curLoginAccountUserID(), "13800000001");
    EXPECT_EQ(manager.curLoginCommunityID(), "C001");
    // The session token is the one the announcement carried.
    EXPECT_EQ(manager.curLoginAccountToken(), text(reply, "token"));
    EXPECT_EQ(manager.lastLoginSystemAccount()->accountName(), "13800000001");

    const auto sent = server.requestsTo(kLogin);
    ASSERT_EQ(sent.size(), 1u);
    // The first login has no session yet, so it carries no token header; the password travels as a
    // form field.
    EXPECT_FALSE(sent[0].header("token"));
    EXPECT_EQ(sent[0].field("password"), "123456");
}

// The transport succeeded, so ResultCode is "0"; the refusal is carried by loginResult "1" and the
// server's ResultDesc, and no account, secret or session value is left behind.
TEST_F(Login, AWrongPasswordAnnouncesTheServersMessageAndStoresNothing) {
    manager.requestLoginWithTel("13800000001", "wrong");
    ASSERT_TRUE(waitFor(loginScreen, 1));

    EXPECT_EQ(text(loginScreen.received[0], "ResultCode"), "0");
    EXPECT_EQ(text(loginScreen.received[0], "loginResult"), "1");
    EXPECT_EQ(text(loginScreen.received[0], "ResultDesc"), "手机号或密码错误");
    EXPECT_TRUE(manager.systemAccounts().empty());
    EXPECT_TRUE(secrets.contents().empty());
    EXPECT_EQ(manager.curLoginAccountUserID(), std::nullopt);
    EXPECT_EQ(manager.curLoginAccountToken(), "");
}

// A login the store cannot keep must not leave the session on an account that is not stored, nor
// leave its rows pending for a later save to write.
TEST_F(Login, AnAccountTheStoreRefusesIsAFailedLoginWithoutAToken) {
    // The trigger aborts every insert into SystemAccount, so saving the new account fails after
    // the server has already accepted the login.
    execOnStore(*store, "CREATE TRIGGER refuse BEFORE INSERT ON SystemAccount BEGIN SELECT RAISE(ABORT, 'full'); END");
    manager.requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(waitFor(loginScreen, 1));

    const UserInfo& refused = loginScreen.received[0];
    // A store failure is reported as a transport-level failure ("-1") with the manager's own
    // kLoginNotStored text, and the server's token is dropped from the announcement.
    EXPECT_EQ(text(refused, "ResultCode"), "-1");
    EXPECT_EQ(text(refused, "ResultDesc"), SystemAccountManager::kLoginNotStored);
    EXPECT_EQ(text(refused, "token"), "<none>");
    EXPECT_EQ(manager.curLoginAccountToken(), "");
    EXPECT_EQ(manager.curLoginAccountUserID(), std::nullopt);
    EXPECT_TRUE(manager.systemAccounts().empty());
    // The doors in the reply are not stored either, because the account they belong to was
    // refused.
    EXPECT_TRUE(allDoors().empty());

    // With the trigger gone, a login for a different number must store exactly one account; a
    // second row would be the refused account written by this later save.
    execOnStore(*store, "DROP TRIGGER refuse");
    manager.requestLoginWithTel("13800000002", "654321");
    ASSERT_TRUE(waitFor(loginScreen, 2));
    EXPECT_EQ(text(loginScreen.received[1], "ResultCode"), "0");
    const auto accounts = manager.systemAccounts();
    ASSERT_EQ(accounts.size(), 1u) << "the refused login's row stayed pending";
    EXPECT_EQ(accounts[0]->accountName(), "13800000002");
}

// One scripted failing reply for the login path, with the ResultCode and ResultDesc that text()
// should read from the announcement; name becomes the gtest parameter name.
struct FailedLoginCase {
    const char* name;
    ScriptedReply reply;
    const char* resultCode;  // "<none>" for a reply without a result dictionary
    const char* resultDesc;
};

class FailedLogin : public AccountTest, public ::testing::WithParamInterface<FailedLoginCase> {};

TEST_P(FailedLogin, ReachesTheScreensWithTheTransportsResultAndStoresNothing) {
    // The server answers the login path with this case's status and body instead of its normal
    // reply.
    server.scriptReply(kLogin, GetParam().reply);
    manager.requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(waitFor(loginScreen, 1));

    const UserInfo& reply = loginScreen.received[0];
    EXPECT_EQ(text(reply, "ResultCode"), GetParam().resultCode);
    EXPECT_EQ(text(reply, "ResultDesc"), GetParam().resultDesc);
    // Even when the reply cannot be read, the announcement still carries the request's mobileNo.
    EXPECT_EQ(text(reply, "mobileNo"), "13800000001") << "the request's fields travel with every login reply";
    EXPECT_TRUE(manager.systemAccounts().empty());
    EXPECT_EQ(manager.curLoginAccountToken(), "");
}

// A status of 500 passes the status code and status line through as ResultCode and ResultDesc. A
// body that is not JSON gives "-1" with a fixed message. An empty body gives no result fields at
// all. A null data object gives "-1" with the server's errorMessage.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedLogin,
    ::testing::Values(FailedLoginCase{"status500", {500, ""}, "500", "HTTP/1.1 500 Internal Server Error"},
                      FailedLoginCase{"notJson", {200, "<html>busy</html>"}, "-1", "请求服务器失败"},
                      FailedLoginCase{"emptyBody", {200, ""}, "<none>", "<none>"},
                      FailedLoginCase{"nullData", {200, R"({"error":"0","errorMessage":"系统繁忙","data":null})"}, "-1",
                                      "系统繁忙"}),
    [](const auto& info) { return std::string(info.param.name); });

// A second runtime, notification center and manager share only the event loop, so nothing from
// this test reaches the fixture's login screen; the base URL points where the test expects no
// server to answer.
TEST_F(Login, NoServerIsANetworkFailure) {
    ServiceSettings offline;
    offline.serverBase = "http://127.0.0.1:1/backend";
    NotificationCenter elsewhere;
    BusinessRuntime unreachable(loop, elsewhere, offline);
    SystemAccountManager lonely(unreachable.context());
    Announcements screen(elsewhere, AccountAnnouncements::kLogin.ui());
    lonely.requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(waitFor(screen, 1));
    EXPECT_EQ(text(screen.received.back(), "ResultCode"), "-1");
    EXPECT_EQ(text(screen.received.back(), "ResultDesc"), "网络请求失败，请重试");
    // Shuts down the runtime this test built, since the fixture only manages its own.
    unreachable.shutdown();
}

// The first login stores a full account with two doors; the scripted second reply, for another
// number, lacks the nickname, login time and key term.
TEST_F(Login, ALaterReplyClearsWhatItLacksButKeepsTheKeyTermAndReplacesEveryDoor) {
    manager.requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(waitFor(loginScreen, 1));
    server.scriptReply(kLogin, {200, R"({"error":"0","data":{"loginResult":"0","token":"T2",
        "registerUserInfo":{"username":"张伟"},
        "currCommunityInfo":{"communityId":"C001","checkType":"01"},
        "accessControlInfo":{"accessList":[{"deviceId":"0b000001","accessName":"西门"}]}}})"});
    manager.requestLoginWithTel("13800000002", "654321");
    ASSERT_TRUE(waitFor(loginScreen, 2));

    const auto second = account("13800000002");
    ASSERT_TRUE(second);
    // Fields the reply does not send are stored as empty, not carried over from any earlier
    // account.
    EXPECT_EQ(second->nickName(), std::nullopt);
    EXPECT_EQ(second->loginTime(), std::nullopt);
    EXPECT_EQ(second->canAccessTime(), std::nullopt);
    const auto doors = allDoors();
    // Doors are replaced across the whole table, not per account: only the second reply's single
    // door remains, now filed under the second account.
    ASSERT_EQ(doors.size(), 1u) << "the first account's doors are gone too";
    EXPECT_EQ(doors[0]->deviceId(), "0b000001");
    EXPECT_EQ(doors[0]->systemAccountID(), "13800000002");

    // A reply without the server's login time still makes this account the last one.
    EXPECT_EQ(manager.lastLoginSystemAccount()->accountName(), "13800000002");

    // The third reply returns to the first account with no accessControlInfo at all.
    server.scriptReply(kLogin, {200, R"({"error":"0","data":{"loginResult":"0","token":"T3",
        "registerUserInfo":{"nickname":"新"},"currCommunityInfo":{"communityId":"C001"}}})"});
    manager.requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(waitFor(loginScreen, 3));
    // A reply without a key term leaves the stored term as it was, but its missing door list still
    // empties the door table.
    EXPECT_EQ(account("13800000001")->canAccessTime(), StringExtra::dateValue("2030-12-31 23:59:59"))
        << "kept when the reply has no key term";
    EXPECT_TRUE(allDoors().empty());
    EXPECT_EQ(manager.lastLoginSystemAccount()->accountName(), "13800000001");
}

// A login reply's door list is written in place: a door stored under the same account, community
// and device keeps its row and is written only where it changed. The store file records every
// write to the door table (a trigger of the test's own), which is what each case checks.
struct DoorListCase {
    // Also becomes the gtest parameter name.
    const char* name;
    // The first reply uses C001, so C002 makes every stored door belong to another community.
    const char* communityId;
    const char* accessList;                 // of the second reply; the first lists A 东门 and B 西门
    std::vector<std::string> writes;        // "<statement> <device>", sorted
    std::vector<std::string> storedAfter;   // "<device> <name> <community>", sorted
};

// Runs two logins for the same account and compares the door writes of the second against the
// case.
class DoorListOfALaterLogin : public AccountTest, public ::testing::WithParamInterface<DoorListCase> {
protected:
    // Splices the community id and the raw JSON array into a reply body; for example, ("C001",
    // "[]") yields
    // ...{"communityId":"C001","checkType":"01"},"accessControlInfo":{"accessList":[]}}}. The list
    // is inserted as text, so it must already be valid JSON.
    static std::string loginReply(const char* communityId, const char* accessList) {
        return std::string(R"({"error":"0","data":{"loginResult":"0","token":"T",
            "currCommunityInfo":{"communityId":")") +
               communityId + R"(","checkType":"01"},"accessControlInfo":{"accessList":)" + accessList + "}}}";
    }

    // Sorted so the comparison does not depend on the order in which the manager issued its
    // statements.
    std::vector<std::string> doorWrites() const {
        std::vector<std::string> writes = textsOnStore(*store, "SELECT what FROM doorWrites");
        std::sort(writes.begin(), writes.end());
        return writes;
    }

    // Renders each stored door as "<device> <name> <community>", with "<null>" for a missing
    // value, and checks that every door belongs to the one account the test logs in with.
    static std::vector<std::string> storedDoors() {
        std::vector<std::string> doors;
        for (const auto& door : allDoors()) {
            EXPECT_EQ(door->systemAccountID(), "13800000001");
            doors.push_back(door->deviceId().value_or("<null>") + " " + door->accessName().value_or("<null>") + " " +
                            door->communityID().value_or("<null>"));
        }
        std::sort(doors.begin(), doors.end());
        return doors;
    }
};

// The first login runs before the triggers exist, so its two inserts go unrecorded and only the
// second login's writes are compared.
TEST_P(DoorListOfALaterLogin, WritesOnlyTheDoorsThatChanged) {
    server.scriptReply(kLogin, {200, loginReply("C001", R"([{"deviceId":"A","accessName":"东门"},
                                                          {"deviceId":"B","accessName":"西门"}])")});
    manager.requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(waitFor(loginScreen, 1));
    // Each trigger appends the statement kind and the device id, which produces the "<statement>
    // <device>" strings held in writes.
    execOnStore(*store, R"(CREATE TABLE doorWrites(what TEXT);
        CREATE TRIGGER doorInserted AFTER INSERT ON OpenDoorEntity
            BEGIN INSERT INTO doorWrites VALUES ('INSERT ' || NEW.deviceId); END;
        CREATE TRIGGER doorUpdated AFTER UPDATE ON OpenDoorEntity
            BEGIN INSERT INTO doorWrites VALUES ('UPDATE ' || NEW.deviceId); END;
        CREATE TRIGGER doorDeleted AFTER DELETE ON OpenDoorEntity
            BEGIN INSERT INTO doorWrites VALUES ('DELETE ' || OLD.deviceId); END;)");

    server.scriptReply(kLogin, {200, loginReply(GetParam().communityId, GetParam().accessList)});
    manager.requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(waitFor(loginScreen, 2));
    EXPECT_EQ(text(loginScreen.received[1], "loginResult"), "0");

    EXPECT_EQ(doorWrites(), GetParam().writes);
    EXPECT_EQ(storedDoors(), GetParam().storedAfter);
}

// The same doors in either order write nothing. A rename, or a name that has gone, is one UPDATE.
// A new door is one INSERT and a missing one a DELETE. An empty list deletes both doors. A device
// listed twice keeps its last name in a single UPDATE. A new community matches no stored row, so
// it deletes both doors and inserts both again.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoorListOfALaterLogin,
    ::testing::Values(
        DoorListCase{"sameDoors", "C001", R"([{"deviceId":"A","accessName":"东门"},{"deviceId":"B","accessName":"西门"}])",
                     {},
                     {"A 东门 C001", "B 西门 C001"}},
        DoorListCase{"sameDoorsInAnotherOrder", "C001",
                     R"([{"deviceId":"B","accessName":"西门"},{"deviceId":"A","accessName":"东门"}])",
                     {},
                     {"A 东门 C001", "B 西门 C001"}},
        DoorListCase{"renamed", "C001", R"([{"deviceId":"A","accessName":"东门"},{"deviceId":"B","accessName":"北门"}])",
                     {"UPDATE B"},
                     {"A 东门 C001", "B 北门 C001"}},
        DoorListCase{"nameGone", "C001", R"([{"deviceId":"A","accessName":"东门"},{"deviceId":"B"}])",
                     {"UPDATE B"},
                     {"A 东门 C001", "B <null> C001"}},
        DoorListCase{"added", "C001",
                     R"([{"deviceId":"A","accessName":"东门"},{"deviceId":"B","accessName":"西门"},
                         {"deviceId":"C","accessName":"南门"}])",
                     {"INSERT C"},
                     {"A 东门 C001", "B 西门 C001", "C 南门 C001"}},
        DoorListCase{"removed", "C001", R"([{"deviceId":"A","accessName":"东门"}])", {"DELETE B"}, {"A 东门 C001"}},
        DoorListCase{"none", "C001", "[]", {"DELETE A", "DELETE B"}, {}},
        DoorListCase{"listedTwiceKeepsTheLastListing", "C001",
                     R"([{"deviceId":"A","accessName":"东门"},{"deviceId":"B","accessName":"西门"},
                         {"deviceId":"B","accessName":"北门"}])",
                     {"UPDATE B"},
                     {"A 东门 C001", "B 北门 C001"}},
        DoorListCase{"anotherCommunityKeepsNoRow", "C002",
                     R"([{"deviceId":"A","accessName":"东门"},{"deviceId":"B","accessName":"西门"}])",
                     {"DELETE A", "DELETE B", "INSERT A", "INSERT B"},
                     {"A 东门 C002", "B 西门 C002"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A login whose reply says again what is stored writes nothing, so it takes no write lock: it
// succeeds while another program holds the lock, and leaves no write in the file (the test's own
// triggers record every write to the account and door tables).
TEST_F(Login, ARepeatedReplyWritesNothingAndWaitsForNoOtherWriter) {
    // The reply carries every field the store keeps, so the second identical reply matches the
    // stored account and door exactly.
    const ScriptedReply reply{200, R"({"error":"0","data":{"loginResult":"0","token":"T",
        "registerUserInfo":{"nickname":"老张","lastLoginTime":"2026-01-02 08:00:00"},
        "currCommunityInfo":{"communityId":"C001","checkType":"01"},
        "accessControlInfo":{"accessTermEnd":"2030-12-31","accessList":[{"deviceId":"A","accessName":"东门"}]}}})"};
    server.scriptReply(kLogin, reply);
    manager.requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(waitFor(loginScreen, 1));
    // No insert trigger on SystemAccount is needed, because the account already exists after the
    // first login.
    execOnStore(*store, R"(CREATE TABLE writes(what TEXT);
        CREATE TRIGGER accountWritten AFTER UPDATE ON SystemAccount BEGIN INSERT INTO writes VALUES ('account'); END;
        CREATE TRIGGER doorInserted AFTER INSERT ON OpenDoorEntity BEGIN INSERT INTO writes VALUES ('door'); END;
        CREATE TRIGGER doorUpdated AFTER UPDATE ON OpenDoorEntity BEGIN INSERT INTO writes VALUES ('door'); END;
        CREATE TRIGGER doorDeleted AFTER DELETE ON OpenDoorEntity BEGIN INSERT INTO writes VALUES ('door'); END;)");

    // A second connection to the same file starts BEGIN IMMEDIATE and holds the write lock, so any
    // write by the login would have to wait on it or fail.
    sqlite3* otherProgram = nullptr;
    ASSERT_EQ(sqlite3_open(store->storeFile().c_str(), &otherProgram), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otherProgram, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    server.scriptReply(kLogin, reply);
    manager.requestLoginWithTel("13800000001", "123456");
    // The result is kept rather than asserted, so the lock is released and the connection closed
    // even if the wait times out; an ASSERT here would return with the lock still held.
    const bool announced = waitFor(loginScreen, 2);
    sqlite3_exec(otherProgram, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otherProgram);
    ASSERT_TRUE(announced);
    EXPECT_EQ(text(loginScreen.received[1], "ResultCode"), "0");
    EXPECT_EQ(text(loginScreen.received[1], "loginResult"), "0");

    EXPECT_EQ(textsOnStore(*store, "SELECT what FROM writes"), std::vector<std::string>{});
    // Writing nothing still leaves this account as the last login and the session user.
    EXPECT_EQ(manager.lastLoginSystemAccount()->accountName(), "13800000001");
    EXPECT_EQ(manager.curLoginAccountUserID(), "13800000001");
    ASSERT_EQ(allDoors().size(), 1u);
}

// A normal login comes first, so the checks show the visit replacing that session and its doors.
TEST_F(Login, AVisitorGetsTheServersAccountIdNoPasswordAndNoDoors) {
    manager.requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(waitFor(loginScreen, 1));
    manager.requestFastVisitWithCommunityId("C002");
    ASSERT_TRUE(waitFor(loginScreen, 2));

    // The visitor's account id comes from the server and reaches the test only through the
    // announced mobileNo.
    const std::string visitor = text(loginScreen.received[1], "mobileNo");
    ASSERT_NE(visitor, "<none>");
    const auto stored = account(visitor);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->password(), std::nullopt);
    // A visitor is stored with user type "05", no password and no doors, and the session moves to
    // the visited community.
    EXPECT_EQ(stored->userType(), "05");
    EXPECT_TRUE(allDoors().empty());
    EXPECT_EQ(manager.curLoginAccountUserID(), visitor);
    EXPECT_EQ(manager.curLoginCommunityID(), "C002");
}

}  // namespace
}  // namespace briarton
