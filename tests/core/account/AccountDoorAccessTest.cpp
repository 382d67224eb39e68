/*
 * Checks what the door access object reports after logins through the local community: which doors
 * the current account may open, until when its key term runs, and what an opening records. The
 * fixture hands the door and history managers, built on the runtime context, to the access object
 * together with the account manager. Every test therefore reads the same store that the logins
 * fill. Each login waits for its own reply before anything is read.
 */
#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "Business/BusinessManager/OpenDoorEntityManager.h"
#include "Business/BusinessManager/OpenDoorHistoryEntityManager.h"
#include "Business/Door/AccountDoorAccess.h"
#include "Foundation/StringExtra.h"

namespace briarton {
namespace {

// What a door attempt reads through the business layer after logins through the local community.
class AccountDoors : public test::AccountTest {
protected:
    // Counting the announcements already received makes the wait end on this login's reply.
    // Without it, a second login in one test would pass at once on the first reply.
    void login(const char* mobile, const char* password) {
        const std::size_t before = loginScreen.received.size();
        manager.requestLoginWithTel(std::string(mobile), std::string(password));
        ASSERT_TRUE(waitFor(loginScreen, before + 1));
    }
    // Reduces each permitted door to device id and name, in stored order, so that whole lists
    // compare with one EXPECT_EQ.
    std::vector<std::pair<std::string, std::string>> permitted() const {
        std::vector<std::pair<std::string, std::string>> doors;
        for (const PermittedDoor& door : access.OpenDoorEntitys()) {
            doors.emplace_back(door.deviceId, door.accessName);
        }
        return doors;
    }

    // The access object takes these three by reference, so doors and history must be declared
    // above it and constructed first.
    OpenDoorEntityManager doors{runtime.context()};
    OpenDoorHistoryEntityManager history{runtime.context()};
    AccountDoorAccess access{doors, manager, history};
};

TEST_F(AccountDoors, NothingIsPermittedBeforeAnyLogin) {
    EXPECT_TRUE(access.OpenDoorEntitys().empty());
    EXPECT_EQ(access.canAccessTime(), std::nullopt);
}

TEST_F(AccountDoors, TheDoorsAndKeyTermAreThoseOfTheLastAccountLoggedIn) {
    using Doors = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* mobile;
        const char* password;
        Doors doors;
        const char* termEnd;
    };
    // The first account comes back last with two doors after the second account's one door, so the
    // result follows the newest login and not the first.
    const Case cases[] = {
        {"13800000001", "123456", Doors{{"0a1b2c3d", "东门"}, {"0a1b2c3e", "1栋大堂"}}, "2030-12-31 23:59:59"},
        {"13800000002", "654321", Doors{{"0a1b2c3d", "东门"}}, "2027-06-30 23:59:59"},
        {"13800000001", "123456", Doors{{"0a1b2c3d", "东门"}, {"0a1b2c3e", "1栋大堂"}}, "2030-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mobile);
        login(c.mobile, c.password);
        EXPECT_EQ(permitted(), c.doors);
        EXPECT_EQ(access.canAccessTime(), StringExtra::dateValue(c.termEnd));
    }
}

TEST_F(AccountDoors, ADoorWithoutADeviceNumberIsLeftOut) {
    login("13800000001", "123456");
    auto unreachable = doors.newOpenDoorEntity();
    unreachable->setAccessName(std::string("西门"));
    unreachable->setSystemAccountID(std::string("13800000001"));
    unreachable->setCommunityID(std::string("C001"));
    ASSERT_TRUE(doors.insertOpenDoorEntity(unreachable));
    ASSERT_TRUE(doors.save());
    // Three stored doors: the account's two from its login plus the one without a device id, which
    // permitted() must drop to two.
    ASSERT_EQ(doors.OpenDoorEntitys().size(), 3u);

    EXPECT_EQ(permitted().size(), 2u);
}

TEST_F(AccountDoors, AnOpeningBecomesADoorRecordOfTheAccount) {
    login("13800000002", "654321");
    // The record takes its account from the manager's current login, here the second number.
    access.saveOpenDoorList("a1b2c3d", "02");

    const auto records = history.OpenDoorHistoryEntitys();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->deviceId(), "a1b2c3d");
    EXPECT_EQ(records[0]->openType(), "02");
    EXPECT_EQ(records[0]->systemAccountID(), "13800000002");
}

}  // namespace
}  // namespace briarton
