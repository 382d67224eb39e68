/*
 * Table-driven tests of dispatchModuleLink, which takes the place an item was tapped
 * (DispatchVariant), the item dictionary and a DispatchContext, and returns a DispatchAction. The
 * context holds the user type, the token, the activity base and a callback that says whether an
 * address may receive the token. Each case builds its item with module() or web() and compares the
 * action's target, title, web address, activity flag, alert tag and alert message. Further tests
 * check which places mark the shared lists and which statistic each place sends. The last test
 * builds TokenOrigins from AppSettings and checks which addresses it allows; the web cases reach
 * that rule through the context's callback.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Platform/Qt/AppSettings.h"
#include "Platform/Qt/TokenOrigins.h"
#include "ViewController/Routing/ModuleLinkDispatch.h"

namespace briarton::test {
namespace {

using V = DispatchVariant;
using T = DispatchTarget;
using Text = std::optional<std::string>;

// The expected activity address is the context's activity base with the token and an empty
// userType parameter, and the user type is appended to it: "03" ends it in userType=03, while no
// user type leaves it ending in "userType=".
constexpr const char* kActivities = "http://shop.test:7777/activity/?access_token=TOK&userType=";

// Builds a module item of link type "01" with fixed module and program ids. A null title leaves
// moduleTitle out entirely, and the last case uses that to show an absent title stays std::nullopt
// rather than becoming empty.
Dict module(const char* link, const char* title = "标题") {
    Dict item = {{"linkType", "01"}, {"link", link}, {"moduleId", "M1"}, {"programeId", "P1"}};
    if (title) {
        item["moduleTitle"] = title;
    }
    return item;
}

// Builds a web item of link type "02" with withToken as its linkWithToken flag and always the
// title "商城", so every web case that expects a title expects that one.
Dict web(const char* link, const char* withToken) {
    return {{"linkType", "02"}, {"link", link}, {"linkWithToken", withToken}, {"moduleTitle", "商城"}};
}

// One expected dispatch. The fields after target default to no title, an empty web address, no
// activity and tag 0, in that order, so a case lists only what differs up to its last differing
// field.
struct Case {
    const char* name;
    V variant;
    Dict item;
    // std::nullopt stands for a context with no user type; the reports and activities cases use
    // it, and the tap still goes through.
    Text userType;
    T target;
    // Ad cases never expect the item's moduleTitle. Those that expect a title name one fixed per
    // target, as for bills and visitor passes, and the others expect none.
    Text title = std::nullopt;
    std::string webURL = "";
    // Launcher web pages expect true as activities do; ad and module-row web pages expect false,
    // even when the token is appended.
    bool isActivity = false;
    // 101 and 102 pair with the authentication and registration questions checked in the second
    // test, and 0 means neither prompt.
    int tag = 0;
};

// Every link kind in every place, the gate for every user type, and the token rule for web links.
const Case kCases[] = {
    // Web pages: the token only where the place asks for it and the address may receive it.
    {"launcher web with token", V::LauncherItem, web("https://pages.test/a", "Y"), "01", T::WebPage, "商城",
     "https://pages.test/a?access_token=TOK", true},
    {"launcher web with a query", V::LauncherItem, web("https://pages.test/a?x=1", "Y"), "01", T::WebPage, "商城",
     "https://pages.test/a?x=1&access_token=TOK", true},
    {"launcher web with a fragment", V::LauncherItem, web("https://pages.test/a#/b", "Y"), "01", T::WebPage, "商城",
     "https://pages.test/a?access_token=TOK#/b", true},
    {"launcher web to a foreign host", V::LauncherItem, web("https://evil.test/a", "Y"), "01", T::WebPage, "商城",
     "https://evil.test/a", true},
    {"launcher web with user information", V::LauncherItem, web("https://x@pages.test/a", "Y"), "01", T::WebPage,
     "商城", "https://x@pages.test/a", true},
    {"launcher web on another port", V::LauncherItem, web("https://pages.test:8443/a", "Y"), "01", T::WebPage,
     "商城", "https://pages.test:8443/a", true},
    {"launcher web on another scheme", V::LauncherItem, web("http://pages.test/a", "Y"), "01", T::WebPage, "商城",
     "http://pages.test/a", true},
    {"launcher web without token", V::LauncherItem, web("https://pages.test/a", "N"), "01", T::WebPage, "商城",
     "https://pages.test/a"},
    {"home row web ignores the token flag", V::HomeModuleRow, web("https://pages.test/a", "Y"), "05", T::WebPage,
     "商城", "https://pages.test/a"},
    {"property row web", V::PropertyModuleRow, web("https://pages.test/a", "Y"), "01", T::WebPage, "商城",
     "https://pages.test/a"},
    {"ad web with token", V::Ad, web("https://pages.test/a", "Y"), "01", T::WebPage, std::nullopt,
     "https://pages.test/a?access_token=TOK"},
    {"no link type is a web item", V::LauncherItem, Dict{{"link", "10001"}, {"moduleTitle", "x"}}, "05", T::WebPage,
     "x", "10001"},
    // Complaints and repair reports.
    {"launcher complaints", V::LauncherItem, module("10001"), "01", T::ComplainList, "标题"},
    {"home row complaints", V::HomeModuleRow, module("10001"), "02", T::ComplainList},
    {"property row complaints", V::PropertyModuleRow, module("10001"), "03", T::ComplainList},
    {"ad complaints for a visitor", V::Ad, module("10001"), "05", T::ComplainList},
    {"launcher reports", V::LauncherItem, module("10002"), std::nullopt, T::ReportList, "标题"},
    {"home row reports", V::HomeModuleRow, module("10002"), "01", T::ReportList},
    {"ad reports", V::Ad, module("10002"), "04", T::ReportList},
    // The gate, for every user type.
    {"gate lets the owner through", V::LauncherItem, module("10003"), "01", T::BillQuery, "标题"},
    {"gate lets family through", V::LauncherItem, module("10003"), "02", T::BillQuery, "标题"},
    {"gate lets the tenant through", V::LauncherItem, module("10003"), "03", T::BillQuery, "标题"},
    {"gate asks a registered user to authenticate", V::LauncherItem, module("10003"), "04", T::AuthenticationPrompt,
     std::nullopt, "", false, 101},
    {"gate asks a visitor to register", V::LauncherItem, module("10003"), "05", T::RegistrationPrompt, std::nullopt,
     "", false, 102},
    {"home row gate", V::HomeModuleRow, module("10001"), "04", T::AuthenticationPrompt, std::nullopt, "", false, 101},
    {"property row gate", V::PropertyModuleRow, module("10002"), "05", T::RegistrationPrompt, std::nullopt, "",
     false, 102},
    {"ad bills are not gated", V::Ad, module("10003"), "05", T::BillQuery, "账单查询"},
    // Rentals, notices and the modules not yet open.
    {"launcher rental for a visitor", V::LauncherItem, module("10004"), "05", T::RentalHome, "标题"},
    {"ad rental", V::Ad, module("10004"), "01", T::RentalHome},
    {"launcher not open", V::LauncherItem, module("10005"), "01", T::NotOpenAlert},
    {"home row not open", V::HomeModuleRow, module("10006"), "01", T::NotOpenAlert},
    {"property row not open", V::PropertyModuleRow, module("10005"), "01", T::NotOpenAlert},
    {"ad not open", V::Ad, module("10006"), "01", T::NotOpenAlert},
    {"home row notices", V::HomeModuleRow, module("10007"), "05", T::NoticeList, "标题"},
    {"ad notices", V::Ad, module("10007"), "01", T::NoticeList},
    // Activities.
    {"launcher activities", V::LauncherItem, module("10008"), "03", T::WebPage, std::nullopt,
     std::string(kActivities) + "03", true},
    {"home row activities without a user type", V::HomeModuleRow, module("10008"), std::nullopt, T::WebPage,
     std::nullopt, kActivities, true},
    {"ad activities are not open", V::Ad, module("10008"), "01", T::NotOpenAlert},
    // Visitor passes: the visitor check, but no gate for a registered user.
    {"launcher visitor pass", V::LauncherItem, module("10011"), "04", T::VisitorPass, "标题"},
    {"launcher visitor pass for a visitor", V::LauncherItem, module("10011"), "05", T::RegistrationPrompt,
     std::nullopt, "", false, 102},
    {"home row visitor pass for a visitor", V::HomeModuleRow, module("10011"), "05", T::RegistrationPrompt,
     std::nullopt, "", false, 102},
    {"ad visitor pass for a visitor", V::Ad, module("10011"), "05", T::VisitorPass, "访客通行"},
    // Community news.
    {"launcher news", V::LauncherItem, module("10018"), "01", T::CommunityNewsList, "标题"},
    {"property row news", V::PropertyModuleRow, module("10018"), "05", T::CommunityNewsList, "标题"},
    {"ad news does nothing", V::Ad, module("10018"), "01", T::Nothing},
    // Door opening.
    {"launcher door", V::LauncherItem, module("10019"), "01", T::DoorOpening, "标题"},
    {"launcher door for a visitor", V::LauncherItem, module("10019"), "05", T::RegistrationPrompt, std::nullopt, "",
     false, 102},
    {"home row door does nothing", V::HomeModuleRow, module("10019"), "05", T::Nothing},
    {"property row door", V::PropertyModuleRow, module("10019"), "01", T::DoorLogLine, "标题"},
    {"property row door gate", V::PropertyModuleRow, module("10019"), "04", T::AuthenticationPrompt, std::nullopt,
     "", false, 101},
    {"ad door does nothing", V::Ad, module("10019"), "01", T::Nothing},
    // Yellow pages and unknown codes.
    {"launcher service modules", V::LauncherItem, module("20001"), "05", T::ServiceModules, "标题"},
    {"ad service modules are not open", V::Ad, module("20001"), "01", T::NotOpenAlert},
    {"unknown code", V::LauncherItem, module("99999"), "01", T::Nothing},
    {"unset title stays unset", V::LauncherItem, module("10007", nullptr), "01", T::NoticeList},
};

// Module rows open the complaint and repair-report lists the whole run shares; the launcher and the
// ads open lists of their own.
TEST(ModuleLinkDispatch, OnlyModuleRowsOpenTheSharedLists) {
    // Whether a tap on the complaint or report link in each place is expected to set sharedList.
    const struct {
        V variant;
        bool shared;
    } places[] = {{V::HomeModuleRow, true}, {V::PropertyModuleRow, true}, {V::LauncherItem, false}, {V::Ad, false}};
    // Only the user type is set, and it is the owner's, so the gate lets these taps through to the
    // lists instead of turning them into prompts.
    DispatchContext member;
    member.userType = "01";
    for (const auto& place : places) {
        for (const char* link : {"10001", "10002"}) {
            // The place is traced as its enum's underlying integer.
            SCOPED_TRACE(std::string(link) + " in place " + std::to_string(static_cast<int>(place.variant)));
            const DispatchAction action = dispatchModuleLink(place.variant, module(link), member);
            EXPECT_EQ(action.sharedList, place.shared);
        }
    }
    // A bill link from a module row sets no shared flag; the flag follows the list opened, not the
    // place alone.
    EXPECT_FALSE(dispatchModuleLink(V::HomeModuleRow, module("10003"), member).sharedList);
}

TEST(ModuleLinkDispatch, EveryLinkKindInEveryPlaceAndTheGateForEveryUserType) {
    // These two origins are the only ones allowed, scheme, host and port included; the
    // foreign-host, other-port, other-scheme and user-information web cases all fall outside them
    // and keep their address without the token.
    const TokenOrigins origins({"https://pages.test", "http://shop.test:7777"});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Field order is user type, token, activity base, then the token check; the lambda
        // captures origins by reference, and origins outlives the loop.
        const DispatchContext context{c.userType, "TOK", "http://shop.test:7777",
                                      [&origins](const std::string& url) { return origins.mayReceiveToken(url); }};
        const DispatchAction action = dispatchModuleLink(c.variant, c.item, context);
        EXPECT_EQ(action.target, c.target);
        EXPECT_EQ(action.title, c.title);
        EXPECT_EQ(action.webURL, c.webURL);
        EXPECT_EQ(action.isActivity, c.isActivity);
        EXPECT_EQ(action.alertTag, c.tag);
        // Each expected tag implies its message: 101 the authentication question, 102 the
        // registration question, a not-open alert the not-open message, and every other action an
        // empty message, so the cases need not spell it out.
        const char* message = c.tag == 101   ? kAuthenticationQuestion
                              : c.tag == 102 ? kRegistrationQuestion
                              : c.target == T::NotOpenAlert ? kNotOpenMessage
                                                            : "";
        EXPECT_EQ(action.alertMessage, message);
    }
}

// The launcher sends "1002" with the module id, module rows send "1003" without one, and ads send
// "1001" with the program id. An ad item that has no programId, as web() builds, sends no
// statistic at all.
TEST(ModuleLinkDispatch, EachPlaceSendsItsStatisticFirstWhateverTheTapOpens) {
    const struct {
        const char* name;
        V variant;
        Dict item;
        std::optional<DispatchStatistic> statistic;
    } cases[] = {
        {"launcher with module id", V::LauncherItem, module("10003"), DispatchStatistic{"1002", "M1"}},
        {"launcher without module id", V::LauncherItem, web("https://pages.test/a", "N"),
         DispatchStatistic{"1002", std::nullopt}},
        {"home row, also when gated", V::HomeModuleRow, module("10001"), DispatchStatistic{"1003", std::nullopt}},
        {"property row, unknown code", V::PropertyModuleRow, module("99999"), DispatchStatistic{"1003", std::nullopt}},
        {"ad with program id", V::Ad, module("10018"), DispatchStatistic{"1001", "P1"}},
        {"ad without program id", V::Ad, web("https://pages.test/a", "Y"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A visitor with no activity base and an empty callback: the statistic still comes out
        // where the tap ends at a registration prompt or at an unknown code.
        const DispatchAction action = dispatchModuleLink(c.variant, c.item, DispatchContext{"05", "TOK", "", {}});
        EXPECT_EQ(action.statistic, c.statistic);
    }
}

TEST(TokenOrigins, OnlyTheConfiguredOriginsExactlyAndNeverWithUserInformation) {
    AppSettings settings;
    // The server base and the web base become allowed origins, as the first two cases show; the
    // shop token base is set but no case below looks at it.
    settings.service.serverBase = "http://community.test:8080/backend";
    settings.service.shopTokenBase = "https://community.test:7778";
    settings.service.webBase = "http://community.test:7777";
    // tokenHosts adds two origins; the trailing slash on the second still matches its addresses,
    // and the number 5 in the list must not stop the others from loading.
    settings.apply(Dict::parse(R"({"tokenHosts": ["https://pages.test", "https://other.test:8443/", 5]})"));
    const TokenOrigins origins = TokenOrigins::fromSettings(settings);
    // Host case is ignored (COMMUNITY), and https's default port 443 matches an origin written
    // without one. A different scheme, port or host suffix is refused, as are user information, an
    // allowed host named only in the query, a non-URL and empty text.
    const struct {
        const char* url;
        bool receives;
    } cases[] = {
        {"http://community.test:8080/backend/ws/rent/tips", true},
        {"http://COMMUNITY.test:7777/activity/?", true},
        {"https://pages.test/page", true},
        {"https://pages.test:443/page", true},
        {"https://other.test:8443/a?b=c", true},
        {"http://community.test:8081/", false},
        {"https://community.test:8080/", false},
        {"http://pages.test/page", false},
        {"https://other.test/a", false},
        {"https://pages.test.evil.test/", false},
        {"https://evil.test\\@pages.test/", false},
        {"https://user:pw@pages.test/", false},
        {"https://evil.test/?next=https://pages.test/", false},
        {"javascript:alert(1)//pages.test", false},
        {"", false},
        {"10001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(origins.mayReceiveToken(c.url), c.receives);
    }
}

}  // namespace
}  // namespace briarton::test
