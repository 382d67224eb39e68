#include <gtest/gtest.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "AccountFixture.h"

namespace briarton::test {
namespace {

using CommunitySearch = AccountTest;

// Answers may overtake each other; each one names the search text it answers, also when it failed,
// so that a screen can keep the answer to its newest search.
TEST_F(CommunitySearch, EveryAnswerNamesTheTextItAnswersEvenWhenItFailed) {
    Announcements lists{center, AccountAnnouncements::kCommunityList.ui()};
    manager.requestCommunityListWithSearchKey("翠");
    ASSERT_TRUE(waitFor(lists, 1));
    server.scriptReply("/ws/community/find", ScriptedReply{500, ""});
    manager.requestCommunityListWithSearchKey("榕");
    ASSERT_TRUE(waitFor(lists, 2));

    ASSERT_TRUE(lists.received.at(0));
    const Dict& found = *lists.received.at(0);
    EXPECT_EQ(found.value("communityName", ""), "翠");
    ASSERT_EQ(found.at("cityList").size(), 1u);
    EXPECT_EQ(found.at("cityList").at(0).at("sunArray").at(0).value("name", ""), "翠湖花园");

    ASSERT_TRUE(lists.received.at(1));
    const Dict& failed = *lists.received.at(1);
    EXPECT_EQ(failed.value("communityName", ""), "榕");
    EXPECT_FALSE(failed.contains("cityList"));
}

}  // namespace
}  // namespace briarton::test
