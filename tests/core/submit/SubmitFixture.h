#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Business/Image/Picture.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton::test {

// The demo community with the first account logged in on the server interface.
class LoggedInCommunityTest : public LocalCommunityTest {
protected:
    void SetUp() override { ASSERT_TRUE(logInThroughService()); }

    ::testing::AssertionResult waitFor(const Announcements& screen, std::size_t count) {
        return waitForAnnouncements(loop, screen, count);
    }

    // A small photo that the JPEG encoder accepts; the shade tells photos apart.
    static Dict photo(std::uint8_t shade) {
        Picture picture{4, 4, std::vector<std::uint8_t>(4 * 4 * 3, shade)};
        return picture.toDict();
    }

    // The value of the announcement's key, "" when there is none.
    static std::string textOf(const UserInfo& info, const char* key) {
        return info && info->contains(key) && info->at(key).is_string() ? info->at(key).get<std::string>() : "";
    }
};

}  // namespace briarton::test
