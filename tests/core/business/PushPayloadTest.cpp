/*
 * Checks how PushPayload::read maps a notification dictionary to the screen it opens, the message
 * id, the complaint type and whether it is meant for owners only, and how the alert text is read.
 * The fields come only from the object under "aps", and messageType must be one of the table's
 * exact strings. pageAddress then adds the login token to a page address, but only for page types
 * and only when the caller's predicate accepts the address.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Business/Push/PushPayload.h"

namespace briarton {
namespace {

using Screen = PushPayload::Screen;

// Every row is read on its own and all four outputs are compared, so a case that opens no screen
// must also leave the id, the complaint type and the owners flag at their defaults.
TEST(PushPayload, EachKnownTypeNamesItsScreenAndNothingElseOpensOne) {
    struct Case {
        const char* name;
        Dict payload;
        Screen screen;
        std::optional<std::string> messageId;
        std::string complainType;
        bool forOwnersOnly;
    };
    // Wraps the fields under "aps", which is where read looks for messageType and messageId.
    const auto aps = [](Dict fields) { return Dict{{"aps", std::move(fields)}}; };
    // messageType must be a string from the table: the number 666, "3" and "03 " all give None, as
    // does "11". messageId is kept only when it is a string, yet the type alone still picks the
    // screen, as with 07 and a list id. 04 and 05 share the complaint screen and differ by
    // complaint type "02" or "03". Only 07 and 08 are for owners.
    const std::vector<Case> cases = {
        {"page with access token", aps({{"messageType", "666"}, {"messageId", "https://a.example/p"}}), Screen::WebPage,
         "https://a.example/p", "", false},
        {"notice page", aps({{"messageType", "06"}, {"messageId", "https://a.example/n?id=4"}}), Screen::WebPage,
         "https://a.example/n?id=4", "", false},
        {"report", aps({{"messageType", "03"}, {"messageId", "R-17"}}), Screen::ReportDetail, "R-17", "", false},
        {"complaint", aps({{"messageType", "04"}, {"messageId", "C-2"}}), Screen::ComplainDetail, "C-2", "02", false},
        {"praise", aps({{"messageType", "05"}, {"messageId", "C-3"}}), Screen::ComplainDetail, "C-3", "03", false},
        {"binding review", aps({{"messageType", "07"}, {"messageId", "9"}}), Screen::AccountDetail, "9", "", true},
        {"house list", aps({{"messageType", "08"}}), Screen::UserHouseList, std::nullopt, "", true},
        {"permissions", aps({{"messageType", "09"}}), Screen::UserPermission, std::nullopt, "", false},
        {"permissions again", aps({{"messageType", "10"}}), Screen::UserPermission, std::nullopt, "", false},
        {"id as a number is absent", aps({{"messageType", "03"}, {"messageId", 17}}), Screen::ReportDetail,
         std::nullopt, "", false},
        {"id as a list is absent", aps({{"messageType", "07"}, {"messageId", {"9"}}}), Screen::AccountDetail,
         std::nullopt, "", true},
        {"type not in the table", aps({{"messageType", "11"}, {"messageId", "1"}}), Screen::None, std::nullopt, "", false},
        {"type as a number", aps({{"messageType", 666}, {"messageId", "https://a.example/p"}}), Screen::None,
         std::nullopt, "", false},
        {"type written another way", aps({{"messageType", "3"}}), Screen::None, std::nullopt, "", false},
        {"type with a space", aps({{"messageType", "03 "}}), Screen::None, std::nullopt, "", false},
        {"no type", aps({{"messageId", "1"}}), Screen::None, std::nullopt, "", false},
        {"aps is text", Dict{{"aps", "666"}}, Screen::None, std::nullopt, "", false},
        {"no aps", Dict{{"messageType", "03"}}, Screen::None, std::nullopt, "", false},
        {"not an object", Dict::array({"aps"}), Screen::None, std::nullopt, "", false},
    };
    for (const Case& c : cases) {
        // Names the failing row in the assertion output, since all rows share one loop.
        SCOPED_TRACE(c.name);
        const PushPayload push = PushPayload::read(c.payload);
        EXPECT_EQ(push.screen, c.screen);
        EXPECT_EQ(push.messageId, c.messageId);
        EXPECT_EQ(push.complainType, c.complainType);
        EXPECT_EQ(push.forOwnersOnly, c.forOwnersOnly);
    }
}

// The alert is taken only when it is text inside aps: the first call shows an unknown type still
// keeps it, an object alert gives "", and an alert outside aps is ignored.
TEST(PushPayload, AlertIsTheTextOfApsOrEmpty) {
    EXPECT_EQ(PushPayload::read({{"aps", {{"alert", "新通知"}, {"messageType", "99"}}}}).alert, "新通知");
    EXPECT_EQ(PushPayload::read({{"aps", {{"alert", {{"body", "x"}}}}}}).alert, "");
    EXPECT_EQ(PushPayload::read({{"alert", "x"}}).alert, "");
}

// For a 666 page the token joins as ?access_token=, and for the 06 page, whose address here
// already has a query, as &token=. An address the predicate rejects, or a null predicate, gives
// the address unchanged. A page without an address, or a type that is not a page, gives no address
// at all.
TEST(PushPayload, TheLoginTokenJoinsOnlyAnAddressThatMayReceiveIt) {
    const auto ours = [](const std::string& url) { return url.rfind("https://ours.example/", 0) == 0; };
    const auto token = [] { return std::string("T0K"); };
    const auto page = [](const char* type, const char* id) {
        return PushPayload::read({{"aps", {{"messageType", type}, {"messageId", id}}}});
    };
    EXPECT_EQ(page("666", "https://ours.example/a").pageAddress(ours, token), "https://ours.example/a?access_token=T0K");
    EXPECT_EQ(page("06", "https://ours.example/n?id=1").pageAddress(ours, token), "https://ours.example/n?id=1&token=T0K");
    EXPECT_EQ(page("666", "https://elsewhere.example/a").pageAddress(ours, token), "https://elsewhere.example/a");
    EXPECT_EQ(page("666", "https://ours.example/a").pageAddress(nullptr, token), "https://ours.example/a");
    EXPECT_EQ(PushPayload::read({{"aps", {{"messageType", "666"}}}}).pageAddress(ours, token), std::nullopt);
    EXPECT_EQ(page("03", "https://ours.example/a").pageAddress(ours, token), std::nullopt) << "a report is no page";
}

}  // namespace
}  // namespace briarton
