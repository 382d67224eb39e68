#include <gtest/gtest.h>

#include "Platform/Qt/StoreLookup.h"

namespace briarton {
namespace {

// A lookup reply as long as the service's, with the given results.
std::string lookupReply(const std::string& results) {
    return R"({"resultCount": 1, "results": )" + results + R"(, "padding": ")" + std::string(200, ' ') + "\"}";
}

TEST(StoreLookup, ReadsTheNewestReleaseOfALongEnoughReply) {
    const auto release =
        readStoreLookup(lookupReply(R"([{"version": "2.1", "trackViewUrl": "https://store.example/app"}, {"version": "1.0"}])"));
    ASSERT_TRUE(release);
    EXPECT_EQ(release->version, "2.1");
    EXPECT_EQ(release->trackViewUrl, "https://store.example/app");
}

// A reply of exactly the given number of characters, padded with spaces, with a version.
std::string replyOfLength(std::size_t length) {
    const std::string head = R"({"results": [{"version": "2.1"}], "p": ")";
    return head + std::string(length - head.size() - 2, ' ') + "\"}";
}

TEST(StoreLookup, RepliesWithoutARelease) {
    std::string chinese;
    for (int i = 0; i < 60; ++i) {
        chinese += "版";  // three bytes, one character
    }
    const struct {
        const char* name;
        std::string reply;
    } cases[] = {
        {"200 characters", replyOfLength(200)},
        {"short in characters, long in bytes", R"({"results": [{"version": "2.1"}], "p": ")" + chinese + "\"}"},
        {"no JSON", std::string(300, 'x')},
        {"no object", "[" + std::string(300, ' ') + "]"},
        {"empty results", lookupReply("[]")},
        {"results no list", lookupReply(R"({"version": "2.1"})")},
        {"no version", lookupReply(R"([{"trackViewUrl": "https://store.example/app"}])")},
        {"version no text", lookupReply(R"([{"version": 2.1}])")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(readStoreLookup(c.reply)) << c.name;
    }
    EXPECT_TRUE(readStoreLookup(replyOfLength(201))) << "one character more is a reply";
}

TEST(StoreLookup, OpensOnlyWebAddressesAsTheStorePage) {
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://store.example/app/id417305926", true},
        {"http://store.example/app", true},
        {"HTTPS://store.example/app", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"itms-apps://store.example/app", false},
        {"https://user:secret@store.example/app", false},
        {"https:///no-host", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storePageAddress(c.address).has_value(), c.opened) << c.address;
    }
}

}  // namespace
}  // namespace briarton
